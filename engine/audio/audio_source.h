#pragma once
// Components that make and hear sound. An AudioSource plays its clip (looping or once) and any
// number of one-shots over it; volume and mute act on all of them at once, so a muted source
// keeps time silently and unmuting makes it audible again without a restart.
#include "engine/audio/audio.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"

#include <memory>

namespace eng {

class AudioSource : public Component {
 public:
  // Scene fields: "clip" (resource path), "loop", "volume", "mute", "playOnAwake",
  // "spatialBlend" (0 plain, 1 placed in the world around the listener), "minDistance",
  // "maxDistance".
  static void reflect(TypeBuilder<AudioSource>& t);

  const std::shared_ptr<AudioClip>& clip() const { return _clip; }
  // A different clip stops what the source was playing.
  void setClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return _loop; }
  void setLoop(bool loop) { _loop = loop; }  // for the next play()
  float volume() const { return _volume; }
  void setVolume(float volume);  // 0..1
  bool mute() const { return _mute; }
  void setMute(bool mute);
  bool playOnAwake() const { return _playOnAwake; }
  void setPlayOnAwake(bool on) { _playOnAwake = on; }
  float spatialBlend() const { return _spatialBlend; }
  void setSpatialBlend(float blend);
  float minDistance() const { return _minDistance; }
  float maxDistance() const { return _maxDistance; }
  void setDistances(float minDistance, float maxDistance);

  // Starts the clip from its beginning (restarting it when it plays).
  void play();
  // Plays `clip` once at volume × `volumeScale`, over whatever else the source plays.
  void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  // Stops the clip and the one-shots.
  void stop();
  // The clip plays (one-shots do not count); true while muted too.
  bool isPlaying() const;

  void onEnable() override;
  void onDisable() override;

 private:
  Audio& audio() const;
  std::shared_ptr<AudioClip> _clip;
  bool _loop = false;
  float _volume = 1;
  bool _mute = false;
  bool _playOnAwake = false;
  float _spatialBlend = 0;
  float _minDistance = 1;
  float _maxDistance = 500;
  Audio::VoiceId _voice = 0;
};

// Where the game hears from: spatial sources are panned and attenuated around it. Without one,
// every source sounds as if it were plain.
class AudioListener : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
