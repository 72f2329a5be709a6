#pragma once
// The one sound player of the screens: button clicks, notices, rewards and the looping music of
// the menus and the HUD all play through its single audio source, which the player's sound
// setting mutes. The ball and the pins have sources of their own.
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/base/object.h"

#include <memory>

namespace bowl {

class SoundManager : public eng::Component {
 public:
  using Clip = std::shared_ptr<eng::AudioClip>;

  // The manager of the current engine, made on first use on an object "SoundManager" that
  // survives scene loads.
  static SoundManager& Instance();

  // Plays `clip` once at `volume` (0..1) over the music and other one-shots.
  static void PlaySound(const Clip& clip, float volume) { Instance().playSound(clip, volume); }
  // Loops `clip` as the music; the same clip again changes nothing, so the music runs on
  // without a restart, also across scenes.
  static void PlayBGM(const Clip& clip) { Instance().playBGM(clip); }
  // Mutes or unmutes music and one-shots alike; muted music keeps running silently.
  static void SetMute(bool isMute) { Instance().setMute(isMute); }

  void playSound(const Clip& clip, float volume);
  void playBGM(const Clip& clip);
  void setMute(bool isMute);

  eng::AudioSource* audioSource() const { return _audioSource.get(); }

 private:
  eng::Ref<eng::AudioSource> _audioSource;
};

}  // namespace bowl
