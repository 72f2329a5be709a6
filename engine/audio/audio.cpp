#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/scene/game_object.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>

namespace eng {

using audio_detail::Mixer;

Audio::Audio(Engine& engine) : Service(engine) {
  registerAudioClipLoader(engine.resources(), engine.headless());
  _channels.resize(kVoices);
  _mixer = audio_detail::makeNullMixer(engine.clock(), kVoices, kSampleRate);
  if (!engine.headless()) openDevice();
}

Audio::~Audio() { closeDevice(); }

bool Audio::openDevice() {
  closeDevice();
  std::string driver, error;
  auto mixer = audio_detail::openSdlMixer(kVoices, kSampleRate, driver, error);
  Output out = Output::Device;
  if (!mixer) {
    // No sound card (CI, servers, a muted phone build): keep going on SDL's dummy driver, so
    // sounds keep their timing and everything else behaves as with a device.
    std::string firstError = error;
    audio_detail::forceAudioDriver("dummy");
    mixer = audio_detail::openSdlMixer(kVoices, kSampleRate, driver, error);
    audio_detail::forceAudioDriver(nullptr);
    if (!mixer) {
      logError("audio: no sound device ({}) and no dummy driver ({}); playing nothing", firstError, error);
      return false;
    }
    logWarning("audio: no sound device ({}); using SDL's dummy driver", firstError);
    out = Output::Dummy;
  } else if (driver == "dummy") {
    out = Output::Dummy;
  }
  _mixer = std::move(mixer);
  _output = out;
  _driver = driver;
  if (_paused || _appPaused) _mixer->pause(true);
  return true;
}

void Audio::closeDevice() {
  for (size_t c = 0; c < _channels.size(); ++c)
    if (_channels[c].id) _mixer->stop(int(c));
  for (auto& v : _channels) v = Voice{};
  if (_output == Output::None) return;
  _mixer = audio_detail::makeNullMixer(engine().clock(), kVoices, kSampleRate);
  _output = Output::None;
  _driver.clear();
  if (_paused || _appPaused) _mixer->pause(true);
}

int Audio::sampleRate() const { return _mixer->sampleRate(); }

void Audio::setVolume(float volume) {
  _volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 1.f;
  for (size_t c = 0; c < _channels.size(); ++c)
    if (_channels[c].id) applyMix(int(c));
}

void Audio::setPaused(bool paused) {
  bool before = _paused || _appPaused;
  _paused = paused;
  if (before != (_paused || _appPaused)) _mixer->pause(_paused || _appPaused);
}

void Audio::applicationPause(bool paused) {
  bool before = _paused || _appPaused;
  _appPaused = paused;
  if (before != (_paused || _appPaused)) _mixer->pause(_paused || _appPaused);
}

bool Audio::channelBusy(int c) const { return _channels[size_t(c)].id && _mixer->playing(c); }

void Audio::reclaim() {
  for (size_t c = 0; c < _channels.size(); ++c)
    if (_channels[c].id && !_mixer->playing(int(c))) _channels[c] = Voice{};
}

int Audio::pickChannel() {
  for (int c = 0; c < int(_channels.size()); ++c)
    if (!channelBusy(c)) return c;
  // Every voice is taken: the oldest one-shot gives way, else the oldest sound that ends anyway.
  int best = -1;
  for (int pass = 0; pass < 2 && best < 0; ++pass)
    for (int c = 0; c < int(_channels.size()); ++c) {
      const Voice& v = _channels[size_t(c)];
      bool candidate = pass == 0 ? v.oneShot : !v.loop;
      if (candidate && (best < 0 || v.startOrder < _channels[size_t(best)].startOrder)) best = c;
    }
  return best;
}

void Audio::computeMix(Voice& v) const {
  const AudioSource* src = v.ownerLife.expired() ? nullptr : v.owner;
  float gain = v.scale * _volume, pan = 0;
  if (src) {
    gain *= src->mute() ? 0.f : src->volume();
    float blend = src->spatialBlend();
    AudioListener* l = listener();
    if (blend > 0 && l) {
      vec3 d = src->transform().position() - l->transform().position();
      float dist = glm::length(d);
      float lo = std::max(src->minDistance(), 1e-3f), hi = std::max(src->maxDistance(), lo);
      // Falls off as 1/distance from the near distance on, and stops falling at the far one.
      float att = lo / std::clamp(dist, lo, hi);
      float side = dist > 1e-5f ? glm::dot(d / dist, l->transform().right()) : 0.f;
      gain *= 1.f + (att - 1.f) * blend;
      pan = std::clamp(side * blend, -1.f, 1.f);
    }
  }
  v.gain = std::clamp(gain, 0.f, 1.f);
  v.pan = pan;
}

void Audio::applyMix(int c) {
  Voice& v = _channels[size_t(c)];
  computeMix(v);
  _mixer->set(c, v.gain, v.pan);
}

Audio::VoiceId Audio::startVoice(const AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool loop, float scale,
                                 bool oneShot) {
  if (!clip || clip->empty()) return 0;
  int c = pickChannel();
  if (c < 0) {
    logDebug("audio: every voice is busy with a looping sound; '{}' is not played", clip->name());
    return 0;
  }
  Voice v;
  v.id = ++_nextId;
  v.clip = std::move(clip);
  v.owner = &owner;
  v.ownerLife = owner.lifeToken();
  v.scale = std::isfinite(scale) ? std::max(scale, 0.f) : 0.f;
  v.loop = loop;
  v.oneShot = oneShot;
  v.startOrder = ++_nextOrder;
  computeMix(v);
  if (!_mixer->start(c, *v.clip, loop, v.gain, v.pan)) {
    logWarning("audio: cannot play '{}'", v.clip->name());
    _channels[size_t(c)] = Voice{};
    return 0;
  }
  _channels[size_t(c)] = std::move(v);
  return _channels[size_t(c)].id;
}

void Audio::stopVoice(VoiceId id) {
  if (!id) return;
  for (size_t c = 0; c < _channels.size(); ++c)
    if (_channels[c].id == id) {
      _mixer->stop(int(c));
      _channels[c] = Voice{};
    }
}

bool Audio::voicePlaying(VoiceId id) const {
  if (!id) return false;
  for (size_t c = 0; c < _channels.size(); ++c)
    if (_channels[c].id == id) return _mixer->playing(int(c));
  return false;
}

void Audio::stopVoicesOf(const AudioSource& owner) {
  for (size_t c = 0; c < _channels.size(); ++c)
    if (_channels[c].id && _channels[c].owner == &owner) {
      _mixer->stop(int(c));
      _channels[c] = Voice{};
    }
}

void Audio::refreshVoicesOf(const AudioSource& owner) {
  for (size_t c = 0; c < _channels.size(); ++c)
    if (_channels[c].id && _channels[c].owner == &owner) applyMix(int(c));
}

void Audio::addListener(AudioListener& l) {
  if (std::find(_listeners.begin(), _listeners.end(), &l) == _listeners.end()) _listeners.push_back(&l);
}
void Audio::removeListener(AudioListener& l) { std::erase(_listeners, &l); }
AudioListener* Audio::listener() const { return _listeners.empty() ? nullptr : _listeners.front(); }

void Audio::frameEnd() {
  reclaim();
  // Placed sounds follow their source and the listener.
  for (size_t c = 0; c < _channels.size(); ++c) {
    Voice& v = _channels[c];
    if (!v.id || v.ownerLife.expired() || v.owner->spatialBlend() <= 0) continue;
    float g = v.gain, p = v.pan;
    computeMix(v);
    if (g != v.gain || p != v.pan) _mixer->set(int(c), v.gain, v.pan);
  }
}

std::vector<Audio::VoiceInfo> Audio::voices() const {
  std::vector<VoiceInfo> out;
  for (size_t c = 0; c < _channels.size(); ++c) {
    const Voice& v = _channels[c];
    if (!v.id || !_mixer->playing(int(c))) continue;
    out.push_back({v.clip->name(), v.gain, v.pan, v.loop, v.oneShot, v.ownerLife.expired() ? nullptr : v.owner});
  }
  return out;
}

int Audio::voiceCount() const {
  int n = 0;
  for (size_t c = 0; c < _channels.size(); ++c) n += channelBusy(int(c));
  return n;
}

bool Audio::isPlayingClip(std::string_view clipName) const {
  for (size_t c = 0; c < _channels.size(); ++c)
    if (channelBusy(int(c)) && _channels[c].clip->name() == clipName) return true;
  return false;
}

}  // namespace eng
