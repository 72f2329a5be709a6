#pragma once
// The audio service's back ends: raw channels that play clips at a gain and pan. The service
// decides which channel a sound gets; a back end only plays.
#include "engine/audio/audio_clip.h"

#include <memory>
#include <string>

namespace eng {
class Clock;
}

namespace eng::audio_detail {

class Mixer {
 public:
  virtual ~Mixer() = default;
  virtual int sampleRate() const = 0;
  // Starts `clip` on `channel` from its beginning, replacing what played there.
  virtual bool start(int channel, const AudioClip& clip, bool loop, float gain, float pan) = 0;
  virtual void set(int channel, float gain, float pan) = 0;
  virtual void stop(int channel) = 0;
  virtual bool playing(int channel) const = 0;
  virtual void pause(bool paused) = 0;
};

// Mixes nothing; a channel plays for as long as its clip lasts on `clock`.
std::unique_ptr<Mixer> makeNullMixer(Clock& clock, int channels, int sampleRate);

// SDL2_mixer on the sound device. Null with `error` set when the device does not open.
std::unique_ptr<Mixer> openSdlMixer(int channels, int sampleRate, std::string& driver, std::string& error);

// Makes the next device opening use that SDL driver ("dummy"); null goes back to the default.
void forceAudioDriver(const char* name);

// `gain` 0..1 as the mixer's integer volume (0..128), never silencing an audible gain.
int mixVolume(float gain);

}  // namespace eng::audio_detail
