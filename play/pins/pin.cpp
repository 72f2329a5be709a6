/*
 * Times, replays and values one pin's part in a hit. The group starts the clock through
 * resetDelayTime, the first contact with a ball or another pin fills forceVector and the delay,
 * getPinInfo hands the delay on, and applyForce plays such a record back. forceVector doubles as
 * the mark that the pin has been hit, so it must be zero again before the next ball, which reset
 * and onEnable see to. The worth as a target is separate: it walks the links to the pins behind
 * and counts the shown ones.
 */
#include "play/pins/pin.h"

#include "core/player_info.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

#include <algorithm>
#include <cmath>

namespace bowl {

void Pin::reflect(eng::TypeBuilder<Pin>& t) {
  t.field("_child", &Pin::_child)
      .field("_audio", &Pin::_audio)
      .field("_soundPin", &Pin::_soundPin)
      .field("_soundGround", &Pin::_soundGround)
      .field("_matNormal", &Pin::_matNormal)
      .field("_matBonus", &Pin::_matBonus);
}
ENG_REGISTER(Pin);

namespace {

bool isLayer(eng::Engine& e, int layer, std::initializer_list<std::string_view> names) {
  const std::string& name = e.layers().layerToName(layer);
  for (auto n : names)
    if (name == n) return true;
  return false;
}

}  // namespace

eng::Rigidbody* Pin::body() const { return getComponent<eng::Rigidbody>(); }

void Pin::awake() {
  if (!_audio) _audio = getComponent<eng::AudioSource>();
  // A file may give fewer places or more; the pins behind always have two.
  if (_child.size() > 2)
    eng::logWarning("pin '{}': {} pins behind it, two are kept", name(), _child.size());
  // Missing places become unset links, which shownChild treats as no pin behind.
  _child.resize(2);
}

void Pin::onEnable() {
  _isGroundSoundAble = true;
  forceVector = eng::vec3(0);
  if (_audio) _audio->setMute(!PlayerInfo::Instance().IsSound());
}

// Leaves the measured delay alone: the group resets its standing pins before it collects their
// records, so clearing it here would lose it.
void Pin::reset(const eng::vec3& position) {
  forceVector = eng::vec3(0);
  eng::Rigidbody* rb = body();
  // Kinematic for the move: the body stops at once and arrives upright, at rest.
  if (rb) rb->setKinematic(true);
  transform().setLocalPosition(position);
  transform().setLocalRotation(eng::quat(1, 0, 0, 0));
  // This also frees a pin that applyForce held still; left kinematic, it would not fall to the
  // next ball.
  if (rb) rb->setKinematic(false);
  _toldPoseNotFinite = false;
}

void Pin::resetDelayTime() {
  _checkStartTime = float(engine().time().timeSinceLevelLoad());
  // Zero means that no touch has been timed yet; onCollisionEnter tests for it.
  _delayTime = 0;
}

void Pin::changedSound(bool isSound) {
  if (_audio) _audio->setMute(!isSound);
}

void Pin::setBonusPin(bool isBonus) {
  auto* r = getComponent<eng::MeshRenderer>();
  const auto& m = isBonus ? _matBonus : _matNormal;
  if (r && m) r->setSharedMaterial(m);
}

// Being shown means that the pin stood only after organizationPin has hidden the fallen ones, so
// the record has to be taken after that call.
PIN_INFO Pin::getPinInfo() const { return PIN_INFO(_delayTime, gameObject().activeSelf()); }

bool Pin::poseFinite() const {
  const eng::vec3 p = transform().localPosition();
  const eng::quat q = transform().localRotation();
  const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.w) &&
                      std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
  if (!finite && !_toldPoseNotFinite) {
    _toldPoseNotFinite = true;
    eng::logWarning("pin '{}': its pose is not a number; it counts as down until the next re-rack", name());
  }
  return finite;
}

void Pin::applyForce(float delayTime, bool isKinematic, const eng::vec3& ballPosition) {
  if (isKinematic) {
    // It stood in the opponent's hit: the replayed ball must not knock it over.
    if (eng::Rigidbody* rb = body()) rb->setKinematic(true);
    return;
  }
  startRoutine(applyForceLater(delayTime, ballPosition));
}

// The position is taken by value because the routine goes on after applyForce has returned, when a
// reference to the caller's vector could dangle.
eng::Routine Pin::applyForceLater(float delayTime, eng::vec3 ballPosition) {
  // A touch recorded at 1.5 s is replayed 1.2 s after the call.
  co_await eng::WaitSeconds{delayTime * 0.8f};
  eng::Rigidbody* rb = body();
  if (!rb) co_return;
  // Spun away from the ball's side; the body's spin limit caps it.
  const float x = transform().position().x > ballPosition.x + 0.5f ? 90.0f : -90.0f;
  // With the ball at x 0, a pin at 0.6 gets +90 about x, while one at 0.3 is still within the 0.5
  // margin and gets -90.
  rb->setAngularVelocity({x, 0, 90});
  rb->addExplosionForce(5000, ballPosition, 5);
}

void Pin::onCollisionEnter(const eng::Collision& c) {
  eng::Engine& e = engine();
  if (isLayer(e, c.layer, {"Ground"})) {
    // Silent until the pin has been hit, so merely standing on the floor makes no knock. After one
    // knock the flag stays down until onEnable.
    if (forceVector != eng::vec3(0) && _isGroundSoundAble) {
      _isGroundSoundAble = false;
      if (_audio && _soundGround) _audio->playOneShot(_soundGround);
    }
    return;
  }
  if (isLayer(e, c.layer, {"Pin"}) && _audio && _soundPin) _audio->playOneShot(_soundPin, 0.2f);
  if (isLayer(e, c.layer, {"Ball", "Pin", "GhostBall", "TwinBall"}) && forceVector == eng::vec3(0)) {
    if (eng::Rigidbody* rb = body()) forceVector = rb->velocity();
    // A first contact at zero velocity leaves forceVector zero, so a later contact gets in here
    // again; this test keeps the earlier time.
    if (_delayTime == 0) _delayTime = float(e.time().timeSinceLevelLoad()) - _checkStartTime;
  }
}

const Pin* Pin::shownChild(size_t i) const {
  if (i >= _child.size()) return nullptr;
  const Pin* c = _child[i].get();
  return c && c->gameObject().activeSelf() ? c : nullptr;
}

// Links are scene data: one that leads back onto its own way is counted no further (a pin over
// two paths still counts along each).
const Pin* Pin::childOnWay(size_t i, const std::vector<const Pin*>& path) const {
  const Pin* c = shownChild(i);
  if (!c || std::find(path.begin(), path.end(), c) == path.end()) return c;
  if (!_toldChildLoop) eng::logError("pin '{}': the pins behind it link back in a loop; counted no further", name());
  _toldChildLoop = true;
  return nullptr;
}

int32_t Pin::getChildValue() const {
  std::vector<const Pin*> path;
  return childValue(path);
}

int32_t Pin::childValue(std::vector<const Pin*>& path) const {
  // The path holds only the pins between the start and this one. Taking this pin off again at the
  // end lets a neighbour's way count it too.
  path.push_back(this);
  int32_t n = 0;
  for (size_t i = 0; i < _child.size(); ++i)
    if (const Pin* c = childOnWay(i, path)) n += 1 + c->childValue(path);
  path.pop_back();
  return n;
}

// Nearer pins weigh more than those further back. With two pins behind that share one pin behind
// them, the value is 2.5 + 1 + 1.5 + 1 = 6, the shared pin counting twice; with only the second
// place filled and nothing behind it, 1 + 1.5 = 2.5.
float Pin::getValue() const {
  std::vector<const Pin*> path{this};
  float value = 1;
  if (const Pin* first = childOnWay(0, path)) value = 2.5f + float(first->childValue(path));
  if (const Pin* second = childOnWay(1, path)) value += 1.5f + float(second->childValue(path));
  return value;
}

}  // namespace bowl
