#pragma once
// Position, rotation and scale of a scene object, relative to its parent. World values are
// computed on demand and cached until something above changes.
#include "engine/base/math.h"

#include <optional>

namespace eng {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}

  GameObject& gameObject() const { return _owner; }
  Transform* parent() const;

  const vec3& localPosition() const { return _localPos; }
  const quat& localRotation() const { return _localRot; }
  const vec3& localScale() const { return _localScale; }
  void setLocalPosition(const vec3& p);
  void setLocalRotation(const quat& q);
  void setLocalScale(const vec3& s);

  vec3 position() const;
  quat rotation() const;
  vec3 lossyScale() const;
  void setPosition(const vec3& p);
  void setRotation(const quat& q);
  void setPositionAndRotation(const vec3& p, const quat& q);

  // Euler angles in degrees; what was written is read back while the rotation is unchanged.
  vec3 localEulerAngles() const;
  void setLocalEulerAngles(const vec3& e);
  vec3 eulerAngles() const;
  void setEulerAngles(const vec3& e);

  vec3 forward() const { return rotation() * vec3(0, 0, 1); }
  vec3 right() const { return rotation() * vec3(1, 0, 0); }
  vec3 up() const { return rotation() * vec3(0, 1, 0); }

  void translate(const vec3& d, Space space = Space::Self);
  void rotate(const vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const vec3& axis, float degrees, Space space = Space::Self);
  void rotateAround(const vec3& point, const vec3& axis, float degrees);
  void lookAt(const vec3& target, const vec3& up = {0, 1, 0});

  const mat4& localToWorld() const;
  mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  vec3 transformPoint(const vec3& p) const;
  vec3 inverseTransformPoint(const vec3& p) const;
  vec3 transformDirection(const vec3& d) const { return rotation() * d; }
  vec3 inverseTransformDirection(const vec3& d) const { return glm::inverse(rotation()) * d; }
  vec3 transformVector(const vec3& v) const;

  // Bumped whenever this transform's world matrix may have changed (physics and UI watch it).
  uint64_t version() const { return _version; }

 private:
  friend class GameObject;
  void markDirty();

  GameObject& _owner;
  vec3 _localPos{0};
  quat _localRot{1, 0, 0, 0};
  vec3 _localScale{1};
  std::optional<vec3> _eulerHint;
  mutable mat4 _world{1};
  mutable bool _dirty = true;
  uint64_t _version = 1;
};

}  // namespace eng
