/*
 * Plays one-shots and looping music through a single audio source; each call does nothing when
 * that source is gone.
 */
#include "core/sound_manager.h"

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/scene/types.h"

namespace bowl {

SoundManager& SoundManager::Instance() {
  // The set-up runs only when the manager is made here, not when an existing one is found.
  return Persistent<SoundManager>::instance("SoundManager", [](eng::GameObject& go, SoundManager& m) {
    m._audioSource = go.addComponent<eng::AudioSource>();
  });
}

void SoundManager::playSound(const Clip& clip, float volume) {
  if (auto* s = _audioSource.get()) s->playOneShot(clip, volume);
}

void SoundManager::playBGM(const Clip& clip) {
  eng::AudioSource* s = _audioSource.get();
  if (!s || s->clip() == clip) return;
  s->setLoop(true);
  s->setClip(clip);
  s->play();
}

void SoundManager::setMute(bool isMute) {
  if (auto* s = _audioSource.get()) s->setMute(isMute);
}

ENG_REGISTER(SoundManager);

}  // namespace bowl
