#include "engine/audio/audio_clip.h"
#include "engine/audio/audio.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int sampleRate)
    : _name(std::move(name)), _samples(std::move(samples)), _channels(std::clamp(channels, 1, 2)),
      _rate(std::max(sampleRate, 1)) {
  // Frames are whole: a stray half frame would shift the channels of everything after it.
  _samples.resize(_samples.size() - _samples.size() % size_t(_channels));
}

std::shared_ptr<AudioClip> AudioClip::fromFloats(std::string name, const std::vector<float>& samples, int channels,
                                                 int sampleRate) {
  std::vector<int16_t> s(samples.size());
  for (size_t i = 0; i < s.size(); ++i) {
    float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.f, 1.f) : 0.f;
    s[i] = int16_t(std::lround(v * 32767.f));
  }
  return std::make_shared<AudioClip>(std::move(name), std::move(s), channels, sampleRate);
}

namespace {

// Any PCM SDL can hold to interleaved S16 with at most two channels, same rate.
bool toS16(const Uint8* data, size_t len, SDL_AudioFormat format, int channels, int rate, std::vector<int16_t>& out,
           int& outChannels, std::string& error) {
  outChannels = channels > 2 ? 2 : channels;
  SDL_AudioStream* s = SDL_NewAudioStream(format, Uint8(channels), rate, AUDIO_S16SYS, Uint8(outChannels), rate);
  if (!s) return error = SDL_GetError(), false;
  bool ok = len == 0 || SDL_AudioStreamPut(s, data, int(len)) == 0;
  SDL_AudioStreamFlush(s);
  int avail = SDL_AudioStreamAvailable(s);
  out.resize(size_t(avail) / sizeof(int16_t));
  int got = avail > 0 ? SDL_AudioStreamGet(s, out.data(), avail) : 0;
  SDL_FreeAudioStream(s);
  if (!ok || got < 0) return error = SDL_GetError(), false;
  out.resize(size_t(got) / sizeof(int16_t));
  return true;
}

std::shared_ptr<AudioClip> decodeWav(std::string name, const std::vector<uint8_t>& bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return error = SDL_GetError(), nullptr;
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return error = SDL_GetError(), nullptr;
  std::vector<int16_t> pcm;
  int ch = 0;
  bool ok = spec.channels > 0 && spec.freq > 0 && toS16(buf, len, spec.format, spec.channels, spec.freq, pcm, ch, error);
  SDL_FreeWAV(buf);
  if (!ok) {
    if (error.empty()) error = "no channels or no sample rate";
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), std::move(pcm), ch, spec.freq);
}

// An Ogg Vorbis stream to interleaved S16 with at most two channels.
bool oggPcm(const std::vector<uint8_t>& bytes, std::vector<int16_t>& pcm, int& ch, int& rate, std::string& error) {
  int channels = 0;
  short* out = nullptr;
  int frames = stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &out);
  if (frames < 0 || !out || channels <= 0 || rate <= 0) {
    if (out) free(out);
    return error = "not a readable Ogg Vorbis stream", false;
  }
  bool ok = toS16(reinterpret_cast<const Uint8*>(out), size_t(frames) * size_t(channels) * sizeof(short), AUDIO_S16SYS,
                  channels, rate, pcm, ch, error);
  free(out);
  return ok;
}

std::shared_ptr<AudioClip> decodeOgg(std::string name, const std::vector<uint8_t>& bytes, std::string& error) {
  std::vector<int16_t> pcm;
  int ch = 0, rate = 0;
  if (!oggPcm(bytes, pcm, ch, rate, error)) return nullptr;
  return std::make_shared<AudioClip>(std::move(name), std::move(pcm), ch, rate);
}

bool isWav(const std::vector<uint8_t>& b) {
  return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0;
}
bool isOgg(const std::vector<uint8_t>& b) { return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0; }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::decode(std::string name, const std::vector<uint8_t>& bytes) {
  std::string error;
  std::shared_ptr<AudioClip> clip;
  if (isWav(bytes))
    clip = decodeWav(name, bytes, error);
  else if (isOgg(bytes))
    clip = decodeOgg(name, bytes, error);
  else
    error = bytes.empty() ? "the file is empty" : "neither WAV nor Ogg Vorbis";
  if (!clip) logWarning("audio: cannot read sound '{}': {}", name, error);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::decodeOnUse(std::string name, std::vector<uint8_t> bytes) {
  if (!isOgg(bytes)) return decode(std::move(name), bytes);
  // The headers only: a stream whose headers read decodes (stb_vorbis_decode_memory fails only
  // where opening does), to as many channels as the conversion below takes.
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
  stb_vorbis_info info{};
  bool empty = false;
  if (v) {
    info = stb_vorbis_get_info(v);
    empty = stb_vorbis_stream_length_in_samples(v) == 0;
    stb_vorbis_close(v);
  }
  const int ch = info.channels > 2 ? 2 : info.channels;
  SDL_AudioStream* s = v && info.channels > 0 && info.sample_rate > 0
                           ? SDL_NewAudioStream(AUDIO_S16SYS, Uint8(info.channels), int(info.sample_rate),
                                                AUDIO_S16SYS, Uint8(ch), int(info.sample_rate))
                           : nullptr;
  if (!s) return decode(std::move(name), bytes);  // the same refusal and log line
  SDL_FreeAudioStream(s);
  auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<int16_t>{}, ch, int(info.sample_rate));
  clip->_onUse = std::make_unique<OnUse>();
  clip->_onUse->bytes = std::move(bytes);
  clip->_onUse->empty = empty;
  return clip;
}

void AudioClip::decodeNow() const {
  std::call_once(_onUse->once, [this] {
    std::vector<int16_t> pcm;
    int ch = 0, rate = 0;
    std::string error;
    if (oggPcm(_onUse->bytes, pcm, ch, rate, error) && ch == _channels && rate == _rate) {
      pcm.resize(pcm.size() - pcm.size() % size_t(_channels));
      _samples = std::move(pcm);
    } else {
      logWarning("audio: cannot read sound '{}': {}", _name, error.empty() ? "its stream changed" : error);
    }
    _onUse->bytes = {};
    _onUse->done = true;
  });
}

bool AudioClip::decoded() const { return !_onUse || _onUse->done; }

// A waiting stream whose headers give it a length is taken at its word; one they call empty is
// decoded to be sure.
bool AudioClip::empty() const { return !decoded() && !_onUse->empty ? false : samples().empty(); }

void registerAudioClipLoader(Resources& resources, bool onUse) {
  if (resources.hasLoader<AudioClip>()) return;
  resources.registerLoader<AudioClip>([onUse](Resources& r, const std::string& path) -> std::shared_ptr<AudioClip> {
    auto bytes = r.readBytes(path, audioClipExtensions());
    if (!bytes) return nullptr;
    return onUse ? AudioClip::decodeOnUse(path, std::move(*bytes)) : AudioClip::decode(path, *bytes);
  });
}

bool FieldCodec<std::shared_ptr<AudioClip>>::read(std::shared_ptr<AudioClip>& o, const Json& j, LoadContext& ctx,
                                                  std::string& e) {
  if (j.is_null()) return o = nullptr, true;
  if (!j.is_string()) return e = "expected a sound path", false;
  registerAudioClipLoader(ctx.resources(), ctx.engine().headless());
  o = ctx.resources().load<AudioClip>(j.get<std::string>());
  if (!o) return e = "missing sound '" + j.get<std::string>() + "'", false;
  return true;
}

}  // namespace eng
