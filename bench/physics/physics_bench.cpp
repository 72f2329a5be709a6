// One physics step with a ball and a full rack (eleven bodies, lane, gutters, kickbacks), through
// the engine and through a bare Bullet world holding the same bodies; the ratio is what the
// engine's layer costs (transform sync, layers, contact scan and hooks).
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "tests/engine/physics/lane_scale.h"
#include "tests/engine/physics/rack.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kStepsPerThrow = 8 * 50;  // roll down the lane, hit, settle
constexpr float kAimX = 0.376f;         // the pocket

struct EngineRack {
  std::unique_ptr<eng::Engine> engine;
  test::Rack rack;
  eng::PhysicsWorld* physics = nullptr;
  EngineRack() {
    eng::EngineConfig cfg;
    cfg.resourceRoots = {BOWL_DATA_DIR};
    cfg.dataDir = std::filesystem::temp_directory_path();
    cfg.clock = std::make_unique<eng::ManualClock>();
    engine = std::make_unique<eng::Engine>(std::move(cfg));
    rack = test::buildRack(*engine);
    physics = &engine->service<eng::PhysicsWorld>();
    physics->fixedStep(kStep);
    test::throwBall(rack, kAimX);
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

  // What the engine's world has from the game's data and works out itself.
  struct Settings {
    float pinCentreOfMass;
    eng::vec3 gravity;
    int subSteps;
  };

  explicit BareRack(const Settings& engine) : subSteps(engine.subSteps) {
    const float pinCentreOfMass = engine.pinCentreOfMass;
    world.setGravity({engine.gravity.x, engine.gravity.y, engine.gravity.z});
    const float len = lane::kLaneLength + 3, zMid = lane::kLaneLength / 2 - 1.5f;
    addBox({0, -0.25f, zMid}, {lane::kLaneWidth, 0.5f, len}, 0.4f, 0.2f);
    const float gx = lane::kLaneWidth / 2 + lane::kGutterWidth / 2;
    for (float side : {-1.0f, 1.0f}) {
      addBox({side * gx, -lane::kGutterDepth - 0.25f, zMid}, {lane::kGutterWidth, 0.5f, len}, 0.4f, 0.1f);
      const float kz0 = lane::kHeadPinZ - 3, kz1 = lane::kLaneLength + 2;
      addBox({side * (gx + lane::kGutterWidth / 2 + 0.25f), lane::kKickbackHeight / 2, (kz0 + kz1) / 2},
             {0.5f, lane::kKickbackHeight, kz1 - kz0}, 0.3f, 0.4f);
    }
    addBox({0, -3, lane::kLaneLength + 10}, {20, 0.5f, 20}, 0.6f, 0);
    const auto pts = test::pinHullPoints();
    for (auto& spot : lane::kPinSpots) {
      auto* hull = new btConvexHullShape();
      for (auto& p : pts) hull->addPoint({p.x, p.y - pinCentreOfMass, p.z}, false);
      hull->recalcLocalAabb();
      hull->optimizeConvexHull();
      hull->setMargin(eng::PhysicsWorld::kConvexMargin);
      hull->initializePolyhedralFeatures();
      addBody(hull, lane::kPinMass, {spot.x, pinCentreOfMass, spot.z}, 0.5f, 0.7f);
    }
    btRigidBody* ball =
        addBody(new btSphereShape(lane::kBallRadius), lane::kBallMass, {kAimX, lane::kBallRadius, 0}, 0.5f, 0.8f);
    ball->setCcdMotionThreshold(lane::kBallRadius * 0.5f);
    ball->setCcdSweptSphereRadius(lane::kBallRadius * 0.9f);
    ball->setLinearVelocity({0, 0, lane::kThrowSpeed});
  }
  void step() {
    const float tick = kStep / float(subSteps);
    for (int i = 0; i < subSteps; ++i) world.stepSimulation(tick, 0, tick);
  }
};

const BareRack::Settings& engineSettings() {
  static const BareRack::Settings s = [] {
    EngineRack r;
    return BareRack::Settings{r.rack.pins[0]->getComponent<eng::Rigidbody>()->centerOfMass().y,
                              r.physics->gravity(), r.physics->subSteps()};
  }();
  return s;
}

struct BareRackDefault : BareRack {
  BareRackDefault() : BareRack(engineSettings()) {}
};

// Items are steps; the world is built anew, untimed, for every throw.
template <class Rack> void throwSteps(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rack = std::make_unique<Rack>();
    state.ResumeTiming();
    for (int i = 0; i < kStepsPerThrow; ++i) rack->step();
    state.PauseTiming();
    rack.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kStepsPerThrow);
}

void BM_RackThrowStep_Engine(benchmark::State& state) { throwSteps<EngineRack>(state); }
void BM_RackThrowStep_BareBullet(benchmark::State& state) { throwSteps<BareRackDefault>(state); }

// Both in one loop, so that the ratio compares runs made under the same machine load.
void BM_RackThrowStep_LayerCostRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double ours = 0, bare = 0;
  for (auto _ : state) {
    EngineRack a;
    auto t0 = Clock::now();
    for (int i = 0; i < kStepsPerThrow; ++i) a.step();
    auto t1 = Clock::now();
    BareRackDefault b;
    auto t2 = Clock::now();
    for (int i = 0; i < kStepsPerThrow; ++i) b.step();
    auto t3 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t3 - t2).count();
  }
  const double steps = double(state.iterations()) * kStepsPerThrow;
  state.counters["engine_us_per_step"] = ours / steps * 1e6;
  state.counters["bare_us_per_step"] = bare / steps * 1e6;
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}

BENCHMARK(BM_RackThrowStep_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RackThrowStep_BareBullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RackThrowStep_LayerCostRatio)->Unit(benchmark::kMillisecond);

}  // namespace
