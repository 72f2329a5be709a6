#pragma once
// The audio service: the mixer behind every AudioSource. A windowed engine opens the sound
// device (SDL2_mixer), falling back by itself to SDL's dummy driver, with one log line, when no
// device opens; a headless engine (tests, tools) mixes nothing and only keeps time, so sources
// report what they would play. openDevice() gives a headless engine a real mixer too.
#include "engine/audio/audio_clip.h"
#include "engine/scene/engine.h"
#include "engine/base/math.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioSource;
class AudioListener;

namespace audio_detail {
class Mixer;
}

class Audio : public Service {
 public:
  // Voices that may sound at once; past that the oldest one-shot gives way to a new sound.
  static constexpr int kVoices = 48;
  static constexpr int kSampleRate = 48000;  // asked of the device; it may give another

  enum class Output { None, Device, Dummy };

  explicit Audio(Engine& engine);
  ~Audio() override;

  // Opens the sound device (SDL_AUDIODRIVER chooses the driver); when it fails, SDL's dummy
  // driver. False only when not even that opens; the service then mixes nothing.
  bool openDevice();
  // Stops every voice and goes back to mixing nothing.
  void closeDevice();
  Output output() const { return _output; }
  const std::string& driver() const { return _driver; }  // SDL's driver name, "" without a device
  int sampleRate() const;

  // Overall volume 0..1, applied to every voice.
  void setVolume(float volume);
  float volume() const { return _volume; }
  // Holds every voice where it is (the engine pauses audio with the application).
  void setPaused(bool paused);
  bool paused() const { return _paused; }

  // What is sounding now, for tests and debugging.
  struct VoiceInfo {
    std::string clip;
    float gain = 0;  // after volume, mute, overall volume and distance; 0 while muted
    float pan = 0;   // -1 left .. 1 right
    bool loop = false;
    bool oneShot = false;
    const AudioSource* source = nullptr;
  };
  std::vector<VoiceInfo> voices() const;
  int voiceCount() const;
  // True while some voice plays the clip of that name (muted ones too).
  bool isPlayingClip(std::string_view clipName) const;

  // ---- used by AudioSource and AudioListener
  using VoiceId = uint64_t;
  VoiceId startVoice(const AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool loop, float scale,
                     bool oneShot);
  void stopVoice(VoiceId id);
  bool voicePlaying(VoiceId id) const;
  void stopVoicesOf(const AudioSource& owner);
  // The owner's volume, mute or position changed: every voice it has follows.
  void refreshVoicesOf(const AudioSource& owner);
  void addListener(AudioListener& l);
  void removeListener(AudioListener& l);
  AudioListener* listener() const;  // the first enabled one, or null

  void frameEnd() override;
  void applicationPause(bool paused) override;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    const AudioSource* owner = nullptr;
    std::weak_ptr<void> ownerLife;
    float scale = 1;
    bool loop = false;
    bool oneShot = false;
    uint64_t startOrder = 0;
    float gain = 0, pan = 0;
  };
  int pickChannel();
  void applyMix(int channel);
  void computeMix(Voice& v) const;
  bool channelBusy(int channel) const;
  void reclaim();

  std::unique_ptr<audio_detail::Mixer> _mixer;
  Output _output = Output::None;
  std::string _driver;
  std::vector<Voice> _channels;  // one per mixer channel; id 0 = free
  VoiceId _nextId = 0;
  uint64_t _nextOrder = 0;
  float _volume = 1;
  bool _paused = false;
  bool _appPaused = false;
  std::vector<AudioListener*> _listeners;
};

}  // namespace eng
