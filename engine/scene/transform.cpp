/*
 * Stores local position, rotation and scale, and derives world values from them by going up the
 * parents. The basic local setters end in markDirty, which flags the whole subtree, and
 * localToWorld rebuilds the cached matrix when it is next asked for. World setters convert their
 * input into the parent's space and then use the local setters, so they go through the same
 * invalidation.
 */
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

Transform* Transform::parent() const {
  GameObject* p = _owner.parent();
  return p ? &p->transform() : nullptr;
}

// Goes down even when this node is already dirty, so the version of each descendant rises with
// each change.
void Transform::markDirty() {
  _dirty = true;
  ++_version;
  for (auto& c : _owner.children()) c->transform().markDirty();
}

void Transform::setLocalPosition(const vec3& p) {
  _localPos = p;
  markDirty();
}
void Transform::setLocalRotation(const quat& q) {
  _localRot = glm::normalize(q);
  _eulerHint.reset();
  markDirty();
}
void Transform::setLocalScale(const vec3& s) {
  _localScale = s;
  markDirty();
}

const mat4& Transform::localToWorld() const {
  if (_dirty) {
    // Scale applies first, then rotation, then translation: unrotated, with scale 2 and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    mat4 local = glm::translate(mat4(1), _localPos) * glm::mat4_cast(_localRot) * glm::scale(mat4(1), _localScale);
    Transform* p = parent();
    _world = p ? p->localToWorld() * local : local;
    _dirty = false;
  }
  return _world;
}

vec3 Transform::position() const { return vec3(localToWorld()[3]); }

quat Transform::rotation() const {
  quat q = _localRot;
  for (Transform* p = parent(); p; p = p->parent()) q = p->_localRot * q;
  return q;
}

// A per-axis product that ignores the rotations between levels, so shear is not represented.
vec3 Transform::lossyScale() const {
  vec3 s = _localScale;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->_localScale;
  return s;
}

void Transform::setPosition(const vec3& p) {
  Transform* par = parent();
  setLocalPosition(par ? vec3(par->worldToLocal() * vec4(p, 1)) : p);
}

void Transform::setRotation(const quat& q) {
  Transform* par = parent();
  setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const vec3& p, const quat& q) {
  setPosition(p);
  setRotation(q);
}

vec3 Transform::localEulerAngles() const { return _eulerHint ? *_eulerHint : quatToEuler(_localRot); }

void Transform::setLocalEulerAngles(const vec3& e) {
  setLocalRotation(eulerToQuat(e));
  // Must follow setLocalRotation, which clears the hint.
  _eulerHint = e;
}

vec3 Transform::eulerAngles() const {
  if (!parent()) return localEulerAngles();
  return quatToEuler(rotation());
}

void Transform::setEulerAngles(const vec3& e) {
  if (!parent()) return setLocalEulerAngles(e);
  setRotation(eulerToQuat(e));
}

void Transform::translate(const vec3& d, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(const vec3& eulerDegrees, Space space) {
  quat r = eulerToQuat(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world axes.
  if (space == Space::Self) setLocalRotation(_localRot * r);
  else setRotation(r * rotation());
}

void Transform::rotate(const vec3& axis, float degrees, Space space) {
  quat r = angleAxis(degrees, axis);
  if (space == Space::Self) setLocalRotation(_localRot * r);
  else setRotation(r * rotation());
}

void Transform::rotateAround(const vec3& point, const vec3& axis, float degrees) {
  quat r = angleAxis(degrees, axis);
  // With the point at the origin, (1,0,0) turned 180 degrees about y moves to (-1,0,0).
  setPosition(point + r * (position() - point));
  setRotation(r * rotation());
}

void Transform::lookAt(const vec3& target, const vec3& up) { setRotation(lookRotation(target - position(), up)); }

vec3 Transform::transformPoint(const vec3& p) const { return vec3(localToWorld() * vec4(p, 1)); }
vec3 Transform::inverseTransformPoint(const vec3& p) const { return vec3(worldToLocal() * vec4(p, 1)); }
vec3 Transform::transformVector(const vec3& v) const { return vec3(localToWorld() * vec4(v, 0)); }

}  // namespace eng
