#pragma once
// Bullet-side state of the physics components; only the physics sources include this.
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <memory>
#include <optional>
#include <vector>

namespace eng::physics_detail {

inline btVector3 bt(const vec3& v) { return {v.x, v.y, v.z}; }
inline vec3 glmv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const quat& q) { return {q.x, q.y, q.z, q.w}; }
inline quat glmq(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform bt(const vec3& p, const quat& q) { return btTransform(bt(q), bt(p)); }

// What a Bullet object stands for; its user pointer.
struct Proxy {
  enum class Kind { Body, Static, Trigger };
  Kind kind = Kind::Static;
  Rigidbody* body = nullptr;      // the body itself, or the body a trigger follows
  Collider* collider = nullptr;   // for static and trigger objects
  uint64_t serial = 0;
  int layer = 0;
  bool dynamic = false;           // a non-kinematic body (or a trigger following one)
  bool trigger = false;
};

// One collider's shape at one scale, with its mass properties per unit density in the
// collider's object space (centre offset included).
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  btTransform offset = btTransform::getIdentity();  // shape placement in object space
  float volume = 0;
  btVector3 centroid{0, 0, 0};
  btMatrix3x3 inertia{0, 0, 0, 0, 0, 0, 0, 0, 0};  // about the centroid
  bool concave = false;
  std::vector<btVector3> hullPoints;  // object space, for a hull
  // Triangle data the mesh shape points into.
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
};

// A hull shape of these points (margin set, face features built for clipping). The features
// are most of a hull's cost, and bodies of one mesh (a rack of pins, shown again at every
// re-rack) ask for the same points again and again: those of recent point sets are copied.
std::unique_ptr<btConvexHullShape> makeHullShape(const std::vector<btVector3>& points);

struct ColliderState {
  uint64_t serial = 0;
  PhysicsWorld* world = nullptr;
  Rigidbody* attached = nullptr;
  bool shapeDirty = true;
  std::unique_ptr<BuiltShape> built;
  vec3 builtScale{1};
  bool zeroScale = false;
  // Static or trigger object of its own (solids of a body live in the body's shape).
  std::unique_ptr<btCollisionObject> object;
  Proxy proxy;
  bool inWorld = false;
  uint64_t seenVersion = 0;
  btTransform relPose = btTransform::getIdentity();  // to the attached body's object, unscaled
  int childIndex = -1;
  bool appliedTrigger = false;
  bool needsReinsert = false;
  // A static object placed, moved or reinserted since the last step: it meets sleeping bodies
  // for that one step (see syncStandalone).
  bool poseFresh = true;
};

// A pair of a sleeping body and a static object (PhysicsWorld::nearCallback): the contacts
// after its last redos, and once they repeat, the cycle they go round.
struct RestingPair {
  static constexpr int kLongestCycle = 4;
  struct Contacts {
    int count = 0;
    btManifoldPoint points[MANIFOLD_CACHE_SIZE];
  };
  std::vector<Contacts> history;  // oldest first; the cycle once `period` is set
  int period = 0, phase = 0;      // phase: where in the cycle the contacts stand
  uint64_t seen = 0;              // the tick it was last visited
};

struct BodyState {
  uint64_t serial = 0;
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> direct;  // a lone hull rebuilt around the centre of mass
  btEmptyShape empty;
  std::vector<Collider*> solids;    // child order of the compound (or the single shape)
  std::vector<Collider*> attached;  // every collider moving with it, triggers included
  btTransform comFrame = btTransform::getIdentity();  // body frame within the object frame
  btVector3 localInertia{1, 1, 1};
  Proxy proxy;
  bool inWorld = false;
  bool shapeDirty = true;
  bool needsReinsert = false;
  bool paramsDirty = true;
  bool appliedKinematic = false;
  bool appliedGravity = true;
  float appliedTickDt = 0;
  uint64_t seenVersion = 0;
  bool kinematicLastStep = false;
  std::optional<vec3> movePos;
  std::optional<quat> moveRot;
  btTransform kinStart, kinTarget;
  bool kinMoving = false;
  bool writeKinematic = false;  // moved by movePosition/moveRotation: the transform follows
  // Accumulated over the coming step (world).
  btVector3 force{0, 0, 0}, torque{0, 0, 0};
  // Velocity writes waiting for the body to exist or to stop being kinematic.
  std::optional<vec3> setVel, setAngVel;
  btVector3 pendingDv{0, 0, 0}, pendingDw{0, 0, 0}, pendingTorqueImpulse{0, 0, 0};
  bool velocityWritten = false;
  // Velocities before the current tick, for contact reports.
  btVector3 preVel{0, 0, 0}, preAngVel{0, 0, 0};
};

// A solid of a body: its collider and the pose of its built shape in the body's object frame.
struct BodyPart {
  Collider* c;
  btTransform pose;
};

struct Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  struct Filter : btOverlapFilterCallback {
    const uint32_t* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;
  // Shapes replaced or left behind since the last sync; Bullet may still point at them until then.
  std::vector<std::unique_ptr<BuiltShape>> graveyard;
  std::vector<std::unique_ptr<btCollisionShape>> shapeGraveyard;
};

}  // namespace eng::physics_detail
