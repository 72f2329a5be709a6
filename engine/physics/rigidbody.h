#pragma once
// A simulated body. Its colliders are those on its object and on children without a body of
// their own. Dynamic bodies write their pose to the transform after every step; kinematic
// bodies follow their transform (moving them pushes dynamic bodies). A transform changed by
// code teleports a dynamic body at the next step and keeps its velocity.
#include "engine/physics/collision.h"
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/scene/types.h"

#include <memory>

namespace eng {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
}

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;
  static void reflect(TypeBuilder<Rigidbody>& t);

  float mass() const { return _mass; }
  void setMass(float m);
  // Linear and angular drag: the velocity is scaled by 1 / (1 + drag x dt) every step.
  float drag() const { return _drag; }
  void setDrag(float d);
  float angularDrag() const { return _angularDrag; }
  void setAngularDrag(float d);
  // Radians per second; the angular velocity is clamped to it after every tick. Unless set, the
  // world's default ("maxAngularVelocity" of the physics table).
  float maxAngularVelocity() const;
  void setMaxAngularVelocity(float w);
  bool useGravity() const { return _useGravity; }
  void setUseGravity(bool on);
  // Switching to kinematic stops the body at once; either way the switch applies at the next step.
  bool isKinematic() const { return _isKinematic; }
  void setKinematic(bool on);
  CollisionDetection collisionDetection() const { return _collisionDetection; }
  void setCollisionDetection(CollisionDetection mode);

  // Centre of mass in the object's own space: from the colliders' volumes unless set.
  vec3 centerOfMass() const;
  void setCenterOfMass(const vec3& local);
  void resetCenterOfMass();
  vec3 worldCenterOfMass() const;

  // World velocities; angular in radians per second about the world axes.
  vec3 velocity() const;
  void setVelocity(const vec3& v);
  vec3 angularVelocity() const;
  void setAngularVelocity(const vec3& w);
  vec3 pointVelocity(const vec3& worldPoint) const;

  void addForce(const vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const vec3& torque, ForceMode mode = ForceMode::Force);
  // At a world point: also turns the body (a velocity change there changes both velocities).
  void addForceAtPosition(const vec3& force, const vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // A push away from `centre` (moved down by `upwardsModifier` for the direction, which lifts
  // bodies), of `strength` at the centre falling linearly to zero at `radius`; nothing beyond
  // it. A radius of 0 pushes with the full strength at any distance.
  void addExplosionForce(float strength, const vec3& centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // Applied at the next step: kinematic bodies travel there (pushing what they meet), dynamic
  // ones are placed there.
  void movePosition(const vec3& position);
  void moveRotation(const quat& rotation);
  // Placed at once with both velocities zeroed; the transform follows.
  void teleport(const vec3& position, const quat& rotation);
  void teleport(const vec3& position);

  // Pose of the object origin as the physics has it.
  vec3 position() const;
  quat rotation() const;

  bool isSleeping() const;
  void sleep();
  void wakeUp();

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  void changed();

  float _mass = 1;
  float _drag = 0;
  float _angularDrag = 0.05f;
  float _maxAngularVelocity = -1;  // below 0: the world's default
  bool _useGravity = true;
  bool _isKinematic = false;
  CollisionDetection _collisionDetection = CollisionDetection::Discrete;
  bool _autoCenterOfMass = true;
  vec3 _centerOfMass{0};
  std::unique_ptr<physics_detail::BodyState> _state;
};

}  // namespace eng
