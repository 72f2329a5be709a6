#include "engine/audio/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <vector>

namespace eng::audio_detail {

namespace {

// A clip converted to the device's format, with the chunk SDL_mixer plays from it. The chunk
// does not own its buffer, so freeing it needs no call into SDL_mixer.
struct SdlClipData final : AudioClip::DeviceData {
  int freq = 0;
  Uint16 format = 0;
  int channels = 0;
  std::vector<Uint8> buffer;
  Mix_Chunk chunk{};
};

bool g_open = false;  // SDL_mixer is one per process

class SdlMixer final : public Mixer {
 public:
  SdlMixer(int freq, Uint16 format, int channels, int voices)
      : _freq(freq), _format(format), _channels(channels) {
    Mix_AllocateChannels(voices);
    Mix_ReserveChannels(0);
    for (int i = 0; i < voices; ++i) Mix_Volume(i, MIX_MAX_VOLUME);
  }
  ~SdlMixer() override {
    Mix_HaltChannel(-1);
    Mix_AllocateChannels(0);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
  }
  int sampleRate() const override { return _freq; }

  bool start(int c, const AudioClip& clip, bool loop, float gain, float pan) override {
    SdlClipData* d = converted(clip);
    if (!d) return false;
    Mix_HaltChannel(c);
    set(c, gain, pan);
    return Mix_PlayChannel(c, &d->chunk, loop ? -1 : 0) == c;
  }
  void set(int c, float gain, float pan) override {
    Mix_Volume(c, mixVolume(gain));
    // Balance, not constant power: a sound in the middle keeps its full level.
    float l = pan > 0 ? 1.f - pan : 1.f, r = pan < 0 ? 1.f + pan : 1.f;
    Mix_SetPanning(c, Uint8(std::lround(l * 255)), Uint8(std::lround(r * 255)));
  }
  void stop(int c) override { Mix_HaltChannel(c); }
  bool playing(int c) const override { return Mix_Playing(c) != 0; }
  void pause(bool paused) override {
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
  }

 private:
  SdlClipData* converted(const AudioClip& clip) {
    auto& slot = clip.deviceData();
    if (auto* d = dynamic_cast<SdlClipData*>(slot.get()))
      if (d->freq == _freq && d->format == _format && d->channels == _channels) return d;
    auto d = std::make_shared<SdlClipData>();
    d->freq = _freq, d->format = _format, d->channels = _channels;
    SDL_AudioStream* s = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(clip.channels()), clip.sampleRate(), _format,
                                            Uint8(_channels), _freq);
    if (!s) return nullptr;
    const auto& in = clip.samples();
    if (!in.empty()) SDL_AudioStreamPut(s, in.data(), int(in.size() * sizeof(int16_t)));
    SDL_AudioStreamFlush(s);
    d->buffer.resize(size_t(SDL_AudioStreamAvailable(s)));
    int got = d->buffer.empty() ? 0 : SDL_AudioStreamGet(s, d->buffer.data(), int(d->buffer.size()));
    SDL_FreeAudioStream(s);
    d->buffer.resize(size_t(got > 0 ? got : 0));
    d->chunk.allocated = 0;
    d->chunk.abuf = d->buffer.data();
    d->chunk.alen = Uint32(d->buffer.size());
    d->chunk.volume = MIX_MAX_VOLUME;
    slot = d;
    return d.get();
  }

  int _freq;
  Uint16 _format;
  int _channels;
};

bool tryOpen(int rate, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // 1024 frames: about 21 ms at 48 kHz, short enough that a knock lands with its contact.
  if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Mixer> openSdlMixer(int voices, int rate, std::string& driver, std::string& error) {
  if (g_open) {
    error = "the sound device is already open";
    return nullptr;
  }
  if (!tryOpen(rate, error)) return nullptr;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  const char* d = SDL_GetCurrentAudioDriver();
  driver = d ? d : "";
  g_open = true;
  return std::make_unique<SdlMixer>(freq, format, channels, voices);
}

// Used by the service for the fallback: SDL reads the driver hint when the subsystem starts.
void forceAudioDriver(const char* name) {
  if (name) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE);
  else SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace eng::audio_detail
