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

std::shared_ptr<AudioClip> decodeOgg(std::string name, const std::vector<uint8_t>& bytes, std::string& error) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  int frames = stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &out);
  if (frames < 0 || !out || channels <= 0 || rate <= 0) {
    if (out) free(out);
    return error = "not a readable Ogg Vorbis stream", nullptr;
  }
  std::vector<int16_t> pcm;
  int ch = 0;
  bool ok = toS16(reinterpret_cast<const Uint8*>(out), size_t(frames) * size_t(channels) * sizeof(short), AUDIO_S16SYS,
                  channels, rate, pcm, ch, error);
  free(out);
  if (!ok) return nullptr;
  return std::make_shared<AudioClip>(std::move(name), std::move(pcm), ch, rate);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::decode(std::string name, const std::vector<uint8_t>& bytes) {
  std::string error;
  std::shared_ptr<AudioClip> clip;
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    clip = decodeWav(name, bytes, error);
  else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    clip = decodeOgg(name, bytes, error);
  else
    error = bytes.empty() ? "the file is empty" : "neither WAV nor Ogg Vorbis";
  if (!clip) logWarning("audio: cannot read sound '{}': {}", name, error);
  return clip;
}

void registerAudioClipLoader(Resources& resources) {
  if (resources.hasLoader<AudioClip>()) return;
  resources.registerLoader<AudioClip>([](Resources& r, const std::string& path) -> std::shared_ptr<AudioClip> {
    auto bytes = r.readBytes(path, audioClipExtensions());
    if (!bytes) return nullptr;
    return AudioClip::decode(path, *bytes);
  });
}

bool FieldCodec<std::shared_ptr<AudioClip>>::read(std::shared_ptr<AudioClip>& o, const Json& j, LoadContext& ctx,
                                                  std::string& e) {
  if (j.is_null()) return o = nullptr, true;
  if (!j.is_string()) return e = "expected a sound path", false;
  registerAudioClipLoader(ctx.resources());
  o = ctx.resources().load<AudioClip>(j.get<std::string>());
  if (!o) return e = "missing sound '" + j.get<std::string>() + "'", false;
  return true;
}

}  // namespace eng
