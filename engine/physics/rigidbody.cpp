/*
 * Keeps a body's settings and the motion asked of it, and passes both on to a Bullet body once
 * there is one. Parameter setters only store a value and raise a dirty flag in the shared
 * BodyState. Velocity writes and impulses go straight to Bullet while live() holds; otherwise they
 * wait in BodyState. Continuous forces gather there in either case. Enabling joins the
 * PhysicsWorld, and disabling or destruction leaves it.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/detail.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/engine.h"

namespace eng {

using namespace physics_detail;

ENG_ENUM(CollisionDetection, {{"Discrete", CollisionDetection::Discrete}, {"Continuous", CollisionDetection::Continuous}});
ENG_ENUM(ForceMode, {{"Force", ForceMode::Force},
                     {"Acceleration", ForceMode::Acceleration},
                     {"Impulse", ForceMode::Impulse},
                     {"VelocityChange", ForceMode::VelocityChange}});

Rigidbody::Rigidbody() : _state(std::make_unique<BodyState>()) {}

// The world lists its bodies by raw pointer, so one still registered has to leave before its
// memory goes.
Rigidbody::~Rigidbody() {
  if (_state->world) _state->world->remove(*this);
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::_mass)
      .field("drag", &Rigidbody::_drag)
      .field("angularDrag", &Rigidbody::_angularDrag)
      .field("maxAngularVelocity", &Rigidbody::_maxAngularVelocity)
      .field("useGravity", &Rigidbody::_useGravity)
      .field("isKinematic", &Rigidbody::_isKinematic)
      .field("collisionDetection", &Rigidbody::_collisionDetection)
      .field("autoCenterOfMass", &Rigidbody::_autoCenterOfMass)
      .field("centerOfMass", &Rigidbody::_centerOfMass);
}

void Rigidbody::onEnable() { engine().service<PhysicsWorld>().add(*this); }

void Rigidbody::onDisable() {
  if (_state->world) _state->world->remove(*this);
}

// For parameters that leave the mass properties alone. Mass and centre of mass raise shapeDirty
// instead, because inertia is worked out together with the shape.
void Rigidbody::changed() { _state->paramsDirty = true; }

void Rigidbody::setMass(float m) {
  // Zero, negative and NaN all fail the test and become 1e-7, so the division by _mass in addForce
  // never meets zero.
  _mass = m > 0 ? m : 1e-7f;
  _state->shapeDirty = true;
}
void Rigidbody::setDrag(float d) {
  _drag = std::max(0.0f, d);
  changed();
}
void Rigidbody::setAngularDrag(float d) {
  _angularDrag = std::max(0.0f, d);
  changed();
}
void Rigidbody::setMaxAngularVelocity(float w) { _maxAngularVelocity = std::max(0.0f, w); }
float Rigidbody::maxAngularVelocity() const {
  // A negative value means the body has no limit of its own. The setter clamps at 0, so it can set
  // a limit but not return to this state.
  if (_maxAngularVelocity >= 0) return _maxAngularVelocity;
  const PhysicsWorld* w = _state->world ? _state->world : engine().findService<PhysicsWorld>();
  return w ? w->defaultMaxAngularVelocity() : PhysicsWorld::kDefaultMaxAngularVelocity;
}
void Rigidbody::setUseGravity(bool on) {
  _useGravity = on;
  changed();
}
void Rigidbody::setCollisionDetection(CollisionDetection mode) {
  _collisionDetection = mode;
  changed();
}

// Switching to dynamic only changes the wish: live() goes by appliedKinematic, so velocity writes
// keep waiting until that flag has followed.
void Rigidbody::setKinematic(bool on) {
  if (on == _isKinematic) return;
  _isKinematic = on;
  auto& s = *_state;
  if (on) {
    // Stops at once, so code that moves the body right after finds it at rest.
    if (s.rb) {
      s.rb->setLinearVelocity({0, 0, 0});
      s.rb->setAngularVelocity({0, 0, 0});
    }
    // Waiting writes must go as well, since velocity() prefers setVel to Bullet's value and would
    // still report motion.
    s.setVel.reset();
    s.setAngVel.reset();
    s.pendingDv = s.pendingDw = s.pendingTorqueImpulse = {0, 0, 0};
    s.force = s.torque = {0, 0, 0};
    s.velocityWritten = false;
  }
}

vec3 Rigidbody::centerOfMass() const {
  // The automatic centre is known only once a Bullet body exists; until then the stored value is
  // returned.
  if (!_autoCenterOfMass || !_state->rb) return _centerOfMass;
  return glmv(_state->comFrame.getOrigin());
}
void Rigidbody::setCenterOfMass(const vec3& local) {
  _centerOfMass = local;
  _autoCenterOfMass = false;
  _state->shapeDirty = true;
}
void Rigidbody::resetCenterOfMass() {
  _autoCenterOfMass = true;
  _state->shapeDirty = true;
}
vec3 Rigidbody::worldCenterOfMass() const {
  if (_state->rb) return glmv(_state->rb->getCenterOfMassPosition());
  return transform().transformPoint(centerOfMass());
}

// The body takes velocity writes directly while it is simulated as dynamic; otherwise they wait.
static bool live(const BodyState& s) { return s.rb && s.inWorld && !s.appliedKinematic; }

vec3 Rigidbody::velocity() const {
  auto& s = *_state;
  // setVel replaces and pendingDv adds. On a waiting body, setVelocity (1, 0, 0) and then a
  // VelocityChange of (0, 2, 0) reads back as (1, 2, 0).
  if (s.setVel) return *s.setVel + glmv(s.pendingDv);
  return s.rb ? glmv(s.rb->getLinearVelocity() + (live(s) ? btVector3(0, 0, 0) : s.pendingDv)) : glmv(s.pendingDv);
}
void Rigidbody::setVelocity(const vec3& v) {
  auto& s = *_state;
  s.velocityWritten = true;
  if (live(s)) {
    s.rb->setLinearVelocity(bt(v));
    // Bullet doesn't move a sleeping body, so a real velocity has to wake it. Writing zero lets it
    // sleep on.
    if (v != vec3(0)) s.rb->activate();
  } else {
    s.setVel = v;
    // Keeps call order: a set velocity overrides the impulses that came before it.
    s.pendingDv = {0, 0, 0};
  }
}
vec3 Rigidbody::angularVelocity() const {
  auto& s = *_state;
  if (s.setAngVel) return *s.setAngVel + glmv(s.pendingDw);
  return s.rb ? glmv(s.rb->getAngularVelocity() + (live(s) ? btVector3(0, 0, 0) : s.pendingDw)) : glmv(s.pendingDw);
}
void Rigidbody::setAngularVelocity(const vec3& w) {
  auto& s = *_state;
  s.velocityWritten = true;
  vec3 c = w;
  float len = glm::length(c), lim = maxAngularVelocity();
  // Shortens the spin but keeps its axis: with a limit of 7, (0, 14, 0) is scaled by 0.5 to (0, 7,
  // 0).
  if (len > lim && len > 0) c *= lim / len;
  if (live(s)) {
    s.rb->setAngularVelocity(bt(c));
    if (c != vec3(0)) s.rb->activate();
  } else {
    s.setAngVel = c;
    s.pendingDw = {0, 0, 0};
  }
}
vec3 Rigidbody::pointVelocity(const vec3& p) const {
  return velocity() + glm::cross(angularVelocity(), p - worldCenterOfMass());
}

void Rigidbody::addForce(const vec3& f, ForceMode mode) {
  if (_isKinematic) return;
  auto& s = *_state;
  // With mass 2 and f of length 3, Acceleration adds a force of 6, Impulse changes the velocity by
  // 1.5 and VelocityChange by 3.
  switch (mode) {
    case ForceMode::Force: s.force += bt(f); break;
    case ForceMode::Acceleration: s.force += bt(f * _mass); break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      vec3 dv = mode == ForceMode::Impulse ? f / _mass : f;
      s.velocityWritten = true;
      if (live(s)) {
        s.rb->setLinearVelocity(s.rb->getLinearVelocity() + bt(dv));
        s.rb->activate();
      } else {
        s.pendingDv += bt(dv);
      }
      break;
    }
  }
}

void Rigidbody::addTorque(const vec3& t, ForceMode mode) {
  if (_isKinematic) return;
  auto& s = *_state;
  switch (mode) {
    case ForceMode::Force: s.torque += bt(t); break;
    case ForceMode::Acceleration:
      // Torque is inertia times angular acceleration, and the inertia comes from the Bullet body.
      // Without one the call adds nothing.
      if (s.rb) s.torque += s.rb->getInvInertiaTensorWorld().inverse() * bt(t);
      break;
    case ForceMode::Impulse:
      s.velocityWritten = true;
      if (live(s)) {
        s.rb->applyTorqueImpulse(bt(t));
        s.rb->activate();
      } else {
        // Kept apart from pendingDw because turning it into spin takes the inertia;
        // angularVelocity() doesn't count it while it waits.
        s.pendingTorqueImpulse += bt(t);
      }
      break;
    case ForceMode::VelocityChange:
      s.velocityWritten = true;
      if (live(s)) {
        s.rb->setAngularVelocity(s.rb->getAngularVelocity() + bt(t));
        s.rb->activate();
      } else {
        s.pendingDw += bt(t);
      }
      break;
  }
}

void Rigidbody::addForceAtPosition(const vec3& f, const vec3& p, ForceMode mode) {
  if (_isKinematic) return;
  vec3 r = p - worldCenterOfMass();
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      vec3 force = mode == ForceMode::Force ? f : f * _mass;
      _state->force += bt(force);
      _state->torque += bt(glm::cross(r, force));
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      // addForce divides by the mass again, so VelocityChange gives exactly f of linear velocity:
      // mass 2 and f 3 make j 6, then 3. The spin still depends on the inertia.
      vec3 j = mode == ForceMode::Impulse ? f : f * _mass;
      addForce(j, ForceMode::Impulse);
      addTorque(glm::cross(r, j), ForceMode::Impulse);
      break;
    }
  }
}

void Rigidbody::addExplosionForce(float strength, const vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (_isKinematic) return;
  vec3 com = worldCenterOfMass();
  float dist = glm::length(com - centre);
  if (radius > 0 && dist >= radius) return;
  // Falls off linearly: radius 10 and distance 4 leave 0.6 of the strength. A radius of zero or
  // less means full strength at any distance.
  float falloff = radius > 0 ? 1 - dist / radius : 1;
  // Lowering the source tilts the push upwards; the falloff above still uses the real centre.
  vec3 from = centre - vec3(0, upwardsModifier, 0);
  vec3 d = com - from;
  float len = glm::length(d);
  // A centre of mass right on the source has no direction, so it's pushed straight up.
  vec3 dir = len > 1e-6f ? d / len : vec3(0, 1, 0);
  addForce(dir * (strength * falloff), mode);
}

// Only notes the target, so a later call replaces an earlier one and teleport() cancels it.
void Rigidbody::movePosition(const vec3& p) { _state->movePos = p; }
void Rigidbody::moveRotation(const quat& q) { _state->moveRot = glm::normalize(q); }

void Rigidbody::teleport(const vec3& p) { teleport(p, transform().rotation()); }

void Rigidbody::teleport(const vec3& p, const quat& q) {
  auto& s = *_state;
  transform().setPositionAndRotation(p, q);
  s.movePos.reset();
  s.moveRot.reset();
  s.force = s.torque = {0, 0, 0};
  s.setVel = vec3(0);
  s.setAngVel = vec3(0);
  s.pendingDv = s.pendingDw = s.pendingTorqueImpulse = {0, 0, 0};
  s.velocityWritten = true;
  if (s.rb) {
    // Bullet's pose is that of the centre of mass. Unrotated, with a centre at (0, 1, 0),
    // teleporting to (5, 0, 0) puts Bullet's origin at (5, 1, 0); position() undoes this with the
    // inverse.
    btTransform t = bt(p, glm::normalize(q)) * s.comFrame;
    s.rb->setWorldTransform(t);
    // Bullet keeps a second pose and velocity for interpolation, which would otherwise still hold
    // the old place and motion.
    s.rb->setInterpolationWorldTransform(t);
    s.rb->setLinearVelocity({0, 0, 0});
    s.rb->setAngularVelocity({0, 0, 0});
    s.rb->setInterpolationLinearVelocity({0, 0, 0});
    s.rb->setInterpolationAngularVelocity({0, 0, 0});
    s.rb->activate();
    s.kinematicLastStep = false;  // a kinematic body arrives without sweeping
    // Must come after the transform is written, so that the version noted includes this move.
    s.seenVersion = transform().version();
    // Bullet already has the zeros. Left set, they would hide the body's real velocity from the
    // getters.
    if (live(s)) s.setVel.reset(), s.setAngVel.reset();
  }
}

vec3 Rigidbody::position() const {
  if (!_state->rb) return transform().position();
  return glmv((_state->rb->getWorldTransform() * _state->comFrame.inverse()).getOrigin());
}
quat Rigidbody::rotation() const {
  if (!_state->rb) return transform().rotation();
  return glmq((_state->rb->getWorldTransform() * _state->comFrame.inverse()).getRotation());
}

bool Rigidbody::isSleeping() const {
  return _state->rb && !_isKinematic && _state->rb->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::sleep() {
  auto& s = *_state;
  if (!s.rb || _isKinematic) return;
  // Cleared first, as a sleeping body would go on reporting its last velocity.
  s.rb->setLinearVelocity({0, 0, 0});
  s.rb->setAngularVelocity({0, 0, 0});
  s.rb->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::wakeUp() {
  if (_state->rb && !_isKinematic) _state->rb->activate(true);
}

ENG_REGISTER(Rigidbody);

}  // namespace eng
