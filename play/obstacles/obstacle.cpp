/*
 * Gives lane obstacles their timed motions and the push they apply to the ball. The setters take
 * layout values and repair or refuse unusable numbers; onEnable then captures the start and target
 * positions that the motions run between. Each fixed tick picks the motion by _action, and all but
 * the plain rotation share one clock, _time, which measures the motion and then the pause after
 * it. _extraValue doubles as motion time and, in the trigger handler, as push strength.
 */
#include "play/obstacles/obstacle.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace bowl {

using Type = Obstacle::ObstacleType;
using Action = Obstacle::ObstacleActionType;

// These names are also the last part of the template paths built in templatePath, so renaming one
// changes which template is looked up.
ENG_ENUM(Obstacle::ObstacleType, {{"JUMP_2", Type::JUMP_2},       {"JUMP_4", Type::JUMP_4},
                                  {"LADDER_1", Type::LADDER_1},   {"LADDER_2", Type::LADDER_2},
                                  {"PILLAR_1", Type::PILLAR_1},   {"PILLAR_2", Type::PILLAR_2},
                                  {"PILLAR_3", Type::PILLAR_3},   {"PILLAR_4", Type::PILLAR_4},
                                  {"PILLAR_V", Type::PILLAR_V},   {"SPIN_1", Type::SPIN_1},
                                  {"SPIN_2", Type::SPIN_2},       {"SPIN_3", Type::SPIN_3},
                                  {"SPEED_1", Type::SPEED_1},     {"SPEED_2", Type::SPEED_2},
                                  {"SHUTTER_1", Type::SHUTTER_1}, {"SHUTTER_2", Type::SHUTTER_2},
                                  {"SHUTTER_3", Type::SHUTTER_3}});
ENG_ENUM(Obstacle::ObstacleActionType, {{"NONE", Action::NONE},
                                        {"MOVE", Action::MOVE},
                                        {"WAKEUP_DOWN", Action::WAKEUP_DOWN},
                                        {"ROTATE", Action::ROTATE},
                                        {"SHUTTER", Action::SHUTTER},
                                        {"SHUTTER2", Action::SHUTTER2}});

void Obstacle::reflect(eng::TypeBuilder<Obstacle>& t) {
  t.field("_type", &Obstacle::_type)
      .field("_action", &Obstacle::_action)
      .field("_axis", &Obstacle::_axis)
      .field("_pingPong", &Obstacle::_pingPong)
      .field("_body", &Obstacle::_body)
      .field("_target", &Obstacle::_target)
      .field("_shutter", &Obstacle::_shutter)
      .field("_extraValue", &Obstacle::_extraValue)
      .field("_stopTime", &Obstacle::_stopTime);
}
ENG_REGISTER(Obstacle);

// JUMP_2 gives "templates/obstacles/JUMP_2"; a value outside the name table gives an empty path.
std::string Obstacle::templatePath(ObstacleType type) {
  for (const auto& [name, value] : eng::EnumNames<ObstacleType>::table())
    if (value == type) return "templates/obstacles/" + name;
  return {};
}

// ---- what the layout reader and writer set and read

eng::Transform& Obstacle::bodyTransform() const { return _body ? _body->transform() : transform(); }

eng::vec3 Obstacle::obstacleRotation() const { return bodyTransform().localEulerAngles(); }
void Obstacle::setObstacleRotation(const eng::vec3& euler) {
  bool finite = std::isfinite(euler.x) && std::isfinite(euler.y) && std::isfinite(euler.z);
  if (!finite) eng::logError("obstacle '{}': rotation is not a number; left as it was", name());
  else bodyTransform().setLocalEulerAngles(euler);
}

eng::vec3 Obstacle::obstacleScale() const { return bodyTransform().localScale(); }
// Repairs each axis separately: (2, NaN, -1) becomes (2, 1, MIN_SCALE).
void Obstacle::setObstacleScale(const eng::vec3& scale) {
  eng::vec3 s = scale;
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(s[i])) s[i] = 1;
    else if (s[i] < MIN_SCALE) s[i] = MIN_SCALE;
  }
  // NaN compares unequal to everything, so a replaced NaN is reported here too.
  if (s != scale)
    eng::logError("obstacle '{}': scale ({}, {}, {}) has a part that is not a positive number; ({}, {}, {}) is used",
                  name(), scale.x, scale.y, scale.z, s.x, s.y, s.z);
  bodyTransform().setLocalScale(s);
}

eng::vec3 Obstacle::getTargetPosition() const { return _target ? _target->transform().position() : eng::vec3(0); }
// Moves the marker and the cached copy together, since move() reads only the cache. Without a
// marker the call does nothing.
void Obstacle::setTargetPosition(const eng::vec3& position) {
  if (!_target) return;
  _target->transform().setPosition(position);
  _targetPosition = position;
}

// The argument is ignored: the origin is wherever the obstacle stands now, so place it before
// calling this.
void Obstacle::setOriginPosition(const eng::vec3&) { _originPosition = transform().position(); }

void Obstacle::setExtraValue(float actionTime) {
  _extraValue = actionTime;
  checkTimes();
}
void Obstacle::setStopTime(float stopTime) {
  _stopTime = stopTime;
  checkTimes();
}

// Infinity counts as unusable as well as NaN. The values are repaired on every call, but the
// message appears once per obstacle.
void Obstacle::checkTimes() {
  if (std::isfinite(_extraValue) && std::isfinite(_stopTime)) return;
  if (!_toldTimes)
    eng::logError("obstacle '{}': motion time {} or pause {} is not a number; 1 second is used", name(), _extraValue,
                  _stopTime);
  _toldTimes = true;
  if (!std::isfinite(_extraValue)) _extraValue = 1;
  if (!std::isfinite(_stopTime)) _stopTime = 1;
}

// ---- motions

void Obstacle::onEnable() {
  // Reflected fields can be filled without passing through the setters, so the times are checked
  // again before the first motion.
  checkTimes();
  _originPosition = transform().position();
  if (_target) _targetPosition = _target->transform().position();
  _maxShutterCount = int32_t(_shutter.size());
}

// Share of the motion completed, capped at 1: 0.5 s into a 2 s motion gives 0.25. A time of zero
// or less counts as finished at once, which also avoids dividing by zero.
float Obstacle::progress() const { return _extraValue > 0 ? std::min(_time / _extraValue, 1.0f) : 1.0f; }

// Advances the clock for motion and pause alike, so call it once per tick. When the pause runs out
// the clock restarts at 0 and false is returned, so the next motion begins in that same tick at
// progress 0.
bool Obstacle::paused(float dt) {
  _time += dt;
  if (!_isStop) return false;
  if (_time < _stopTime) return true;
  _time = 0;
  _isStop = false;
  return false;
}

void Obstacle::fixedUpdate() {
  const float dt = engine().time().fixedDeltaTime;
  switch (_action) {
    case Action::NONE: return;
    // Rotation is continuous, so it bypasses the pause and leaves the clock alone.
    case Action::ROTATE: return rotate(dt);
    case Action::MOVE:
    case Action::WAKEUP_DOWN:
    case Action::SHUTTER:
    case Action::SHUTTER2: break;
  }
  if (paused(dt)) return;
  switch (_action) {
    case Action::MOVE: return move();
    case Action::WAKEUP_DOWN: return wakeUpDown();
    case Action::SHUTTER: return shutter();
    case Action::SHUTTER2: return shutter2();
    default: return;
  }
}

void Obstacle::move() {
  const float t = progress();
  // _pingPong marks the way back. Going from x = 0 to x = 4 at progress 0.25 places the obstacle
  // at x = 1 on the way out and at x = 3 on the way back.
  const eng::vec3& from = _pingPong ? _targetPosition : _originPosition;
  const eng::vec3& to = _pingPong ? _originPosition : _targetPosition;
  transform().setPosition(from + (to - from) * t);
  if (motionDone()) {
    _isStop = true;
    _time = 0;
    _pingPong = !_pingPong;
  }
  // The marker is a child only to travel with the template: it stays where the slide ends.
  if (_target && _target->activeSelf()) _target->transform().setPosition(_targetPosition);
}

// Tips from 0 to -90 degrees about x, pauses, then returns to 0 and pauses again. The limits are
// set exactly at each end, and the y and z parts of _axis stay as configured.
void Obstacle::wakeUpDown() {
  const float t = progress();
  if (!_pingPong) {
    _axis.x = -90 * t;
    if (_axis.x <= -90) {
      _axis.x = -90;
      _pingPong = true, _isStop = true, _time = 0;
    }
  } else {
    _axis.x = -90 * (1 - t);
    if (_axis.x >= 0) {
      _axis.x = 0;
      _pingPong = false, _isStop = true, _time = 0;
    }
  }
  transform().setRotation(eng::eulerToQuat(_axis));
}

void Obstacle::rotate(float dt) {
  // A turn of no length stands still rather than spinning without end.
  _axis.y = _extraValue > 0 ? 360 / _extraValue * dt : 0;
  // _axis.y holds this tick's step, not a total: a 4 s turn at a 0.02 s tick adds 1.8 degrees. The
  // x and z parts of _axis are added on each tick too.
  transform().rotate(_axis, eng::Space::Self);
}

bool Obstacle::haveLeaves() {
  if (_maxShutterCount > 0) return true;
  if (!_toldNoLeaves) eng::logError("obstacle '{}': a shutter without leaves does not move", name());
  _toldNoLeaves = true;
  return false;
}

// Ignores an index out of range or an empty leaf slot. The leaf's x and z scale are set to 1 along
// with the height.
void Obstacle::setLeafHeight(int32_t index, float height) {
  if (index < 0 || index >= int32_t(_shutter.size()) || !_shutter[size_t(index)]) return;
  // At no height the engine builds no shape for the leaf, so the ball passes until it grows.
  _shutter[size_t(index)]->transform().setLocalScale({1, height, 1});
}

void Obstacle::shutter() {
  if (!haveLeaves()) return;
  const float p = progress();
  // One leaf shrinks from full height to nothing, then grows back on the next pass; _shutterCount
  // is not advanced here, so it stays the same leaf.
  setLeafHeight(_shutterCount, _pingPong ? p : 1 - p);
  if (motionDone()) {
    _isStop = true;
    _time = 0;
    _pingPong = !_pingPong;
  }
}

void Obstacle::shutter2() {
  if (!haveLeaves()) return;
  if (_shutterCount < 0 || _shutterCount >= _maxShutterCount) _shutterCount = 0;
  const float p = progress();
  // The leaf before the current one, wrapping round. With three leaves, leaf 0 shrinks while leaf
  // 2 grows, then leaf 1 shrinks while leaf 0 grows.
  const int32_t previous = _shutterCount == 0 ? _maxShutterCount - 1 : _shutterCount - 1;
  setLeafHeight(_shutterCount, 1 - p);
  setLeafHeight(previous, p);
  if (motionDone()) {
    _time = 0;
    _isStop = true;
    _shutterCount = _shutterCount + 1 < _maxShutterCount ? _shutterCount + 1 : 0;
  }
}

// ---- the push

void Obstacle::onTriggerStay(eng::Collider& other) {
  // Matched by exact object name, so a ball called anything else gets no push.
  if (other.gameObject().name() != "Ball") return;
  eng::Rigidbody* body = other.attachedRigidbody();
  if (!body) body = other.gameObject().getComponent<eng::Rigidbody>();
  if (!body) return;
  // VelocityChange ignores mass, and the push is added again on each call while the ball stays
  // inside. It acts at the obstacle's position rather than the ball's centre, so it can also turn
  // the ball.
  body->addForceAtPosition(transform().forward() * _extraValue, transform().position(), eng::ForceMode::VelocityChange);
}

}  // namespace bowl
