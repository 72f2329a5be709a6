#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>

namespace eng {

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::_clip)
      .field("loop", &AudioSource::_loop)
      .field("volume", &AudioSource::_volume)
      .field("mute", &AudioSource::_mute)
      .field("playOnAwake", &AudioSource::_playOnAwake)
      .field("spatialBlend", &AudioSource::_spatialBlend)
      .field("minDistance", &AudioSource::_minDistance)
      .field("maxDistance", &AudioSource::_maxDistance);
}

Audio& AudioSource::audio() const { return engine().service<Audio>(); }

namespace {
float unit(float v, float fallback) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : fallback; }
}  // namespace

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  if (clip == _clip) return;
  if (_voice) {
    audio().stopVoice(_voice);
    _voice = 0;
  }
  _clip = std::move(clip);
}

void AudioSource::setVolume(float volume) {
  _volume = unit(volume, 1.f);
  if (auto* a = engine().findService<Audio>()) a->refreshVoicesOf(*this);
}

void AudioSource::setMute(bool mute) {
  _mute = mute;
  if (auto* a = engine().findService<Audio>()) a->refreshVoicesOf(*this);
}

void AudioSource::setSpatialBlend(float blend) {
  _spatialBlend = unit(blend, 0.f);
  if (auto* a = engine().findService<Audio>()) a->refreshVoicesOf(*this);
}

void AudioSource::setDistances(float minDistance, float maxDistance) {
  _minDistance = std::isfinite(minDistance) ? std::max(minDistance, 0.f) : 1.f;
  _maxDistance = std::isfinite(maxDistance) ? std::max(maxDistance, _minDistance) : 500.f;
  if (auto* a = engine().findService<Audio>()) a->refreshVoicesOf(*this);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    logWarning("audio: '{}' cannot play while its object or source is disabled", name());
    return;
  }
  Audio& a = audio();
  if (_voice) a.stopVoice(_voice);
  _voice = _clip ? a.startVoice(*this, _clip, _loop, 1.f, false) : 0;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    logWarning("audio: '{}' was asked to play no sound", name());
    return;
  }
  if (!isActiveAndEnabled()) {
    logWarning("audio: '{}' cannot play '{}' while its object or source is disabled", name(), clip->name());
    return;
  }
  audio().startVoice(*this, clip, false, unit(volumeScale, 1.f), true);
}

void AudioSource::stop() {
  _voice = 0;
  if (auto* a = engine().findService<Audio>()) a->stopVoicesOf(*this);
}

bool AudioSource::isPlaying() const {
  auto* a = engine().findService<Audio>();
  return a && a->voicePlaying(_voice);
}

void AudioSource::onEnable() {
  // Scene files may carry out-of-range numbers; keep them sane before anything plays.
  _volume = unit(_volume, 1.f);
  _spatialBlend = unit(_spatialBlend, 0.f);
  setDistances(_minDistance, _maxDistance);
  if (_playOnAwake && _clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioListener::onEnable() { engine().service<Audio>().addListener(*this); }

void AudioListener::onDisable() {
  if (auto* a = engine().findService<Audio>()) a->removeListener(*this);
}

ENG_REGISTER(AudioSource);
ENG_REGISTER(AudioListener);

}  // namespace eng
