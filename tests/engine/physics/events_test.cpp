// Trigger and collision hooks, layers and the collision matrix.
#include "engine/physics/collision.h"
#include "tests/engine/physics/physics_fixture.h"

#include <string>
#include <vector>

namespace {

using eng::vec3;
using test::PhysicsTest;

// Writes down every contact hook as "kind:other".
struct Recorder : eng::Component {
  std::vector<std::string> log;
  // Filled by the three collision hooks alone; trigger hooks add to log only. Once a recorder has
  // seen triggers, an index in one vector no longer matches the other.
  std::vector<eng::Collision> collisions;
  void onCollisionEnter(const eng::Collision& c) override { note("enter", c); }
  void onCollisionStay(const eng::Collision& c) override { note("stay", c); }
  void onCollisionExit(const eng::Collision& c) override { note("exit", c); }
  void onTriggerEnter(eng::Collider& c) override { log.push_back("tenter:" + c.gameObject().name()); }
  void onTriggerStay(eng::Collider& c) override { log.push_back("tstay:" + c.gameObject().name()); }
  void onTriggerExit(eng::Collider& c) override { log.push_back("texit:" + c.gameObject().name()); }
  // Keeps a copy of the collision, so a test can read it after the hook has returned.
  void note(const char* kind, const eng::Collision& c) {
    log.push_back(std::string(kind) + ":" + c.name);
    collisions.push_back(c);
  }
  // Compares whole entries, so "enter:Ball" does not count "tenter:Ball".
  int count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
  // An empty log gives an empty string, so a comparison fails cleanly where back() would be
  // undefined.
  std::string last() const { return log.empty() ? "" : log.back(); }
};

// The zone spans -1 to 1 on each axis and the ball has radius 0.5, so z = -5 and z = 5 are well
// clear of it. Gravity is off, which leaves teleport and setActive as the only causes of entering
// or leaving.
TEST_F(PhysicsTest, TriggerEnterStayExitThroughTeleportAndDeactivation) {
  auto* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, "Default");
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  auto* zoneLog = zone->addComponent<Recorder>();
  auto* b = ball("Ball", {0, 0, -5}, 1, false);
  auto* ballLog = b->addComponent<Recorder>();
  steps();
  body(b)->teleport({0, 0, 0});
  steps();
  // Comparing the whole log also proves that the first step, with the ball far away, reported
  // nothing, and that the step of the enter adds no stay.
  EXPECT_EQ(zoneLog->log, std::vector<std::string>{"tenter:Ball"});
  EXPECT_EQ(ballLog->log, std::vector<std::string>{"tenter:Zone"});
  steps();
  EXPECT_EQ(zoneLog->last(), "tstay:Ball");

  body(b)->teleport({0, 0, 5});  // away: the exit comes with the next step
  EXPECT_EQ(zoneLog->count("texit:Ball"), 0);
  steps();
  EXPECT_EQ(zoneLog->last(), "texit:Ball");
  EXPECT_EQ(ballLog->last(), "texit:Zone");

  body(b)->teleport({0, 0, 0});
  steps();
  EXPECT_EQ(zoneLog->last(), "tenter:Ball");
  b->setActive(false);  // leaves the simulation: the zone hears it at once
  EXPECT_EQ(zoneLog->last(), "texit:Ball");
  steps(3);
  // One exit came from the teleport and one from the deactivation; the three steps since then must
  // not add another.
  EXPECT_EQ(zoneLog->count("texit:Ball"), 2);
  EXPECT_EQ(zoneLog->last(), "texit:Ball") << "nothing from a hidden ball";
  b->setActive(true);  // and comes back where it was, at rest
  steps();
  EXPECT_EQ(zoneLog->last(), "tenter:Ball");
  EXPECT_EQ(body(b)->velocity(), vec3(0));
}

// Two cases of destruction: from outside, with the ball resting in a trigger, and from inside a
// collision hook. "Other" starts at x = 3, clear of the zone, which ends at x = 1, so it takes no
// part in the first.
TEST_F(PhysicsTest, DestroyedWhileTouchingGivesAnExitWithALiveCollider) {
  auto* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, "Default");
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  struct Checker : eng::Component {
    std::string exited;
    // Reads the names through the collider during the call, so both the collider and its object
    // must still be alive when the exit is delivered.
    void onTriggerExit(eng::Collider& c) override { exited = c.gameObject().name() + "/" + c.name(); }
  };
  auto* check = zone->addComponent<Checker>();
  auto* b = ball("Ball", {0, 0, 0}, 1, false);
  auto* solid = ball("Other", {3, 0, 0}, 1, false);
  steps();
  ASSERT_TRUE(check->exited.empty());
  e.destroyImmediate(b);
  // No step runs between the destruction and this check: the exit has to arrive within
  // destroyImmediate itself.
  EXPECT_EQ(check->exited, "Ball/Ball");
  // A hook that destroys the other party mid-delivery.
  struct Killer : eng::Component {
    void onCollisionEnter(const eng::Collision& c) override { engine().destroyImmediate(c.gameObject); }
  };
  auto* wall = box("Wall", {5, 0, 0}, {1, 4, 4}, "Default");
  // Killer goes on before Recorder because the test needs its hook to run first; the other way
  // round the recorder would log the enter before the ball is gone.
  wall->addComponent<Killer>();
  auto* wallLog = wall->addComponent<Recorder>();
  // The ball's front is at x = 3.5 and the wall's face at 4.5. At 20 units a second it covers 0.4
  // a step, so it arrives in about three of the ten steps.
  body(solid)->setVelocity({20, 0, 0});
  steps(10);
  // Looks the ball up by name because the pointer in solid is no longer valid after the hook has
  // destroyed it.
  EXPECT_EQ(e.find("Other"), nullptr);
  EXPECT_EQ(wallLog->count("enter:Other"), 0) << "the second hook never sees the destroyed object";
}

TEST_F(PhysicsTest, CollisionTellsBothSidesNameLayerTagPointAndVelocity) {
  auto* floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  floor->setTag("Gutter");
  auto* floorLog = floor->addComponent<Recorder>();
  auto* b = ball("Ball", {0, 3, 0});
  auto* ballLog = b->addComponent<Recorder>();
  // An assert, not an expect: without a recorded enter, front() below would be called on an empty
  // vector.
  ASSERT_TRUE(h.stepUntil([&] { return ballLog->count("enter:Floor") > 0; }, 3, kStep));
  // Refers into a vector that grows with every stay, so it may dangle after the next steps. Every
  // check through c has to come before steps(5).
  const eng::Collision& c = ballLog->collisions.front();
  EXPECT_EQ(c.layer, physics.layer("Ground"));
  EXPECT_EQ(c.tag, "Gutter");
  EXPECT_EQ(c.gameObject, floor);
  // The floor has only a collider, so the ball's side sees no body; the floor's side, further
  // down, sees the ball's.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(&c.thisCollider->gameObject(), b);
  EXPECT_NEAR(c.point.y, 0, 0.05f);
  // The normal points towards the object that receives the hook: up for the ball, down for the
  // floor.
  EXPECT_GT(c.normal.y, 0.99f);
  // The ball's underside falls 2.5 units to the floor's top at y = 0, which gives about sqrt(2 *
  // 9.81 * 2.5) = 7 units a second. The value is the other's velocity minus the receiver's own,
  // hence positive.
  EXPECT_GT(c.relativeVelocity.y, 5) << "the floor comes up at the falling ball";
  EXPECT_GT(c.impulse, 0);
  ASSERT_EQ(floorLog->count("enter:Ball"), 1);
  EXPECT_EQ(floorLog->collisions.front().rigidbody, body(b));
  EXPECT_LT(floorLog->collisions.front().normal.y, -0.99f);
  steps(5);
  EXPECT_EQ(ballLog->last(), "stay:Floor");
  body(b)->teleport({0, 3, 0});
  steps();
  EXPECT_EQ(ballLog->last(), "exit:Floor");
  EXPECT_EQ(floorLog->last(), "exit:Ball");
}

// The body sits on the cart, which has no collider of its own; the only shape is the wheel's. One
// landing must reach a recorder on each of the two objects.
TEST_F(PhysicsTest, ContactsOfAChildColliderReachTheBodysObjectToo) {
  auto* floor = ground();
  (void)floor;
  auto* o = e.createObject("Cart");
  o->transform().setPosition({0, 2, 0});
  o->setLayer(physics.layer("Ball"));
  auto* wheel = e.createObject("Wheel", o);
  wheel->transform().setLocalPosition({0, -0.5f, 0});
  wheel->addComponent<eng::SphereCollider>();
  auto* wheelLog = wheel->addComponent<Recorder>();
  // Added after the wheel's collider, so the body has to take in a child shape that already
  // exists.
  o->addComponent<eng::Rigidbody>();
  auto* cartLog = o->addComponent<Recorder>();
  // The wheel's underside starts at y = 1 and needs about 0.45 s, or 23 steps, to land. The rest
  // of the 60 steps would show a second enter if contact were lost and found again.
  steps(60);
  EXPECT_EQ(wheelLog->count("enter:Ground"), 1);
  EXPECT_EQ(cartLog->count("enter:Ground"), 1);
  // The cart's copy still names the wheel's collider as its own side, which tells a parent which
  // part was touched.
  EXPECT_EQ(&cartLog->collisions.front().thisCollider->gameObject(), wheel);
}

TEST_F(PhysicsTest, LayerPairSwitchedOffStopsCollidingAtTheNextStep) {
  ground();
  auto* b = ball("Ball", {0, 0.5f, 0});
  auto* log = b->addComponent<Recorder>();
  steps(20);
  ASSERT_NEAR(b->transform().position().y, 0.5f, 0.01f);
  const int ballLayer = physics.layer("Ball"), groundLayer = physics.layer("Ground");
  physics.setLayersCollide(ballLayer, groundLayer, false);
  // Asks with the layers in the opposite order to the call above: a pair has no direction.
  EXPECT_FALSE(physics.layersCollide(groundLayer, ballLayer));
  steps();
  EXPECT_EQ(log->last(), "exit:Ground");
  steps(30);
  EXPECT_LT(b->transform().position().y, 0) << "falls through the floor";

  // Moving the object to a layer that still meets the ground: caught again at the next step.
  physics.setLayersCollide(ballLayer, groundLayer, true);
  body(b)->teleport({0, 0.5f, 0});
  b->setLayer(physics.layer("Default"));
  // With Ball against Ground on again and Default against Ground off, a fall here proves that the
  // body follows its new layer and not the one it was created with.
  physics.setLayersCollide(physics.layer("Default"), groundLayer, false);
  steps(30);
  EXPECT_LT(b->transform().position().y, 0);
  body(b)->teleport({0, 0.5f, 0});
  b->setLayer(ballLayer);
  steps(10);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsTest, CollisionMatrixComesFromTheLayerTable) {
  // The game's own table: the ghost ball passes obstacles, the twin passes the balls.
  EXPECT_FALSE(physics.layersCollide(physics.layer("GhostBall"), physics.layer("Obstacle")));
  EXPECT_FALSE(physics.layersCollide(physics.layer("TwinBall"), physics.layer("Ball")));
  EXPECT_TRUE(physics.layersCollide(physics.layer("GhostBall"), physics.layer("Pin")));
  EXPECT_TRUE(physics.layersCollide(physics.layer("Ball"), physics.layer("Ground")));

  // One table: what the engine loads is what the world steps with, names and pairs alike.
  ground();
  auto* b = ball("Ball", {0, 0.5f, 0});
  steps(10);
  ASSERT_NEAR(b->transform().position().y, 0.5f, 0.01f);
  // Layers are numbered by their place in the list: Ground 0, Ball 1, B 2. Of the four ignore
  // entries one is valid, one names an unknown layer, and two, a bare string and a list of one,
  // are not pairs. The bad ones are logged without spoiling the good one.
  e.layers().load(eng::Json::parse(R"({"layers": ["Ground", "Ball", "B"],
      "collisions": {"ignore": [["Ground", "Ball"], ["Ball", "Nowhere"], "Ball", ["B"]]}})"));
  EXPECT_EQ(physics.layer("Ball"), 1);
  EXPECT_FALSE(physics.layersCollide(0, 1));
  EXPECT_TRUE(physics.layersCollide(1, 1));
  EXPECT_TRUE(h.log().contains("unknown layer 'Nowhere'"));
  EXPECT_EQ(h.log().count("is not a pair of layer names"), 2);
  // Objects hold layer numbers, not names, so both are set again to match the new numbering.
  e.find("Ground")->setLayer(0);
  b->setLayer(1);
  steps(30);
  EXPECT_LT(b->transform().position().y, 0) << "the reloaded table lets the ball through the ground";

  // Cleared so that the next check can only match a message from the second load.
  h.log().clear();
  e.layers().load(eng::Json::parse(R"({"collisions": ["Ball", "Pin"]})"));
  EXPECT_TRUE(h.log().contains("\"collisions\" must be"));
  // This pair was ignored by the previous table, so a true here shows that the bad load cleared
  // the old pairs as well.
  EXPECT_TRUE(physics.layersCollide(0, 1)) << "a bad table leaves every pair colliding";
  EXPECT_EQ(physics.layer("Ball"), 1) << "and the names as they were";
}

TEST_F(PhysicsTest, SphereTriggerOnAMovingBodyGrowsAtRunTime) {
  ground();
  auto* pin = box("Pin", {0, 1, 6}, {0.5f, 2, 0.5f}, "Pin");
  auto* b = ball("Ball", {0, 0.5f, 0}, 7);
  // A second sphere beside the solid one that ball() adds; the solid one keeps the ball on the
  // ground.
  auto* power = b->addComponent<eng::SphereCollider>();
  power->setTrigger(true);
  power->setRadius(1);
  auto* log = b->addComponent<Recorder>();
  steps();
  body(b)->setVelocity({0, 0, 2});
  steps(25);  // the ball is at z = 1, its trigger reaches 2
  EXPECT_EQ(log->count("tenter:Pin"), 0);
  // The pin's near face is at z = 5.75, about 4.75 from the ball's centre: inside a radius of 5,
  // outside a radius of 1. Only the radius changes enough to cause the enter and the exit.
  power->setRadius(5);
  steps();
  EXPECT_EQ(log->count("tenter:Pin"), 1);
  power->setRadius(1);
  steps();
  EXPECT_EQ(log->count("texit:Pin"), 1);
  (void)pin;
}

TEST_F(PhysicsTest, ATouchInsideOneStepIsNotMissed) {
  physics.setSubSteps(4);
  auto* slab = box("Slab", {0, 5, 0.425f}, {4, 4, 0.05f}, "Default");
  slab->getComponent<eng::BoxCollider>()->setTrigger(true);
  auto* log = slab->addComponent<Recorder>();
  auto* b = ball("Ball", {0, 5, -1}, 1, false);
  steps();
  body(b)->teleport({0, 5, -1});
  body(b)->setVelocity({0, 0, 140});  // 0.7 a tick: inside the slab for one tick of four
  steps();
  steps();
  // The whole log is compared, so a stay or a repeated enter also fails.
  EXPECT_EQ(log->log, (std::vector<std::string>{"tenter:Ball", "texit:Ball"}));
}

TEST_F(PhysicsTest, FastBallWithContinuousDetectionHitsAThinWall) {
  // Each mode gets a harness of its own, so the second run starts with a fresh world, wall and
  // log. One step of travel, 3 units, far exceeds the 0.5 over which ball and wall can overlap.
  for (auto mode : {eng::CollisionDetection::Discrete, eng::CollisionDetection::Continuous}) {
    test::Harness local;
    auto& w = local.engine().service<eng::PhysicsWorld>();
    auto* wall = local.engine().createObject("Wall");
    wall->transform().setPosition({0, 5, 3});
    wall->addComponent<eng::BoxCollider>()->setSize({10, 10, 0.1f});
    auto* log = wall->addComponent<Recorder>();
    auto* b = local.engine().createObject("Ball");
    b->transform().setPosition({0, 5, 0});
    b->addComponent<eng::SphereCollider>()->setRadius(0.2f);
    auto* rb = b->addComponent<eng::Rigidbody>();
    rb->setUseGravity(false);
    rb->setCollisionDetection(mode);
    local.step(1, kStep);
    rb->setVelocity({0, 0, 150});  // 3 units a step
    local.step(5, kStep);
    (void)w;
    if (mode == eng::CollisionDetection::Continuous) {
      EXPECT_LT(b->transform().position().z, 3) << "stopped by the wall";
      EXPECT_EQ(log->count("enter:Ball"), 1);
    } else {
      EXPECT_GT(b->transform().position().z, 3) << "a discrete ball this fast passes through";
    }
  }
}

}  // namespace
