#pragma once
// The rack of play's lane two ways for the benchmarks: through the engine (play's rack builder,
// the game's rack template) and as the same bodies straight in Bullet, copied from the engine's
// world so both start from the same data.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "play/lane/lane.h"
#include "play/lane/rack.h"

#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace bench_rack {


namespace lane = bowl::lane;

constexpr float kStep = 0.02f;
// Roll down the lane to the head pin, then four seconds of hit and settling.
constexpr int kStepsPerThrow = int(lane::kHeadPinZ / lane::kThrowSpeed / kStep) + 4 * 50;
constexpr float kAimX = 0.376f;         // the pocket

struct EngineRack {
  std::unique_ptr<eng::Engine> engine;
  lane::Rack rack;
  eng::PhysicsWorld* physics = nullptr;
  EngineRack() {
    eng::EngineConfig cfg;
    cfg.resourceRoots = {BOWL_DATA_DIR, BOWL_GEN_DIR};  // the pins' sounds are made by the build
    cfg.dataDir = std::filesystem::temp_directory_path();
    cfg.clock = std::make_unique<eng::ManualClock>();
    engine = std::make_unique<eng::Engine>(std::move(cfg));
    rack = lane::buildRack(*engine);
    physics = &engine->service<eng::PhysicsWorld>();
    physics->fixedStep(kStep);
    lane::throwBall(rack, kAimX);
  }
  void step() { physics->fixedStep(kStep); }
};

// The same bodies straight in Bullet: no layer, no transforms, no contact scan.
struct BareRack {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  void addBox(btVector3 centre, btVector3 size, float friction, float restitution) {
    auto* s = new btBoxShape(size * 0.5f);
    s->setMargin(eng::PhysicsWorld::kConvexMargin);
    s->initializePolyhedralFeatures();
    shapes.emplace_back(s);
    auto* o = new btCollisionObject();
    o->setCollisionShape(s);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
    o->setFriction(friction);
    o->setRestitution(restitution);
    objects.emplace_back(o);
    world.addCollisionObject(o);
  }
  btRigidBody* addBody(btCollisionShape* s, float mass, btVector3 pos, float friction, float restitution) {
    shapes.emplace_back(s);
    btVector3 inertia;
    s->calculateLocalInertia(mass, inertia);
    auto* rb = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, s, inertia));
    rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    rb->setFriction(friction);
    rb->setRestitution(restitution);
    rb->setSleepingThresholds(0.3f, 0.5f);
    objects.emplace_back(rb);
    world.addRigidBody(rb);
    return rb;
  }

  int subSteps = 1;
  float linearDamping = 0, angularDamping = 0;

  // What the bare world copies from the engine's: the world's settings (from the game's data),
  // the lane's boxes and the bodies, as play's lane builder made them.
  struct Box {
    eng::vec3 centre, size;
    float friction, restitution;
  };
  struct Body {
    eng::vec3 centre;  // of mass
    float mass, friction, restitution;
  };
  struct Settings {
    eng::vec3 gravity;
    int subSteps;
    std::vector<Box> boxes;
    std::vector<eng::vec3> pinHull;  // about the pin's centre of mass
    std::vector<Body> pins;
    Body ball;
    float ballRadius;
    // Per tick, as the engine hands Bullet the bodies' drags (the rack's bodies keep the default).
    float linearDamping, angularDamping;
  };

  btRigidBody* addBody(btCollisionShape* s, const Body& b, btVector3 pos) {
    btRigidBody* rb = addBody(s, b.mass, pos, b.friction, b.restitution);
    rb->setDamping(linearDamping, angularDamping);
    return rb;
  }

  explicit BareRack(const Settings& engine)
      : subSteps(engine.subSteps), linearDamping(engine.linearDamping), angularDamping(engine.angularDamping) {
    world.setGravity({engine.gravity.x, engine.gravity.y, engine.gravity.z});
    for (auto& b : engine.boxes)
      addBox({b.centre.x, b.centre.y, b.centre.z}, {b.size.x, b.size.y, b.size.z}, b.friction, b.restitution);
    for (auto& pin : engine.pins) {
      auto* hull = new btConvexHullShape();
      for (auto& p : engine.pinHull) hull->addPoint({p.x, p.y, p.z}, false);
      hull->recalcLocalAabb();
      hull->optimizeConvexHull();
      hull->setMargin(eng::PhysicsWorld::kConvexMargin);
      hull->initializePolyhedralFeatures();
      addBody(hull, pin, {pin.centre.x, pin.centre.y, pin.centre.z});
    }
    const float r = engine.ballRadius;
    const Body& b = engine.ball;
    btRigidBody* ball = addBody(new btSphereShape(r), b, {kAimX, r, 0});
    ball->setCcdMotionThreshold(r * 0.5f);
    ball->setCcdSweptSphereRadius(r * 0.9f);
    ball->setLinearVelocity({0, 0, lane::kThrowSpeed});
  }
  void step() {
    const float tick = kStep / float(subSteps);
    for (int i = 0; i < subSteps; ++i) world.stepSimulation(tick, 0, tick);
  }
};

inline const BareRack::Settings& engineSettings() {
  static const BareRack::Settings s = [] {
    EngineRack r;
    BareRack::Settings out{r.physics->gravity(), r.physics->subSteps(), {}, {}, {}, {}, 0, 0, 0};
    for (auto& part : r.rack.lane->children())
      if (auto* c = part->getComponent<eng::BoxCollider>())
        out.boxes.push_back({part->transform().position(), c->size(), c->friction(), c->bounciness()});
    auto body = [](eng::GameObject* o) {
      auto* rb = o->getComponent<eng::Rigidbody>();
      auto* c = o->getComponent<eng::Collider>();
      return BareRack::Body{rb->worldCenterOfMass(), rb->mass(), c->friction(), c->bounciness()};
    };
    // The engine's Bullet body of the head pin: the dynamic one on its centre of mass.
    auto& bt = r.physics->bulletWorld();
    const eng::vec3 headPin = r.rack.pins[0]->getComponent<eng::Rigidbody>()->worldCenterOfMass();
    for (int i = 0; i < bt.getNumCollisionObjects(); ++i)
      if (auto* b = btRigidBody::upcast(bt.getCollisionObjectArray()[i]); b && b->getInvMass() > 0) {
        const btVector3 at = b->getCenterOfMassPosition();
        if (glm::length(eng::vec3(at.x(), at.y(), at.z()) - headPin) > 1e-4f) continue;
        out.linearDamping = b->getLinearDamping();
        out.angularDamping = b->getAngularDamping();
      }
    const eng::vec3 com = r.rack.pins[0]->getComponent<eng::Rigidbody>()->centerOfMass();
    for (auto& p : r.rack.pins[0]->getComponent<eng::MeshCollider>()->mesh()->vertices) out.pinHull.push_back(p - com);
    for (auto* p : r.rack.pins) out.pins.push_back(body(p));
    out.ball = body(r.rack.ball);
    out.ballRadius = r.rack.ball->getComponent<eng::SphereCollider>()->radius();
    return out;
  }();
  return s;
}

struct BareRackDefault : BareRack {
  BareRackDefault() : BareRack(engineSettings()) {}
};

}  // namespace bench_rack
