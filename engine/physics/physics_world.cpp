/*
 * Keeps a Bullet world in step with the scene's colliders and rigidbodies, advances it, and turns
 * its contacts into enter, stay and exit hooks on components. Adding and removing mostly edits
 * lists and dirty flags; sync() later builds shapes, bodies and poses from them, for a step and
 * before a query alike. A step runs sync(), the Bullet ticks, writeBack() and then dispatch().
 * Around each tick, Bullet calls updateFollowers() before and afterTick() after, and the contacts
 * found gather in _step until dispatch() compares them with _touching. Bullet bodies sit on their
 * centre of mass, so comFrame is applied wherever a pose passes between Bullet and an object.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/collider.h"
#include "engine/physics/detail.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"

#include <algorithm>
#include <cstring>
#include <cmath>

namespace eng {

using namespace physics_detail;

namespace {

// A contact point counts while the shapes touch, and also when the solver pushed on it before
// they met (continuous detection reports such points with a positive distance).
constexpr float kTouchDistance = 0.001f;
// Below these speeds (units and radians per second) for two seconds a body falls asleep.
constexpr float kSleepLinear = 0.3f;
constexpr float kSleepAngular = 0.5f;

// Scale is left out because a Bullet transform holds a rigid pose; it goes into the built shapes
// instead. The rotation is normalised so that no scaling slips into the matrix.
btTransform objectPose(const Transform& t) { return bt(t.position(), glm::normalize(t.rotation())); }

// Origins may differ by less than 1e-6 units, since the limit is on the squared length. The
// absolute value of the dot product is used because q and -q are the same rotation: a dot of -1
// counts as equal just as 1 does.
bool nearlyEqual(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
         std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

// One flat axis is enough to leave a collider without a shape. The test is on the magnitude, so a
// mirrored scale such as -1 passes as usable.
bool zeroScale(const vec3& s) { return std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f || std::fabs(s.z) < 1e-6f; }

// Pose of a collider's object relative to a body's object, without scale.
btTransform relativePose(const Collider& c, const Rigidbody& b) {
  // Returns the exact identity instead of a pose multiplied by its own inverse, which could carry
  // rounding error into the shape's placement.
  if (&c.gameObject() == &b.gameObject()) return btTransform::getIdentity();
  return objectPose(b.transform()).inverse() * objectPose(c.transform());
}

// Bullet damping per tick that scales the velocity by 1 / (1 + drag x dt).
float bulletDamping(float drag, float dt) {
  // Also keeps the division by dt below from meeting zero.
  if (drag <= 0 || dt <= 0) return 0;
  // Bullet multiplies the velocity by (1 - damping)^dt, so the damping is solved from that. With
  // drag 1 and dt 0.02 the wanted factor is 1 / 1.02 = 0.980; raised to the power 50 it is about
  // 0.372, which gives a damping of about 0.628. The result depends on dt, which is why syncBody()
  // recomputes it when the tick length changes.
  return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// Decides whether Bullet keeps a pair at all. It is asked when a pair is about to form, so a
// change to a Proxy field read here needs the object taken out and inserted again; the sync
// methods set needsReinsert for that.
bool Bullet::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  auto* a = static_cast<const Proxy*>(o0->getUserPointer());
  auto* b = static_cast<const Proxy*>(o1->getUserPointer());
  if (!a || !b) return true;
  if (a->body && a->body == b->body) return false;  // a body's triggers never touch the body
  // Row a, bit b: for layers 2 and 5 this reads bit 5 of matrix[2]. Which object comes first is
  // Bullet's choice, so the table has to hold the same answer in both rows.
  if (!((matrix[a->layer] >> b->layer) & 1u)) return false;
  // A trigger without a body falls under this too, so it does not report static solids.
  if (!a->body && !b->body) return false;  // static against static
  // Two solids need at least one dynamic body, so kinematic against static or against kinematic
  // makes no pair. Pairs with a trigger skip this test, which lets a kinematic body set off a
  // trigger.
  if (!a->trigger && !b->trigger) return a->dynamic || b->dynamic;
  return true;
}

// ---- life -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : Service(engine), _bt(std::make_unique<Bullet>()) {
  _bt->filter.matrix = engine.layers().collisionMatrix();
  _layersSeen = engine.layers().version();
  _bt->world.getPairCache()->setOverlapFilterCallback(&_bt->filter);
  _bt->dispatcher.setNearCallback(&PhysicsWorld::nearCallback);
  _bt->world.setGravity(bt(_gravity));
  // The last argument selects the slot: true runs the callback before a tick, false after it. Both
  // calls store the same world pointer as user info, and the lambdas cast it back.
  _bt->world.setInternalTickCallback(
      [](btDynamicsWorld* w, btScalar) {
        auto* self = static_cast<PhysicsWorld*>(w->getWorldUserInfo());
        self->updateFollowers();
      },
      this, true);
  _bt->world.setInternalTickCallback(
      [](btDynamicsWorld* w, btScalar dt) { static_cast<PhysicsWorld*>(w->getWorldUserInfo())->afterTick(dt); },
      this, false);
  // Comes last because loadSettings() sets the gravity on the Bullet world prepared above. With
  // nothing read, the members keep their initial values.
  if (auto j = engine.resources().readJson("project/physics")) loadSettings(*j);
}

// Bullet holds plain pointers to objects owned by the components' states, so they are taken out
// before the world is destroyed. Clearing `world` makes a later remove() for the same component
// return at once.
PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : _colliders) {
    auto& s = *c->_state;
    if (s.object && s.inWorld) _bt->world.removeCollisionObject(s.object.get());
    s.inWorld = false;
    s.world = nullptr;
    s.attached = nullptr;
  }
  for (Rigidbody* b : _bodies) {
    auto& s = *b->_state;
    if (s.rb && s.inWorld) _bt->world.removeRigidBody(s.rb.get());
    s.inWorld = false;
    s.world = nullptr;
  }
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return _bt->world; }

// Gravity is stored per body in Bullet, and Bullet's own setter passes it on to active bodies
// alone. Marking the parameters dirty makes the next sync hand the new value to sleeping bodies as
// well.
void PhysicsWorld::setGravity(const vec3& g) {
  _gravity = g;
  _bt->world.setGravity(bt(g));
  for (Rigidbody* b : _bodies) b->_state->paramsDirty = true;
}

// The count divides the step's dt, so it must not fall below 1.
void PhysicsWorld::setSubSteps(int n) { _subSteps = std::clamp(n, 1, kMaxSubSteps); }

// Starts from the defaults, not from the values in force: a missing or rejected entry falls back
// to its default, and a bad entry does not discard the good ones. A table that is no object still
// has the defaults applied at the end.
void PhysicsWorld::loadSettings(const Json& table, std::string_view source) {
  vec3 gravity = kDefaultGravity;
  int subSteps = kDefaultSubSteps;
  float spin = kDefaultMaxAngularVelocity;
  if (!table.is_object()) {
    logError("{}: expected an object with \"gravity\", \"subSteps\" and \"maxAngularVelocity\"; using "
             "the defaults", source);
  } else {
    // The type is checked first because get<double>() throws on a value that is not a number.
    auto finite = [](const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); };
    if (table.contains("gravity")) {
      const Json& g = table["gravity"];
      if (g.is_array() && g.size() == 3 && finite(g[0]) && finite(g[1]) && finite(g[2]))
        gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
      else
        logError("{}: \"gravity\" must be [x, y, z] in units per second squared; using (0, {}, 0)", source,
                 kDefaultGravity.y);
    }
    if (table.contains("subSteps")) {
      const Json& n = table["subSteps"];
      // The range is checked at 64 bits before narrowing. 4294967297 would turn into 1 as a 32-bit
      // int and pass; here it is rejected. A value written as 2.0 is not an integer to the parser
      // and is rejected too.
      if (n.is_number_integer() && n.get<int64_t>() >= 1 && n.get<int64_t>() <= kMaxSubSteps)
        subSteps = n.get<int>();
      else
        logError("{}: \"subSteps\" must be a whole number from 1 to {}; using {}", source, kMaxSubSteps,
                 kDefaultSubSteps);
    }
    if (table.contains("maxAngularVelocity")) {
      const Json& w = table["maxAngularVelocity"];
      if (finite(w) && w.get<double>() > 0)
        spin = w.get<float>();
      else
        logError("{}: \"maxAngularVelocity\" must be a positive number of radians per second; using {}", source,
                 kDefaultMaxAngularVelocity);
    }
  }
  setGravity(gravity);
  setSubSteps(subSteps);
  _defaultMaxAngularVelocity = spin;
}

// ---- layers ---------------------------------------------------------------------------------

const Layers& PhysicsWorld::layers() const { return engine().layers(); }

// Names for which layer() gives a negative index are skipped, so an empty list or one of unknown
// names yields 0, a mask that matches nothing. The shifted one is unsigned so that layer 31 stays
// well defined.
uint32_t PhysicsWorld::layerMask(std::initializer_list<std::string_view> names) const {
  uint32_t m = 0;
  for (auto n : names)
    if (int l = layer(n); l >= 0) m |= 1u << l;
  return m;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) { engine().layers().setCollide(a, b, collide); }

// ---- membership -----------------------------------------------------------------------------

void PhysicsWorld::add(Collider& c) {
  // Records the collider and marks it dirty; its shape and Bullet object are made by the next
  // sync. A second add to the same world changes nothing.
  auto& s = *c._state;
  if (s.world == this) return;
  // The serial is given once and kept when the component leaves and returns. It orders shape
  // children and forms the keys of contact pairs, so it has to stay the same for the component's
  // life; 0 means none was given yet.
  if (!s.serial) s.serial = _nextSerial++;
  s.world = this;
  s.attached = nullptr;
  s.shapeDirty = true;
  s.seenVersion = 0;
  _colliders.push_back(&c);
  _topologyDirty = true;
}

// Takes the collider out of the lists, the Bullet world and its body before any hook runs.
void PhysicsWorld::remove(Collider& c) {
  auto& s = *c._state;
  if (s.world != this) return;
  std::erase(_colliders, &c);
  if (s.object && s.inWorld) extract(s.object.get(), false);
  if (s.attached) {
    auto& bs = *s.attached->_state;
    // The body's compound or direct shape was made with this collider in it, so it has to be
    // rebuilt without it.
    bs.shapeDirty = true;
    std::erase(bs.attached, &c);
  }
  // A body's shape may still point at this one until the next step rebuilds it.
  if (s.built) _bt->graveyard.push_back(std::move(s.built));
  s.world = nullptr;
  s.attached = nullptr;
  s.childIndex = -1;
  _topologyDirty = true;
  // Last, because the exit hooks run component code that may call back into this world; by now the
  // lists no longer hold the collider.
  exitPairsOf(c);
}

void PhysicsWorld::add(Rigidbody& b) {
  auto& s = *b._state;
  if (s.world == this) return;
  if (!s.serial) s.serial = _nextSerial++;
  s.world = this;
  s.shapeDirty = true;
  s.paramsDirty = true;
  s.seenVersion = 0;
  s.kinematicLastStep = false;
  _bodies.push_back(&b);
  _topologyDirty = true;
}

// The Bullet body is kept for a later add(), but what was queued for it is dropped: velocity
// writes, forces and moves asked for while it was present must not act on its return.
void PhysicsWorld::remove(Rigidbody& b) {
  auto& s = *b._state;
  if (s.world != this) return;
  std::erase(_bodies, &b);
  if (s.rb && s.inWorld) extract(s.rb.get(), true);
  // It comes back at rest when shown again.
  if (s.rb) {
    s.rb->setLinearVelocity({0, 0, 0});
    s.rb->setAngularVelocity({0, 0, 0});
  }
  s.setVel.reset();
  s.setAngVel.reset();
  s.pendingDv = s.pendingDw = s.pendingTorqueImpulse = {0, 0, 0};
  s.force = s.torque = {0, 0, 0};
  s.movePos.reset();
  s.moveRot.reset();
  s.kinMoving = false;
  // The colliders stay in the world without a body. The dirty topology makes the next sync attach
  // them to a body further up or turn them into objects of their own, which is why their shapes
  // are marked dirty here.
  for (Collider* c : s.attached) {
    auto& cs = *c->_state;
    cs.attached = nullptr;
    cs.childIndex = -1;
    cs.shapeDirty = true;
    if (cs.object && cs.inWorld) extract(cs.object.get(), false);
    // The proxy is what the Bullet callbacks read, so it must not keep pointing at a body that has
    // left.
    cs.proxy.body = nullptr;
  }
  s.attached.clear();
  s.solids.clear();
  s.world = nullptr;
  _topologyDirty = true;
}

// Group 1 with mask -1 puts no limit of its own on pairs, which leaves the decision to
// Bullet::Filter. Bodies go through the rigid body calls because Bullet keeps a separate list of
// the ones it simulates.
void PhysicsWorld::insert(btCollisionObject* o, Proxy&, bool isBody) {
  if (isBody) _bt->world.addRigidBody(static_cast<btRigidBody*>(o), 1, -1);
  else _bt->world.addCollisionObject(o, 1, -1);
}

void PhysicsWorld::extract(btCollisionObject* o, bool isBody) {
  if (isBody) _bt->world.removeRigidBody(static_cast<btRigidBody*>(o));
  else _bt->world.removeCollisionObject(o);
}

// Remembered until the next fixedStep(). Meanwhile exitPairsOf() sends no exit hooks to colliders
// of this scene, since their partners vanish together with them.
void PhysicsWorld::sceneUnloading(Scene& scene) { _unloading = &scene; }

// ---- keeping Bullet in step with the objects ------------------------------------------------

void PhysicsWorld::resolveAttachments() {
  // Gives each collider the nearest rigidbody on its own object or an ancestor. A rigidbody that
  // is not in this world is passed over, so the search goes on to the next one up.
  _topologyDirty = false;
  for (Collider* c : _colliders) {
    auto& s = *c->_state;
    Rigidbody* want = nullptr;
    // The break below leaves just the component loop; the test on `want` ends the climb.
    for (GameObject* o = &c->gameObject(); o && !want; o = o->parent())
      for (auto& comp : o->components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->_state->world == this) {
          want = rb;
          break;
        }
    bool trig = c->isTrigger();
    // Unchanged colliders keep their shapes and Bullet objects, so one change in the scene does
    // not rebuild the rest.
    if (want == s.attached && trig == s.appliedTrigger) continue;
    if (s.attached) {
      auto& bs = *s.attached->_state;
      // The old body is judged by the old trigger state and the new body, further down, by the new
      // one, because triggers are not part of a body's shape. A solid that turns into a trigger on
      // the same body is caught here; the opposite change is caught below.
      if (!s.appliedTrigger) bs.shapeDirty = true;
      std::erase(bs.attached, c);
    }
    // A collider that becomes a solid of a body has no object of its own any more, and
    // syncStandalone() will not visit it, so its object has to leave the world here.
    if (s.object && s.inWorld) extract(s.object.get(), false);
    s.attached = want;
    s.appliedTrigger = trig;
    s.childIndex = -1;
    s.shapeDirty = true;
    s.seenVersion = 0;
    if (want) {
      auto& bs = *want->_state;
      if (!trig) bs.shapeDirty = true;
      // Keep the join order: it is the order of the body's shape children.
      auto pos = std::find_if(bs.attached.begin(), bs.attached.end(),
                              [&](Collider* o) { return o->_state->serial > s.serial; });
      // With serials 3 and 7 attached, serial 5 goes in front of 7, even if it was attached last.
      bs.attached.insert(pos, c);
    }
  }
}

// Brings Bullet up to date between steps, for queries. Moves queued for a step are left waiting,
// and the tick length is the one a step would use, so damping need not be recomputed each time.
void PhysicsWorld::syncTransforms() {
  float tick = engine().time().fixedDeltaTime / float(_subSteps);
  sync(tick, false);
}

// The order matters. Attachments come first because they fill the lists of solids, then changed
// solids mark their bodies, then bodies are synced, and standalone objects follow because a
// trigger on a body takes its pose from that body's Bullet object.
void PhysicsWorld::sync(float tickDt, bool stepping) {
  if (_topologyDirty) resolveAttachments();
  // Pairs already in Bullet's cache were filtered by the old layer table. Taking objects out and
  // inserting them again makes the filter decide anew.
  if (const uint64_t v = engine().layers().version(); v != _layersSeen) {
    _layersSeen = v;
    for (Rigidbody* b : _bodies) b->_state->needsReinsert = true;
    for (Collider* c : _colliders)
      if (c->_state->object) c->_state->needsReinsert = true;
  }
  // Solids of bodies: a moved or rescaled child reshapes its body.
  for (Collider* c : _colliders) {
    auto& s = *c->_state;
    if (!s.attached || s.appliedTrigger) continue;
    if (s.shapeDirty) s.attached->_state->shapeDirty = true;
    // The version is a cheap first test. When a whole hierarchy moves, the child's version changes
    // but its scale and its pose relative to the body do not, so the body's shape is kept.
    uint64_t v = c->transform().version();
    if (v == s.seenVersion) continue;
    s.seenVersion = v;
    if (c->transform().lossyScale() != s.builtScale || !nearlyEqual(relativePose(*c, *s.attached), s.relPose))
      s.attached->_state->shapeDirty = true;
  }
  for (Rigidbody* b : _bodies) syncBody(*b, tickDt, stepping);
  for (Collider* c : _colliders)
    if (!c->_state->attached || c->_state->appliedTrigger) syncStandalone(*c);
  // Emptied last: by now the rebuilt bodies and objects have been given their new shapes.
  _bt->graveyard.clear();
  _bt->shapeGraveyard.clear();
}

void PhysicsWorld::rebuildBody(Rigidbody& b) {
  auto& s = *b._state;
  s.shapeDirty = false;
  const bool hadBody = bool(s.rb);
  // An existing body's pose comes from Bullet, converted with the old comFrame, so this must run
  // before computeMassProperties() replaces that frame. If code also moved the transform,
  // syncBody() applies that afterwards through the version check.
  btTransform objPose = hadBody ? s.rb->getWorldTransform() * s.comFrame.inverse() : objectPose(b.transform());
  if (hadBody && s.inWorld) extract(s.rb.get(), true);
  s.inWorld = false;

  std::vector<BodyPart> parts;
  buildSolids(b, parts);
  computeMassProperties(b, parts);
  // Held in locals because the Bullet body still points at the old shape until setCollisionShape()
  // below.
  std::unique_ptr<btCompoundShape> oldCompound = std::move(s.compound);
  std::unique_ptr<btCollisionShape> oldDirect = std::move(s.direct);
  btCollisionShape* shape = buildBodyShape(b, parts);

  if (!s.rb) {
    // No motion state is given; poses are read and written directly. The body starts with its real
    // mass even if kinematic, and appliedKinematic = false makes syncBody() do the switch.
    btRigidBody::btRigidBodyConstructionInfo info(b._mass, nullptr, shape, s.localInertia);
    s.rb = std::make_unique<btRigidBody>(info);
    s.rb->setUserPointer(&s.proxy);
    s.appliedKinematic = false;
  } else {
    s.rb->setCollisionShape(shape);
  }
  // Bullet holds one friction and restitution per body, so the first solid in join order stands
  // for them all. Without solids the previous values remain.
  if (!parts.empty()) {
    s.rb->setFriction(parts[0].c->_friction);
    s.rb->setRestitution(parts[0].c->_bounciness);
  }
  // A kinematic body keeps the zero mass that syncBody() gives it.
  if (!b._isKinematic) s.rb->setMassProps(b._mass, s.localInertia);
  s.rb->updateInertiaTensor();
  btTransform t = objPose * s.comFrame;
  s.rb->setWorldTransform(t);
  // Setting the interpolation pose too keeps the shift to a new centre of mass from being read as
  // motion of the body.
  s.rb->setInterpolationWorldTransform(t);
  s.paramsDirty = true;
  s.needsReinsert = true;
  // The old shapes go once Bullet no longer points at them (after this sync).
  if (oldCompound) _bt->shapeGraveyard.push_back(std::move(oldCompound));
  if (oldDirect) _bt->shapeGraveyard.push_back(std::move(oldDirect));
}

// Shapes of the solids, in the body's frame of reference (its object, unscaled); a solid whose
// scale or kind changed is built anew.
void PhysicsWorld::buildSolids(Rigidbody& b, std::vector<BodyPart>& parts) {
  // Leaves out triggers and solids without a shape, so `parts` may end up empty or shorter than
  // the attached list.
  auto& s = *b._state;
  s.solids.clear();
  for (Collider* c : s.attached) {
    auto& cs = *c->_state;
    cs.childIndex = -1;
    if (cs.appliedTrigger) continue;
    vec3 scale = c->transform().lossyScale();
    cs.relPose = relativePose(*c, b);
    cs.seenVersion = c->transform().version();
    bool needConvex = !b._isKinematic;
    // A concave shape built while the body was kinematic is replaced once the body is dynamic,
    // because Bullet does not simulate moving concave meshes. The opposite change does not by
    // itself cause a rebuild.
    if (cs.shapeDirty || !cs.built || scale != cs.builtScale || (needConvex && cs.built->concave)) {
      // The body's present compound may still point at this shape, so it lives on until the end of
      // the sync.
      if (cs.built) _bt->graveyard.push_back(std::move(cs.built));
      cs.builtScale = scale;
      cs.zeroScale = zeroScale(scale);
      // For a zero scale `built` stays empty, and the collider is skipped below instead of giving
      // a degenerate shape.
      if (!cs.zeroScale) cs.built = c->build(scale, needConvex);
      cs.shapeDirty = false;
    }
    if (!cs.built || !cs.built->shape) continue;
    // relPose places the collider's object in the body's frame, and offset places the shape within
    // that object.
    parts.push_back({c, cs.relPose * cs.built->offset});
  }
}

// Centre of mass and principal inertia at uniform density; the body's frame sits on the centre
// of mass along the principal axes.
void PhysicsWorld::computeMassProperties(Rigidbody& b, const std::vector<BodyPart>& parts) {
  // Volumes and centroids are summed first, since the inertia below is taken about the finished
  // centre of mass. Volumes 1 and 3 with centroids at x = 0 and x = 4 give (0 + 12) / 4 = 3.
  auto& s = *b._state;
  double vol = 0;
  btVector3 cen(0, 0, 0);
  for (auto& p : parts) {
    auto& bs = *p.c->_state->built;
    vol += bs.volume;
    cen += (p.c->_state->relPose * bs.centroid) * bs.volume;
  }
  // A centre set by hand replaces the computed one, and the inertia is then taken about that
  // point. Without volume the computed centre is the object's origin.
  btVector3 com = b._autoCenterOfMass ? (vol > 0 ? cen / btScalar(vol) : btVector3(0, 0, 0)) : bt(b._centerOfMass);
  btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (vol > 0) {
    float density = b._mass / float(vol);
    for (auto& p : parts) {
      auto& bs = *p.c->_state->built;
      btMatrix3x3 r(p.c->_state->relPose.getRotation());
      // Turns the shape's own inertia tensor into the body's axes.
      btMatrix3x3 ii = r * bs.inertia * r.transpose();
      btVector3 d = p.c->_state->relPose * bs.centroid - com;
      // Parallel axis term for a centroid at distance d from the centre of mass. For d = (2, 0, 0)
      // it is diag(0, 4, 4), added per unit of mass: nothing about x and 4 about y and z.
      btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                        d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                        d.dot(d) - d.z() * d.z());
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inertia[i][j] += density * (ii[i][j] + bs.volume * shift[i][j]);
    }
  }
  btMatrix3x3 axes = btMatrix3x3::getIdentity();
  // Used when there is no volume to compute from, so that a body without solids still has a finite
  // inertia.
  btVector3 principal(b._mass, b._mass, b._mass);
  if (vol > 0) {
    btMatrix3x3 d = inertia;
    d.diagonalize(axes, 1e-9f, 32);
    principal = {d[0][0], d[1][1], d[2][2]};
    // Bullet reads a zero moment as infinite, which would stop the body from turning about that
    // axis, and rounding could even leave a negative one. Moments (5, 5, 0) become (5, 5,
    // 0.000005); the 1e-12 keeps the floor positive when they are all zero.
    float floor = 1e-6f * std::max({principal.x(), principal.y(), principal.z(), 1e-12f});
    for (int i = 0; i < 3; ++i) principal[i] = std::max(principal[i], floor);
    // Diagonalising may leave a mirrored set of axes, which is no rotation. Negating the first
    // column makes it right-handed; the moments do not change, since an axis and its opposite have
    // the same one.
    if (axes.determinant() < 0) axes.setValue(-axes[0][0], axes[0][1], axes[0][2], -axes[1][0], axes[1][1],
                                               axes[1][2], -axes[2][0], axes[2][1], axes[2][2]);
  }
  s.comFrame = btTransform(axes, com);
  s.localInertia = principal;
}

// The collision shape: a lone shape that already sits on the centre of mass is used as it is,
// a lone hull is rebuilt around it, anything else becomes a compound. Fills the body's solids
// in child order; the shapes it replaces are the caller's to retire.
btCollisionShape* PhysicsWorld::buildBodyShape(Rigidbody& b, const std::vector<BodyPart>& parts) {
  // A body without solids gets the empty shape, so it can still move under forces and gravity
  // without touching anything.
  auto& s = *b._state;
  btCollisionShape* shape = &s.empty;
  btTransform inv = s.comFrame.inverse();
  if (parts.size() == 1) {
    auto& bs = *parts[0].c->_state->built;
    btTransform child = inv * parts[0].pose;
    if (nearlyEqual(child, btTransform::getIdentity())) {
      shape = bs.shape.get();
    } else if (!bs.hullPoints.empty()) {
      // Uses relPose without the shape's offset, because the hull points are in the collider's
      // object space. Baking the pose into the points avoids a compound around a single child.
      btTransform toBody = inv * parts[0].c->_state->relPose;
      std::vector<btVector3> points;
      points.reserve(bs.hullPoints.size());
      for (auto& p : bs.hullPoints) points.push_back(toBody * p);
      s.direct = makeHullShape(points);
      shape = s.direct.get();
    }
    if (shape != &s.empty) parts[0].c->_state->childIndex = 0;
  }
  if (shape == &s.empty && !parts.empty()) {
    // Above eight children the compound gets a bounding volume tree; below that Bullet simply
    // walks the list.
    s.compound = std::make_unique<btCompoundShape>(parts.size() > 8, int(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
      // The compound does not own its children; they stay with the colliders. Child i must match
      // solids[i], because colliderOf() turns the child index in a contact or ray hit back into a
      // collider.
      s.compound->addChildShape(inv * parts[i].pose, parts[i].c->_state->built->shape.get());
      parts[i].c->_state->childIndex = int(i);
    }
    shape = s.compound.get();
  }
  for (auto& p : parts) s.solids.push_back(p.c);
  return shape;
}

// Applies things in order of dependence: shape, kinematic state and mass, proxy, parameters,
// insertion, pose and finally velocity. Insertion follows the flags and mass because Bullet reads
// them when a body is added.
void PhysicsWorld::syncBody(Rigidbody& b, float tickDt, bool stepping) {
  auto& s = *b._state;
  if (!s.rb || s.shapeDirty) rebuildBody(b);
  btRigidBody& rb = *s.rb;
  const bool kin = b._isKinematic;

  // A body that is not in the world also passes through here, so one that was just rebuilt gets
  // its flags and mass set again.
  if (kin != s.appliedKinematic || !s.inWorld) {
    bool wasKinematic = s.appliedKinematic;
    s.appliedKinematic = kin;
    s.needsReinsert = true;
    s.paramsDirty = true;
    if (kin) {
      rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.setMassProps(0, {0, 0, 0});
      rb.setActivationState(DISABLE_DEACTIVATION);
      rb.setLinearVelocity({0, 0, 0});
      rb.setAngularVelocity({0, 0, 0});
    } else {
      rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.setMassProps(b._mass, s.localInertia);
      // setActivationState() refuses to leave DISABLE_DEACTIVATION, so a body released from
      // kinematic has to be forced out of it or it could not fall asleep.
      rb.forceActivationState(ACTIVE_TAG);
      rb.activate(true);
      // Released from kinematic: at rest unless code gave it a velocity.
      if (wasKinematic && !s.velocityWritten) {
        rb.setLinearVelocity({0, 0, 0});
        rb.setAngularVelocity({0, 0, 0});
      }
    }
    rb.updateInertiaTensor();
  }
  // The layer is used as a matrix row and as a shift count in a 32-bit mask, so it must lie
  // between 0 and 31.
  const int layer = std::clamp(b.gameObject().layer(), 0, 31);
  if (layer != s.proxy.layer || s.proxy.kind != Proxy::Kind::Body || s.proxy.body != &b || s.proxy.dynamic != !kin) {
    s.proxy.kind = Proxy::Kind::Body;
    s.proxy.body = &b;
    s.proxy.serial = s.serial;
    s.proxy.layer = layer;
    s.proxy.dynamic = !kin;
    s.needsReinsert = true;
  }
  // The tick length is compared as well because the damping values hold for one length alone.
  if (s.paramsDirty || s.appliedTickDt != tickDt || s.appliedGravity != b._useGravity) {
    s.paramsDirty = false;
    s.appliedTickDt = tickDt;
    s.appliedGravity = b._useGravity;
    rb.setDamping(bulletDamping(b._drag, tickDt), bulletDamping(b._angularDrag, tickDt));
    rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (b._useGravity) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      // Bullet stores gravity as a force computed from the present mass, so the mass must already
      // be set at this point.
      rb.setGravity(bt(_gravity));
    } else {
      // Adding a body to the world gives it the world's gravity unless this flag is set, so a zero
      // gravity alone would be lost at the next insertion.
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity({0, 0, 0});
    }
    if (b._collisionDetection == CollisionDetection::Continuous) {
      btVector3 lo, hi;
      rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 half = (hi - lo) * 0.5f;
      // The swept sphere is sized by the thinnest half extent so that it fits inside the shape. A
      // box of 1 x 0.4 x 2 has half extents 0.5, 0.2 and 1, so r = 0.2: the sweep starts once a
      // tick's motion exceeds 0.1 and uses a sphere of 0.18. A threshold of 0 turns it off.
      float r = std::max(0.0f, std::min({half.x(), half.y(), half.z()}));
      rb.setCcdMotionThreshold(r * 0.5f);
      rb.setCcdSweptSphereRadius(r * 0.9f);
    } else {
      rb.setCcdMotionThreshold(0);
      rb.setCcdSweptSphereRadius(0);
    }
  }
  if (s.needsReinsert) {
    s.needsReinsert = false;
    if (s.inWorld) extract(&rb, true);
    insert(&rb, s.proxy, true);
    s.inWorld = true;
    if (kin) rb.setActivationState(DISABLE_DEACTIVATION);
  }

  // Pose: code moved the transform, or asked for a move.
  const uint64_t v = b.transform().version();
  const bool moved = v != s.seenVersion;
  const bool move = stepping && (s.movePos || s.moveRot);
  if (moved || move) {
    // A transform changed by code is the base if there is one, otherwise the body's present pose.
    // A queued position or rotation then replaces its own part, so moving the position alone keeps
    // the rotation.
    btTransform target = moved ? objectPose(b.transform()) : rb.getWorldTransform() * s.comFrame.inverse();
    if (move && s.movePos) target.setOrigin(bt(*s.movePos));
    if (move && s.moveRot) target.setRotation(bt(*s.moveRot));
    btTransform bodyT = target * s.comFrame;
    if (kin && s.kinematicLastStep) {
      // Travels there over the step, so Bullet sees its velocity and pushes what it meets.
      rb.setWorldTransform(bodyT);
      if (stepping) {
        // The interpolation pose is where Bullet last saw the body, and its velocity is derived
        // from there. fixedStep() spreads the way from this start to the target over its ticks.
        s.kinStart = rb.getInterpolationWorldTransform();
        s.kinTarget = bodyT;
        s.kinMoving = true;
      }
    } else {
      // Dynamic bodies, and kinematic ones that were not so in the last step, jump. With both
      // poses equal, the jump gives no velocity.
      rb.setWorldTransform(bodyT);
      rb.setInterpolationWorldTransform(bodyT);
    }
    // Without this the broadphase would keep the old box until the next tick, and queries before
    // then could miss the body.
    if (s.inWorld) _bt->world.updateSingleAabb(&rb);
    if (!kin) rb.activate(true);
    s.seenVersion = v;
    // A queued move is not in the object's transform yet, so writeBack() has to copy it there. A
    // pose that came from the transform needs no copy.
    s.writeKinematic = kin && move;
  }
  if (stepping) {
    s.movePos.reset();
    s.moveRot.reset();
    s.kinematicLastStep = kin;
  }

  // Velocity writes that waited for the body.
  if (!kin) {
    // Replacements come first and increments are added on top: a set of 5 followed by a pending
    // change of 2 gives 7. While the body is kinematic these writes stay queued.
    if (s.setVel) rb.setLinearVelocity(bt(*s.setVel));
    if (s.setAngVel) rb.setAngularVelocity(bt(*s.setAngVel));
    if (s.pendingDv != btVector3(0, 0, 0)) rb.setLinearVelocity(rb.getLinearVelocity() + s.pendingDv);
    if (s.pendingDw != btVector3(0, 0, 0)) rb.setAngularVelocity(rb.getAngularVelocity() + s.pendingDw);
    if (s.pendingTorqueImpulse != btVector3(0, 0, 0)) rb.applyTorqueImpulse(s.pendingTorqueImpulse);
    if (s.setVel || s.setAngVel || s.pendingDv != btVector3(0, 0, 0) || s.pendingDw != btVector3(0, 0, 0) ||
        s.pendingTorqueImpulse != btVector3(0, 0, 0))
      rb.activate(true);
    s.setVel.reset();
    s.setAngVel.reset();
    s.pendingDv = s.pendingDw = s.pendingTorqueImpulse = {0, 0, 0};
  }
  if (stepping) s.velocityWritten = false;
}

// Handles static solids and triggers, whether or not they ride on a body; solids of bodies have no
// object of their own.
void PhysicsWorld::syncStandalone(Collider& c) {
  auto& s = *c._state;
  Rigidbody* body = s.attached;  // set only for triggers here
  const vec3 scale = c.transform().lossyScale();
  bool rebuilt = false;
  // An empty `built` is tried again at each sync, except when the scale is zero: then nothing can
  // come of it until the scale changes.
  if (s.shapeDirty || scale != s.builtScale || (!s.built && !s.zeroScale)) {
    s.shapeDirty = false;
    if (s.object && s.inWorld) extract(s.object.get(), false);
    s.inWorld = false;
    if (s.built) _bt->graveyard.push_back(std::move(s.built));
    s.builtScale = scale;
    s.zeroScale = zeroScale(scale);
    // Concave shapes are allowed here because the object is not moved by the solver.
    if (!s.zeroScale) s.built = c.build(scale, false);
    if (s.built && s.built->shape) {
      if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setUserPointer(&s.proxy);
      }
      s.object->setCollisionShape(s.built->shape.get());
      int flags = btCollisionObject::CF_STATIC_OBJECT;
      // The trigger still gets contacts, which scanContacts() reads, but the solver does not push
      // on them.
      if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      if (s.built->concave) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
      s.object->setCollisionFlags(flags);
      s.object->setFriction(c._friction);
      s.object->setRestitution(c._bounciness);
    }
    rebuilt = true;
  }
  // Without a shape the object leaves the world, while the rest of its state stays for a later
  // sync in which it has one.
  if (!s.built || !s.built->shape) {
    if (s.object && s.inWorld) extract(s.object.get(), false);
    s.inWorld = false;
    return;
  }
  const int layer = std::clamp(c.gameObject().layer(), 0, 31);
  const bool dynamic = body && !body->_isKinematic;
  const auto kind = c.isTrigger() ? Proxy::Kind::Trigger : Proxy::Kind::Static;
  if (s.proxy.layer != layer || s.proxy.body != body || s.proxy.dynamic != dynamic || s.proxy.kind != kind ||
      s.proxy.collider != &c) {
    s.proxy.kind = kind;
    s.proxy.body = body;
    s.proxy.collider = &c;
    s.proxy.serial = s.serial;
    s.proxy.layer = layer;
    s.proxy.dynamic = dynamic;
    s.proxy.trigger = c.isTrigger();
    s.needsReinsert = true;
  }
  const uint64_t v = c.transform().version();
  // A trigger on a body is placed at every sync, because the body can move in Bullet without this
  // collider's version changing. relPose is worked out again just when the shape or the transform
  // changed.
  if (rebuilt || v != s.seenVersion || body) {
    if (body && (rebuilt || v != s.seenVersion)) s.relPose = relativePose(c, *body);
    btTransform pose = body ? body->_state->rb->getWorldTransform() * body->_state->comFrame.inverse() * s.relPose
                            : objectPose(c.transform());
    s.object->setWorldTransform(pose * s.built->offset);
    s.seenVersion = v;
    if (s.inWorld) _bt->world.updateSingleAabb(s.object.get());
    // Marks the object as placed since the last step, so nearCallback() does not play back
    // contacts recorded at its old pose. fixedStep() clears the mark after its ticks.
    if (!body) s.poseFresh = true;
  }
  if (s.needsReinsert || !s.inWorld) {
    s.needsReinsert = false;
    if (s.inWorld) extract(s.object.get(), false);
    insert(s.object.get(), s.proxy, false);
    s.inWorld = true;
    s.poseFresh = true;
  }
}

// Triggers riding on bodies sit where their body is at the start of each tick, which is where
// Bullet tests the body itself.
void PhysicsWorld::updateFollowers() {
  for (Rigidbody* b : _bodies) {
    auto& s = *b->_state;
    if (!s.rb || !s.inWorld) continue;
    // Kept from before the solver runs: scanContacts() needs the speed at which things met, and
    // after the tick the collision response has already changed it.
    s.preVel = s.rb->getLinearVelocity();
    s.preAngVel = s.rb->getAngularVelocity();
    // The solids are a subset of the attached colliders, so equal counts mean there is no trigger
    // to move.
    if (s.attached.size() == s.solids.size()) continue;
    btTransform objPose = s.rb->getWorldTransform() * s.comFrame.inverse();
    for (Collider* c : s.attached) {
      auto& cs = *c->_state;
      if (!cs.appliedTrigger || !cs.object || !cs.inWorld || !cs.built) continue;
      cs.object->setWorldTransform(objPose * cs.relPose * cs.built->offset);
    }
  }
}

void PhysicsWorld::afterTick(float) {
  for (Rigidbody* b : _bodies) {
    auto& s = *b->_state;
    if (!s.rb || !s.inWorld || s.appliedKinematic) continue;
    btVector3 w = s.rb->getAngularVelocity();
    float lim = b->maxAngularVelocity();
    // Shortens the spin without turning its axis. With a limit of 25, (0, 30, 40) has length 50
    // and becomes (0, 15, 20). The squared comparison saves the square root for bodies within the
    // limit.
    if (w.length2() > lim * lim) s.rb->setAngularVelocity(w * (lim / w.length()));
  }
  scanContacts();
  pruneResting();
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(float dt) {
  // Written this way round so that a NaN is refused along with zero and negative values.
  if (!(dt > 0)) return;
  _unloading = nullptr;
  const int n = _subSteps;
  const float h = dt / float(n);
  sync(h, true);
  _step.clear();
  for (int i = 0; i < n; ++i) {
    for (Rigidbody* b : _bodies) {
      auto& s = *b->_state;
      if (!s.rb || !s.inWorld) continue;
      if (s.kinMoving) {
        if (i == n - 1) {
          s.rb->setWorldTransform(s.kinTarget);
        } else {
          // With four ticks the body stands at 1/4, 1/2 and 3/4 of the way, and the last tick
          // takes the exact target, free of interpolation error. Bullet thus sees a steady
          // velocity throughout the step.
          float t = float(i + 1) / float(n);
          btTransform mid(s.kinStart.getRotation().slerp(s.kinTarget.getRotation(), t),
                          s.kinStart.getOrigin().lerp(s.kinTarget.getOrigin(), t));
          s.rb->setWorldTransform(mid);
        }
      } else if (!s.appliedKinematic && (s.force != btVector3(0, 0, 0) || s.torque != btVector3(0, 0, 0))) {
        // Bullet clears applied forces at the end of stepSimulation(), so they are given again for
        // each tick; the stored values are reset after the last one.
        s.rb->applyCentralForce(s.force);
        s.rb->applyTorque(s.torque);
        s.rb->activate();
      }
    }
    // Zero as the second argument makes Bullet run exactly one tick of length h instead of keeping
    // its own time accumulator.
    _bt->world.stepSimulation(h, 0, h);
  }
  for (Rigidbody* b : _bodies) {
    auto& s = *b->_state;
    s.force = s.torque = {0, 0, 0};
    s.kinMoving = false;
  }
  for (Collider* c : _colliders) c->_state->poseFresh = false;
  // Transforms are written before the hooks run, so component code sees where the objects are
  // after the step.
  writeBack();
  dispatch();
}

void PhysicsWorld::writeBack() {
  for (Rigidbody* b : _bodies) {
    auto& s = *b->_state;
    if (!s.rb || !s.inWorld) continue;
    // A sleeping body has not moved, so its transform is left alone and its version does not
    // change. A kinematic body is written just after a queued move.
    if (s.appliedKinematic ? !s.writeKinematic : !s.rb->isActive()) continue;
    s.writeKinematic = false;
    btTransform t = s.rb->getWorldTransform() * s.comFrame.inverse();
    btQuaternion q = t.getRotation().normalized();
    b->transform().setPositionAndRotation(glmv(t.getOrigin()), glmq(q));
    // Records the version made by this very write; otherwise the next sync would take it for a
    // move by code and wake the body.
    s.seenVersion = b->transform().version();
    // Moving the body also changes the versions of the colliders below it. Their poses relative to
    // it are the same, so they are marked as seen and not worked out again.
    for (Collider* c : s.attached) c->_state->seenVersion = c->transform().version();
  }
}

// ---- resting pairs --------------------------------------------------------------------------

// Bullet redoes every pair of a sleeping body and a static object on every tick (static objects
// count as awake), and a resting rack would spend most of a match on its pins' hulls against
// the lane. While neither object moves, redoing such a pair is a function of its contacts alone:
// once its contacts come round to what they were a few redos before, they go on round that same
// cycle. From then on the cycle is played back instead of redone, exactly as the redo would have
// left them, until either object moves (the body wakes, the static object is placed or comes in).
// Pairs of several manifolds (compound shapes, with caches of their own) are always redone.
namespace {

constexpr int kTracked = 1;  // the pair's mark, in its spare field: its entry in _resting is its own

// The comparison is bytewise, cached impulses included, because playback is right only if the next
// redo would start from exactly the same data. A false mismatch costs no more than another redo.
bool sameContacts(const RestingPair::Contacts& a, const RestingPair::Contacts& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    btManifoldPoint p = a.points[i];
    p.m_lifeTime = b.points[i].m_lifeTime;  // counts redos; nothing reads it
    if (std::memcmp(static_cast<const void*>(&p), static_cast<const void*>(&b.points[i]), sizeof p)) return false;
  }
  return true;
}

RestingPair::Contacts contactsOf(const btPersistentManifold& m) {
  RestingPair::Contacts c;
  c.count = m.getNumContacts();
  for (int i = 0; i < c.count; ++i) c.points[i] = m.getContactPoint(i);
  return c;
}

}  // namespace

// Bullet calls this for each overlapping pair in a tick. It is a static function because Bullet
// takes a plain pointer, so the world is reached through the body's state.
void PhysicsWorld::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  auto* p0 = static_cast<const Proxy*>(o0->getUserPointer());
  auto* p1 = static_cast<const Proxy*>(o1->getUserPointer());
  const btCollisionObject* bodyObject = o1;
  // Puts the static side in p0 and the body in p1, whichever way Bullet stored the pair.
  if (p0 && p1 && p0->kind == Proxy::Kind::Body && p1->kind != Proxy::Kind::Body) {
    std::swap(p0, p1);
    bodyObject = o0;
  }
  // Playback needs an algorithm from an earlier redo, a static object not placed since the last
  // step, and a sleeping body in a world that allows it. If one of these fails, the pair goes to
  // Bullet.
  const bool resting = pair.m_algorithm && p0 && p1 && p0->kind != Proxy::Kind::Body && !p0->body &&
                       p0->collider && !p0->collider->_state->poseFresh && p1->kind == Proxy::Kind::Body &&
                       p1->body && p1->body->_state->world && p1->body->_state->world->_replayResting &&
                       bodyObject->getActivationState() == ISLAND_SLEEPING;
  btManifoldArray manifolds;
  if (resting) pair.m_algorithm->getAllContactManifolds(manifolds);
  if (!resting || manifolds.size() != 1) {
    // An ordinary redo breaks the recorded sequence, so the mark is cleared and a later rest
    // starts with an empty history.
    pair.m_internalTmpValue = 0;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
    return;
  }
  PhysicsWorld& w = *p1->body->_state->world;
  RestingPair& r = w._resting[pair.m_algorithm];
  // The map is keyed by the algorithm's address, which can be used again for another pair. The
  // mark lives in the pair itself, so a missing mark shows that the entry found is stale or new.
  if (pair.m_internalTmpValue != kTracked) {
    r = RestingPair{};
    pair.m_internalTmpValue = kTracked;
  }
  r.seen = w._tick;
  btPersistentManifold& m = *manifolds[0];
  if (r.period) {
    // Steps to the next recorded state and wraps around: with a period of 3, phase 2 is followed
    // by 0.
    r.phase = (r.phase + 1) % r.period;
    const RestingPair::Contacts& next = r.history[size_t(r.phase)];
    m.setNumContacts(next.count);
    for (int i = 0; i < next.count; ++i) m.getContactPoint(i) = next.points[i];
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
  RestingPair::Contacts now = contactsOf(m);
  const int n = int(r.history.size());
  // Looks back from the newest state, so the shortest cycle is found first. With history A, B, C
  // and now B, p = 1 compares C and fails, and p = 2 finds B. The history is cut to B, C and then
  // becomes C, B with period 2.
  for (int p = 1; p <= n; ++p)
    if (sameContacts(r.history[size_t(n - p)], now)) {
      // The cycle from that redo to this one, played on from where it stands.
      r.history.erase(r.history.begin(), r.history.begin() + (n - p));
      r.history.erase(r.history.begin());
      r.history.push_back(now);
      r.period = p;
      // Points at the state just pushed, which is what the manifold holds now; the next visit
      // wraps to the first entry, C in the example above.
      r.phase = p - 1;
      return;
    }
  // Drops the oldest state to make room. A cycle longer than this limit is not detected, and such
  // a pair goes on being redone.
  if (n == RestingPair::kLongestCycle) r.history.erase(r.history.begin());
  r.history.push_back(now);
}

// Entries of pairs no longer visited go now and then.
void PhysicsWorld::pruneResting() {
  if (_tick % 256) return;
  // scanContacts() has already raised _tick, so a pair visited in this tick carries _tick - 1. At
  // tick 256 an entry seen at 255 stays and one seen at 254 goes.
  std::erase_if(_resting, [&](const auto& e) { return e.second.seen + 1 < _tick; });
}

// ---- contacts -------------------------------------------------------------------------------

Collider* PhysicsWorld::colliderOf(const Proxy& p, int childIndex) const {
  // The index names a compound child and matches the order of `solids`. For a single shape it has
  // another meaning, such as a triangle, so the first solid is returned whatever the index is.
  if (p.kind != Proxy::Kind::Body) return p.collider;
  auto& s = *p.body->_state;
  if (s.solids.empty()) return nullptr;
  if (s.compound && childIndex >= 0 && childIndex < int(s.solids.size())) return s.solids[childIndex];
  return s.solids[0];
}

void PhysicsWorld::scanContacts() {
  ++_tick;
  btDispatcher& d = _bt->dispatcher;
  // Velocity of a body's point from the values saved before the tick: linear velocity plus spin
  // crossed with the arm from the centre of mass. Objects without a body count as still.
  auto pointVel = [](const Proxy& p, const btVector3& at) {
    if (!p.body || !p.body->_state->rb) return btVector3(0, 0, 0);
    auto& s = *p.body->_state;
    return s.preVel + s.preAngVel.cross(at - s.rb->getCenterOfMassPosition());
  };
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (!n) continue;
    auto* p0 = static_cast<const Proxy*>(m->getBody0()->getUserPointer());
    auto* p1 = static_cast<const Proxy*>(m->getBody1()->getUserPointer());
    if (!p0 || !p1) continue;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (!(pt.getDistance() <= kTouchDistance || pt.getAppliedImpulse() > 0)) continue;
      Collider* c0 = colliderOf(*p0, pt.m_index0);
      Collider* c1 = colliderOf(*p1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Ordering by serial gives a pair the same key whichever way round Bullet reports it.
      const bool flip = c0->_state->serial > c1->_state->serial;
      Collider* a = flip ? c1 : c0;
      Collider* b = flip ? c0 : c1;
      auto [it, fresh] = _step.try_emplace(PairKey{a->_state->serial, b->_state->serial});
      Touch& t = it->second;
      if (fresh) {
        t.a = a;
        t.b = b;
        t.trigger = p0->trigger || p1->trigger;
        btVector3 at = pt.getPositionWorldOnB();
        t.point = glmv(at);
        btVector3 nrm = pt.m_normalWorldOnB;  // from body 1 towards body 0
        // After the flip the normal points from b towards a, and the velocity below is that of b
        // relative to a. deliver() and exitPairsOf() rely on this when they change signs for the
        // other side.
        t.normal = glmv(flip ? -nrm : nrm);
        btVector3 rel = pointVel(*p1, at) - pointVel(*p0, at);  // body 1 relative to body 0
        t.relVel = glmv(flip ? -rel : rel);
      }
      // The count starts again in each tick while the impulse adds up over the whole step. A pair
      // with 4 points in the first tick and 3 in the second ends with a count of 3 and the
      // impulses of all 7.
      if (t.tick != _tick) {
        t.tick = _tick;
        t.count = 0;
      }
      ++t.count;
      t.impulse += pt.getAppliedImpulse();
    }
  }
}

void PhysicsWorld::dispatch() {
  struct Ev {
    Touch t;
    EventKind kind;
  };
  // Events are copied out before any hook runs, since a hook may remove colliders and thereby
  // change the maps. Exits go first, then enters, then stays.
  std::vector<Ev> evs;
  for (auto& [k, t] : _touching)
    if (!_step.count(k)) evs.push_back({t, EventKind::Exit});
  for (auto& [k, t] : _step)
    if (!_touching.count(k)) evs.push_back({t, EventKind::Enter});
  for (auto& [k, t] : _step)
    if (_touching.count(k)) evs.push_back({t, EventKind::Stay});
  // Replaced before delivery so that a collider removed by a hook finds its current pairs in
  // exitPairsOf().
  _touching = std::move(_step);
  _step.clear();
  for (auto& e : evs) {
    Collider* a = e.t.a.get();
    Collider* b = e.t.b.get();
    // An earlier hook in this same loop may have destroyed or removed either collider.
    if (!a || !b || a->_state->world != this || b->_state->world != this) continue;
    deliver(e.t, e.kind);
  }
}

namespace {

// The objects that hear about a collider's contacts: its own and its body's.
std::vector<Ref<Component>> receivers(Collider& c) {
  // References are collected up front because a hook may add or destroy components while the list
  // is being walked. A body on the collider's own object is not added again, so its components
  // hear of the contact once.
  std::vector<Ref<Component>> out;
  GameObject* own = &c.gameObject();
  for (auto& comp : own->components()) out.emplace_back(comp.get());
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != own)
    for (auto& comp : rb->gameObject().components()) out.emplace_back(comp.get());
  return out;
}

// Fills the record as `self` sees it, with `other` as the thing it met. The caller must already
// have turned the normal and velocity to suit that side.
Collision describe(Collider& self, Collider& other, const vec3& point, const vec3& normal, const vec3& relVel,
                   float impulse, int count) {
  Collision col;
  col.collider = &other;
  col.rigidbody = other.attachedRigidbody();
  col.gameObject = &other.gameObject();
  col.thisCollider = &self;
  col.name = other.gameObject().name();
  col.layer = other.gameObject().layer();
  col.tag = other.gameObject().tag();
  col.point = point;
  col.normal = normal;
  col.relativeVelocity = relVel;
  col.impulse = impulse;
  col.contactCount = count;
  return col;
}

}  // namespace

// Tells one side of a pair; `alive` is checked before every hook, since a hook may destroy
// either collider.
template <class Alive>
static void tellSide(Collider& self, Collider& other, bool trigger, int kind, const Collision* col, Alive alive) {
  for (auto& r : receivers(self)) {
    if (!alive()) return;
    Component* comp = r.get();
    // Checked at the moment of the call, since an earlier hook may have disabled or destroyed this
    // component.
    if (!comp || !comp->isActiveAndEnabled()) continue;
    if (trigger) {
      if (kind == 0) comp->onTriggerEnter(other);
      else if (kind == 1) comp->onTriggerStay(other);
      else comp->onTriggerExit(other);
    } else {
      if (kind == 0) comp->onCollisionEnter(*col);
      else if (kind == 1) comp->onCollisionStay(*col);
      else comp->onCollisionExit(*col);
    }
  }
}

void PhysicsWorld::deliver(const Touch& t, EventKind kind) {
  const int k = kind == EventKind::Enter ? 0 : kind == EventKind::Stay ? 1 : 2;
  auto alive = [&] {
    return t.a.get() && t.b.get() && t.a->_state->world == this && t.b->_state->world == this;
  };
  Collider& a = *t.a.get();
  Collider& b = *t.b.get();
  Collision ca, cb;
  if (!t.trigger) {
    ca = describe(a, b, t.point, t.normal, t.relVel, t.impulse, t.count);
    // b sees the contact the other way round, so its normal and velocity are negated; impulse and
    // count are the same for both sides.
    cb = describe(b, a, t.point, -t.normal, -t.relVel, t.impulse, t.count);
  }
  tellSide(a, b, t.trigger, k, &ca, alive);
  if (alive()) tellSide(b, a, t.trigger, k, &cb, alive);
}

// Tells the partners of a collider that is leaving; the collider itself gets no hook. remove() has
// already taken it out of the world.
void PhysicsWorld::exitPairsOf(Collider& c) {
  const uint64_t serial = c._state->serial;
  // The pairs leave _touching before any hook runs, so a hook that removes another collider cannot
  // disturb the loop and dispatch() does not report the exit a second time.
  std::vector<Touch> gone;
  for (auto it = _touching.begin(); it != _touching.end();) {
    if (it->first.a == serial || it->first.b == serial) {
      gone.push_back(it->second);
      it = _touching.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& t : gone) {
    Ref<Collider> other = t.a.get() == &c ? t.b : t.a;
    Collider* o = other.get();
    if (!o || o->_state->world != this) continue;
    // While a scene unloads, its colliders are not told about one another; partners in other
    // scenes still are.
    if (_unloading && o->gameObject().scene() == _unloading) continue;
    Collision col;
    const bool cIsA = t.a.get() == &c;
    // The normal is stored as pointing from b towards a. If the leaving collider was a, the
    // listener is b and the signs are turned. Impulse and count are zero, as nothing touches any
    // more.
    if (!t.trigger)
      col = describe(*o, c, t.point, cIsA ? -t.normal : t.normal, cIsA ? -t.relVel : t.relVel, 0, 0);
    Ref<Collider> self(&c);
    tellSide(*o, c, t.trigger, 2, &col, [&] { return other.get() && self.get() && o->_state->world == this; });
  }
}

// ---- queries --------------------------------------------------------------------------------

namespace {

// Bit `layer` of the mask must be set: mask 4 accepts layer 2 alone. Objects without a proxy
// cannot be traced to a collider and are refused, unlike in the broadphase filter, which lets them
// collide.
bool passes(const btCollisionObject* o, uint32_t mask, bool triggers) {
  auto* p = static_cast<const Proxy*>(o->getUserPointer());
  if (!p) return false;
  if (p->trigger && !triggers) return false;
  return (mask >> p->layer) & 1u;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const vec3& origin, const vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
  float len = glm::length(direction);
  // Refuses a zero direction and a NaN or non-positive distance before anything is divided or
  // synced.
  if (!(len > 0) || !(maxDistance > 0)) return std::nullopt;
  syncTransforms();
  vec3 dir = direction / len;
  // Bullet needs a finite end point, so an unlimited ray becomes one of a million units.
  float dist = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  btVector3 from = bt(origin), to = bt(origin + dir * dist);
  struct Cb : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    uint32_t mask = 0;
    bool triggers = false;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* p) const override {
      return passes(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      // Bullet reports a hit only if it is no farther than the best so far, so the index kept last
      // belongs to the final hit. For a compound it is the child's number, which colliderOf()
      // needs.
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  } cb(from, to);
  cb.mask = layerMask;
  cb.triggers = hitTriggers;
  _bt->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  auto* p = static_cast<const Proxy*>(cb.m_collisionObject->getUserPointer());
  RaycastHit hit;
  hit.collider = colliderOf(*p, cb.child);
  if (!hit.collider) return std::nullopt;
  hit.rigidbody = hit.collider->attachedRigidbody();
  hit.point = glmv(cb.m_hitPointWorld);
  hit.normal = glmv(cb.m_hitNormalWorld.normalized());
  // The fraction is relative to the length of the ray: 0.25 of a 40-unit ray is a distance of 10.
  hit.distance = cb.m_closestHitFraction * dist;
  return hit;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const vec3& centre, float radius, uint32_t layerMask,
                                                   bool hitTriggers) {
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  syncTransforms();
  btSphereShape sphere(radius);
  // The probe exists just for this test and is not added to the world.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(centre)));
  struct Cb : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* self = nullptr;
    const btCollisionObject* probe = nullptr;
    uint32_t mask = 0;
    bool triggers = false;
    std::vector<Collider*>* out = nullptr;
    bool needsCollision(btBroadphaseProxy* p) const override {
      return passes(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      // Bullet also reports points that are merely close, so the limit used for contacts applies
      // here too. The return value has no effect on which contacts follow.
      if (cp.getDistance() > kTouchDistance) return 0;
      // The probe may come as either side of the contact; the collider and its child index are
      // taken from the other one.
      bool first = w0->getCollisionObject() == probe;
      const btCollisionObject* o = first ? w1->getCollisionObject() : w0->getCollisionObject();
      auto* p = static_cast<const Proxy*>(o->getUserPointer());
      if (!p) return 0;
      if (Collider* c = self->colliderOf(*p, first ? i1 : i0)) out->push_back(c);
      return 0;
    }
  } cb;
  cb.self = this;
  cb.probe = &probe;
  cb.mask = layerMask;
  cb.triggers = hitTriggers;
  cb.out = &out;
  _bt->world.contactTest(&probe, cb);
  // One collider may add several contact points. Sorting by serial puts its entries side by side,
  // which unique() requires, and makes the result's order repeatable.
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->_state->serial < b->_state->serial; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace eng
