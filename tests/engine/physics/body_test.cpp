// Bodies: forces, explosions, kinematic motion, moves and teleports, sleeping, queries.
#include "tests/engine/physics/physics_fixture.h"

#include <cmath>

namespace {

using eng::vec3;
using test::PhysicsTest;

struct ModeCase {
  eng::ForceMode mode;
  float expectedDv;  // for a push of 10 on a mass of 2 over one 0.02 s step
};
// The same push is given in each mode, and the speed after one step tells the modes apart by
// whether mass and step time count.
class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirOwnRule) {
  auto* b = ball("Ball", {0, 5, 0}, 2, false);
  steps();
  body(b)->addForce({10, 0, 0}, GetParam().mode);
  steps();
  EXPECT_NEAR(body(b)->velocity().x, GetParam().expectedDv, 1e-4f);
  EXPECT_GT(b->transform().position().x, 0);
}
// Worked out for the push of 10: force 10 * 0.02 / 2 = 0.1, acceleration 10 * 0.02 = 0.2, impulse
// 10 / 2 = 5, and velocity change 10 as it is.
INSTANTIATE_TEST_SUITE_P(All, ForceModes,
                         ::testing::Values(ModeCase{eng::ForceMode::Force, 0.1f},
                                           ModeCase{eng::ForceMode::Acceleration, 0.2f},
                                           ModeCase{eng::ForceMode::Impulse, 5},
                                           ModeCase{eng::ForceMode::VelocityChange, 10}));

TEST_F(PhysicsTest, GravityTicksAndSpinLimitComeFromThePhysicsTable) {
  {
    // A second engine lives beside the fixture's for this block only; the rest of the test goes
    // back to the fixture's world.
    test::Harness game;  // the fixture's world runs on the engine's defaults
    auto& world = game.engine().service<eng::PhysicsWorld>();
    auto table = game.engine().resources().readJson("project/physics");
    ASSERT_TRUE(table);
    const auto& g = (*table)["gravity"];
    // The expected values are read from the same table, so tuning the game's physics does not
    // break this test.
    EXPECT_EQ(world.gravity(), vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>()));
    EXPECT_EQ(world.subSteps(), (*table)["subSteps"].get<int>());
    const float spin = (*table)["maxAngularVelocity"].get<float>();
    auto* o = game.engine().createObject("Ball");
    o->addComponent<eng::SphereCollider>();
    auto* rb = o->addComponent<eng::Rigidbody>();
    // Twice the limit is asked for, so the length read back shows the clamp at work. It applies
    // when the velocity is set, without a step.
    rb->setAngularVelocity({0, 0, 2 * spin});
    EXPECT_FLOAT_EQ(glm::length(rb->angularVelocity()), spin) << "a body without a limit of its own";
    // A limit set on the body replaces the one from the table.
    rb->setMaxAngularVelocity(3);
    rb->setAngularVelocity({0, 0, 2 * spin});
    EXPECT_FLOAT_EQ(glm::length(rb->angularVelocity()), 3);
    // The table's name turns up in the log when a field is refused, so its absence means that
    // every field was accepted.
    EXPECT_FALSE(game.log().contains("project/physics"));
  }

  // A bad field keeps its default, named in the log; the good fields beside it still count.
  struct Bad {
    const char* table;
    const char* complaint;
  };
  // The cases cover a table that is no object, a wrong element type, a wrong length, values out of
  // range, a fraction where a whole number is needed, and text in place of a number. Three of them
  // carry a good subSteps of 3 beside the bad field.
  for (const Bad& c : {Bad{R"([0, -9.81, 0])", "expected an object"},
                       Bad{R"({"gravity": [0, "down", 0], "subSteps": 3})", "\"gravity\" must be"},
                       Bad{R"({"gravity": [0, -10], "subSteps": 3})", "\"gravity\" must be"},
                       Bad{R"({"subSteps": 0})", "\"subSteps\" must be"},
                       Bad{R"({"subSteps": 2.5})", "\"subSteps\" must be"},
                       Bad{R"({"subSteps": 1000})", "\"subSteps\" must be"},
                       Bad{R"({"maxAngularVelocity": -1, "subSteps": 3})", "\"maxAngularVelocity\" must be"},
                       Bad{R"({"maxAngularVelocity": "fast"})", "\"maxAngularVelocity\" must be"}}) {
    h.log().clear();
    // All cases load into the same world. Each load must therefore start from the defaults again:
    // the third case sets 3 sub-steps, and the fourth, with a bad 0, has to end at the default and
    // not at the 3 left over.
    physics.loadSettings(eng::Json::parse(c.table), "test/physics");
    EXPECT_TRUE(h.log().contains(c.complaint)) << c.table;
    EXPECT_TRUE(h.log().contains("test/physics")) << c.table;
    const auto t = eng::Json::parse(c.table);
    // Only a table whose subSteps is exactly 3 has a good one here; a missing or bad value leads
    // to the default.
    const bool goodTicks = t.is_object() && t.contains("subSteps") && t["subSteps"] == 3;
    EXPECT_EQ(physics.subSteps(), goodTicks ? 3 : eng::PhysicsWorld::kDefaultSubSteps) << c.table;
    // Every case that names a gravity names a bad one, so the default is expected whenever the
    // field is there or the table is no object.
    if (!t.is_object() || t.contains("gravity")) {
      EXPECT_EQ(physics.gravity(), eng::PhysicsWorld::kDefaultGravity) << c.table;
    }
    // The same holds for the spin limit: where it is named, it is bad.
    if (!t.is_object() || t.contains("maxAngularVelocity")) {
      EXPECT_EQ(physics.defaultMaxAngularVelocity(), eng::PhysicsWorld::kDefaultMaxAngularVelocity) << c.table;
    }
  }
}

// The parameter is the distance of the ball from the centre of the blast.
class Explosion : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(Explosion, FallsOffLinearlyAndIsZeroFromTheRadiusOn) {
  const float d = GetParam(), radius = 4, strength = 8;
  auto* b = ball("Pin", {d, 5, 0}, 3, false);
  steps();
  // As a velocity change the blast ignores the mass of 3 and the step time, and the result can be
  // read at once without a step.
  body(b)->addExplosionForce(strength, {0, 5, 0}, radius, 0, eng::ForceMode::VelocityChange);
  vec3 v = body(b)->velocity();
  // At distance 1 this gives 8 * (1 - 1 / 4) = 6, at 2 it gives 4. At 6 the formula would turn
  // negative and pull the ball in, which the max rules out.
  EXPECT_NEAR(v.x, std::max(0.0f, strength * (1 - d / radius)), 1e-4f);
  // The blast is level with the ball and has no upward modifier, so nothing may lift it.
  EXPECT_NEAR(v.y, 0, 1e-5f);
}
// 3.99, 4 and 6 lie just inside, on and beyond the radius of 4.
INSTANTIATE_TEST_SUITE_P(Distances, Explosion, ::testing::Values(1.0f, 2.0f, 3.0f, 3.99f, 4.0f, 6.0f));

TEST_F(PhysicsTest, ExplosionUpwardModifierLiftsAndForceModeActsOverTheStep) {
  auto* b = ball("Pin", {2, 5, 0}, 2, false);
  steps();
  body(b)->addExplosionForce(100, {0, 5, 0}, 4, 1);  // a force: over the next step only
  // A force is only collected here; the velocity changes when the step runs.
  EXPECT_EQ(body(b)->velocity(), vec3(0));
  steps();
  vec3 v = body(b)->velocity();
  // This comes to 0.5. The strength is measured from the real centre, at distance 2; from the
  // lowered point the distance would be about 2.24 and the speed about 0.44.
  const float expect = 100 * 0.5f / 2 * 0.02f;  // half strength at half the radius, on a mass of 2
  EXPECT_NEAR(glm::length(v), expect, 1e-4f);
  // The modifier lowers the origin of the push from y 5 to y 4, so the push points along (2, 1)
  // and y / x is 0.5.
  EXPECT_NEAR(v.y / v.x, 0.5f, 1e-3f);  // aimed from one unit below the centre
  steps();
  // The collected force is cleared after its step; were it kept, the speed would have doubled to
  // 1.
  EXPECT_NEAR(glm::length(body(b)->velocity()), expect, 1e-4f);  // and not again
}

TEST_F(PhysicsTest, VelocityChangeAtAPointSpinsTheBallWhateverItsMass) {
  for (float mass : {1.0f, 5.0f}) {
    // The position depends on the mass, so the second ball is placed at x 15, well away from the
    // first at x 3.
    auto* b = ball("Ball", {mass * 3, 5, 0}, mass, false);
    // The expected spin of 10 is above the default limit of 7 and would be cut without this.
    body(b)->setMaxAngularVelocity(50);
    steps();
    vec3 top = b->transform().position() + vec3(0, 0.5f, 0);
    body(b)->addForceAtPosition({0, 0, 2}, top, eng::ForceMode::VelocityChange);
    // A solid sphere of radius 0.5 hit at its top: w = r x dv / (2/5 r^2) = 10 about x.
    EXPECT_NEAR(body(b)->velocity().z, 2, 1e-4f) << mass;
    EXPECT_NEAR(body(b)->angularVelocity().x, 10, 1e-3f) << mass;
    EXPECT_NEAR(body(b)->angularVelocity().y, 0, 1e-4f) << mass;
  }
}

TEST_F(PhysicsTest, AngularVelocityIsClampedToTheBodysLimit) {
  auto* b = ball("Pin", {0, 5, 0}, 1, false);
  steps();
  body(b)->setAngularVelocity({90, 0, 90});
  // The limit is on the length, not on each axis: (90, 0, 90) is about 127 long and is brought
  // down to 7.
  EXPECT_NEAR(glm::length(body(b)->angularVelocity()), 7, 1e-4f);
  // Torque gets its effect in the step, so this checks that the clamp holds there too and not only
  // in the setter.
  body(b)->addTorque({0, 1000, 0}, eng::ForceMode::VelocityChange);
  steps();
  EXPECT_NEAR(glm::length(body(b)->angularVelocity()), 7, 1e-3f);
}

// Moves a kinematic body through its transform every fixed step, as the obstacles do.
struct Slider : eng::Component {
  vec3 speed{0};
  void fixedUpdate() override {
    // At a speed of 4 and a step of 0.02 s this moves the wall by 0.08 each time.
    transform().setPosition(transform().position() + speed * engine().time().fixedDeltaTime);
  }
};

TEST_F(PhysicsTest, KinematicObstacleMovedByItsTransformPushesABall) {
  ground();
  auto* target = ball("Ball", {0, 0.5f, 0}, 7);
  auto* wall = box("Obstacle", {-3, 1, 0}, {1, 2, 3}, "Obstacle");
  wall->addComponent<eng::Rigidbody>()->setKinematic(true);
  wall->addComponent<Slider>()->speed = {4, 0, 0};
  // Fifty steps are one second, in which the wall travels from x -3 to about x 1, through the
  // place where the ball started.
  steps(50);
  float bx = target->transform().position().x;
  EXPECT_GT(bx, 1.0f) << "the ball was pushed along";
  // The wall's half width and the ball's radius are 0.5 each, so touching centres are 1 apart. The
  // 0.9 leaves room for a slight overlap in the contact.
  EXPECT_GT(bx, wall->transform().position().x + 0.9f) << "and never inside the obstacle";
  // Nobody set this velocity: it is derived from the move of the transform, 0.08 / 0.02 = 4.
  // Without it the wall would push as if it stood still.
  EXPECT_NEAR(body(wall)->velocity().x, 4, 1e-3f);
}

class ShutterScale : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(ShutterScale, KinematicLeafFollowsItsScaleDownToZero) {
  const float scaleY = GetParam();
  auto* leaf = box("Leaf", {0, 5, 3}, {4, 4, 0.5f}, "Obstacle");
  leaf->addComponent<eng::Rigidbody>()->setKinematic(true);
  auto* b = ball("Ball", {0, 5, 0}, 1, false);
  steps();
  // The scale changes after the body has already been through a step, so the physics shape has to
  // follow a later change. At 0.5 the leaf still spans y 4 to 6 and covers the ball's path at y 5.
  leaf->transform().setLocalScale({1, scaleY, 1});
  body(b)->setVelocity({0, 0, 10});
  // Forty steps are 0.8 s, enough for a free ball at speed 10 to reach about z 8.
  steps(40);
  float z = b->transform().position().z;
  // The leaf's near face is at z 2.75, so a ball of radius 0.5 that is stopped has its centre near
  // 2.25. Past 5 it has gone right through.
  if (scaleY == 0) EXPECT_GT(z, 5) << "a leaf shrunk to nothing lets the ball through";
  else EXPECT_LT(z, 2.8f) << "a leaf of scale " << scaleY << " stops it";
}
INSTANTIATE_TEST_SUITE_P(Scales, ShutterScale, ::testing::Values(1.0f, 0.5f, 0.0f));

TEST_F(PhysicsTest, MovePositionTakesEffectAtTheNextStep) {
  auto* k = box("Kin", {0, 5, 0}, {1, 1, 1}, "Obstacle");
  k->addComponent<eng::Rigidbody>()->setKinematic(true);
  auto* d = ball("Dyn", {5, 5, 0}, 1, false);
  steps();
  body(d)->setVelocity({1, 0, 0});
  body(k)->movePosition({0.2f, 5, 0});
  body(d)->movePosition({5, 8, 0});
  // The call only records the target; the transform stays put until the step.
  EXPECT_EQ(k->transform().position(), vec3(0, 5, 0));
  steps();
  EXPECT_NEAR(k->transform().position().x, 0.2f, 1e-5f);
  // The distance is covered within one step, so the velocity is 0.2 / 0.02 = 10, and a body in the
  // way would be pushed.
  EXPECT_NEAR(body(k)->velocity().x, 10, 1e-3f) << "a kinematic body travels there";
  EXPECT_NEAR(d->transform().position().y, 8, 1e-5f) << "a dynamic body is placed there";
  EXPECT_NEAR(body(d)->velocity().x, 1, 1e-5f) << "keeping its velocity";
  // One more step shows that the target is used once: the body stays there and its velocity drops
  // back to 0.
  steps();
  EXPECT_NEAR(k->transform().position().x, 0.2f, 1e-5f);
  EXPECT_NEAR(body(k)->velocity().x, 0, 1e-5f);
}

TEST_F(PhysicsTest, TeleportZeroesVelocitiesAndKinematicSwitchHoldsTheBody) {
  auto* b = ball("Ball", {0, 10, 0});
  steps(10);
  // A precondition: there must be a falling speed for the teleport to remove. Ten steps are 0.2 s,
  // or about -1.96.
  ASSERT_LT(body(b)->velocity().y, -1);
  body(b)->teleport({3, 20, 0});
  EXPECT_EQ(body(b)->velocity(), vec3(0));
  // Unlike movePosition, a teleport shows in the transform at once.
  EXPECT_EQ(b->transform().position(), vec3(3, 20, 0));
  steps(5);
  EXPECT_LT(body(b)->velocity().y, 0);
  body(b)->setKinematic(true);
  EXPECT_EQ(body(b)->velocity(), vec3(0)) << "stops at once";
  vec3 held = b->transform().position();
  steps(10);
  // Compared exactly: gravity may not move a kinematic body even by a rounding error.
  EXPECT_EQ(b->transform().position(), held);
  body(b)->setKinematic(false);
  steps();
  // One step of gravity from zero. Any speed kept from before the switch would show up here.
  EXPECT_NEAR(body(b)->velocity().y, -9.81f * 0.02f, 1e-4f) << "falls again from rest";
}

TEST_F(PhysicsTest, RestingBodyFallsAsleepAndWakesWhenPushed) {
  ground();
  auto* b = ball("Ball", {0, 0.5f, 0});
  // Four seconds at rest, so that the body has time to be put to sleep.
  steps(200);
  EXPECT_TRUE(body(b)->isSleeping());
  body(b)->addForce({0, 0, 50}, eng::ForceMode::Impulse);
  // The push itself wakes the body, before any step runs. A body left asleep would not move in the
  // steps below.
  EXPECT_FALSE(body(b)->isSleeping());
  steps(10);
  EXPECT_GT(b->transform().position().z, 0.5f);
}

// Two boxes of different shape but equal volume sit on child objects, and one rigidbody on the
// parent joins them.
TEST_F(PhysicsTest, CentreOfMassFollowsTheVolumesOfTheColliders) {
  auto* o = e.createObject("Dumbbell");
  o->transform().setPosition({0, 5, 0});
  auto* big = e.createObject("Big", o);
  big->transform().setLocalPosition({-1, 0, 0});
  big->addComponent<eng::BoxCollider>()->setSize({2, 2, 2});  // volume 8
  auto* small = e.createObject("Small", o);
  small->transform().setLocalPosition({3, 0, 0});
  small->addComponent<eng::BoxCollider>()->setSize({1, 2, 4});  // volume 8
  auto* rb = o->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  steps();
  // With volumes 8 and 8 the centre is (-1 * 8 + 3 * 8) / 16 = 1. Averaging by anything but
  // volume, such as surface area, would shift it.
  EXPECT_NEAR(rb->centerOfMass().x, 1, 1e-4f);
  EXPECT_NEAR(rb->worldCenterOfMass().y, 5, 1e-4f);
  // Spinning about the centre of mass leaves it in place.
  rb->setAngularVelocity({0, 1, 0});
  steps(20);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 1, 1e-3f);
  // The object's origin lies one unit from the centre of mass and circles around it, so it has to
  // have moved even though the centre has not.
  EXPECT_NE(o->transform().position().x, 0);
}

TEST_F(PhysicsTest, RaycastAndOverlapHonourLayersAndTriggers) {
  ground();
  auto* pin = box("Pin", {0, 2, 0}, {1, 1, 1}, "Pin");
  auto* zone = box("Zone", {0, 4, 0}, {2, 1, 2}, "Obstacle");
  zone->getComponent<eng::BoxCollider>()->setTrigger(true);
  auto hit = physics.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), pin) << "triggers are skipped unless asked for";
  // The pin's top is at 2 + 0.5 = 2.5, and 10 - 2.5 = 7.5.
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
  // With triggers included the zone is hit first: its top at 4.5 lies above the pin.
  hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 100, eng::PhysicsWorld::kAllLayers, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), zone);
  // The pin is still in the way, but its layer is not in the mask, so the ray goes on to the
  // ground.
  hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 100, physics.layerMask({"Ground"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "Ground");
  // A maximum distance of 5 ends the ray at y 5, short of everything it could hit.
  EXPECT_FALSE(physics.raycast({0, 10, 0}, {0, -1, 0}, 5));
  // A transform moved since the last step is seen by the query.
  pin->transform().setPosition({10, 2, 0});
  // No step has run since the move. The pin must already be gone from this ray, or a query made
  // after a game moved something would answer for the old place.
  hit = physics.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "Ground");

  // The sphere's centre is 0.5 in front of the pin's near face at z 0.5, within its radius of 0.8.
  auto near = physics.overlapSphere({10, 2, 1}, 0.8f);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(&near[0]->gameObject(), pin);
  EXPECT_TRUE(physics.overlapSphere({10, 2, 1}, 0.8f, physics.layerMask({"Ball"})).empty());
  EXPECT_EQ(physics.overlapSphere({0, 4, 0}, 0.5f, eng::PhysicsWorld::kAllLayers, true).size(), 1u);
}

TEST_F(PhysicsTest, QueriesNameTheChildColliderOfACompoundBody) {
  auto* o = e.createObject("Body");
  o->transform().setPosition({0, 5, 0});
  // The layer is set on the parent only; the children are left as created.
  o->setLayer(physics.layer("Obstacle"));
  auto* left = e.createObject("Left", o);
  left->transform().setLocalPosition({-2, 0, 0});
  left->addComponent<eng::SphereCollider>();
  auto* right = e.createObject("Right", o);
  right->transform().setLocalPosition({2, 0, 0});
  right->addComponent<eng::SphereCollider>();
  auto* rb = o->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  steps();
  auto hit = physics.raycast({2, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  // The ray passes above the right child only. The hit names that child's collider, while the
  // rigidbody is the one on the parent, so a game can tell which part of a body was struck.
  EXPECT_EQ(&hit->collider->gameObject(), right);
  EXPECT_EQ(hit->rigidbody, rb);
  // The centres are 0.8 apart and the radii add up to 1, so the left child overlaps. The right one
  // is 4 units further along x.
  auto near = physics.overlapSphere({-2, 5, 0.8f}, 0.5f);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(&near[0]->gameObject(), left);
}

}  // namespace

namespace {

struct ShapeCase {
  const char* name;
  float restY;  // height of the centre of mass once it rests on the floor
};
class RestingShapes : public test::PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// Each shape dropped on a triangle-mesh floor comes to rest where its geometry says (a pyramid's
// centre of mass is a quarter of its height up).
TEST_P(RestingShapes, SettleOnAStaticMeshFloor) {
  auto mesh = std::make_shared<eng::CollisionMesh>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Two triangles share the diagonal from vertex 0 to vertex 2. Their winding gives a normal along
  // +y, towards the shapes that fall on them.
  mesh->indices = {0, 2, 1, 0, 3, 2};
  auto* floor = e.createObject("Floor");
  floor->setLayer(physics.layer("Ground"));
  floor->addComponent<eng::MeshCollider>()->setMesh(mesh);

  // The name chooses the collider below and also names the test. A kind without a branch would get
  // no collider, so a new case needs both.
  const std::string kind = GetParam().name;
  auto* o = e.createObject(kind);
  o->transform().setPosition({0.3f, 3, 0.2f});
  if (kind == "sphere") o->addComponent<eng::SphereCollider>();
  // The collider sits one unit above the object's origin, so the origin and the centre of mass are
  // different points in this case.
  if (kind == "offsetSphere") o->addComponent<eng::SphereCollider>()->setCenter({0, 1, 0});
  if (kind == "scaledSphere") {
    // The scale has to reach the collider: the default radius of 0.5 doubles, and the ball rests
    // at 1.
    o->transform().setLocalScale({2, 2, 2});
    o->addComponent<eng::SphereCollider>();
  }
  if (kind == "box") o->addComponent<eng::BoxCollider>()->setSize({1, 0.4f, 1});
  if (kind == "capsule") {
    auto* c = o->addComponent<eng::CapsuleCollider>();
    c->setRadius(0.3f);
    c->setHeight(2);
    // Lying down, only the radius of 0.3 decides the resting height; the height of 2 runs along
    // the floor.
    c->setDirection(0);  // lying along x
  }
  if (kind == "hull") {
    // The base is at y 0 and the tip at 1.5, so the centre of mass is 1.5 / 4 = 0.375 up.
    o->addComponent<eng::MeshCollider>()->setPoints(
        {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1.5f, 0}});
  }
  o->addComponent<eng::Rigidbody>();
  // 150 steps are 3 s, for the fall from a height of 3 and for coming to rest.
  steps(150);
  EXPECT_NEAR(body(o)->worldCenterOfMass().y, GetParam().restY, 0.02f) << kind;
  if (kind == "box" || kind == "hull") {
    EXPECT_GT(o->transform().up().y, 0.999f) << kind << " stays upright";
  }
  if (kind == "offsetSphere") {
    // The ball may have rolled, so the origin can be on any side of the centre. Only the distance
    // between them is fixed, at the offset of 1.
    EXPECT_NEAR(glm::length(o->transform().position() - body(o)->worldCenterOfMass()), 1, 1e-3f);
  }
}
INSTANTIATE_TEST_SUITE_P(Kinds, RestingShapes,
                         ::testing::Values(ShapeCase{"sphere", 0.5f}, ShapeCase{"offsetSphere", 0.5f},
                                           ShapeCase{"scaledSphere", 1.0f}, ShapeCase{"box", 0.2f},
                                           ShapeCase{"capsule", 0.3f}, ShapeCase{"hull", 0.375f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ball rolling across the shared edge of two mesh triangles keeps to the floor.
TEST_F(PhysicsTest, BallRollsAcrossMeshTrianglesWithoutHopping) {
  auto mesh = std::make_shared<eng::CollisionMesh>();
  mesh->vertices = {{-3, 0, -5}, {3, 0, -5}, {3, 0, 60}, {-3, 0, 60}};
  mesh->indices = {0, 2, 1, 0, 3, 2};
  auto* floor = e.createObject("Floor");
  floor->addComponent<eng::MeshCollider>()->setMesh(mesh);
  auto* b = ball("Ball", {-1, 0.5f, 0}, 7);
  // Rolling at speed 12 on a radius of 0.5 takes a spin of 12 / 0.5 = 24, which the default limit
  // would not allow.
  body(b)->setMaxAngularVelocity(100);
  steps();
  body(b)->setVelocity({0.4f, 0, 12});
  float highest = 0;
  for (int i = 0; i < 150; ++i) {
    steps();
    // The highest point is gathered after every step, since a short hop would be over again by the
    // end of the run.
    highest = std::max(highest, b->transform().position().y);
  }
  // A ball on the floor has its centre at 0.5, which leaves 0.02 for the contact to give.
  EXPECT_LT(highest, 0.52f);
  // The ball must also keep going: one caught on an inner edge would pass the height check without
  // having rolled.
  EXPECT_GT(b->transform().position().z, 20);
}

}  // namespace

// A mesh file's lathe turns into hull points for a collider; what gives no hull is refused.
TEST(CollisionMeshFile, ALatheTurnsIntoHullPointsAndOtherShapesAreRefused) {
  const eng::Json lathe = {{"shape", "lathe"},
                           {"profile", {{0, 0}, {1, 0}, {0.5f, 2}, {0, 3}}},
                           {"scale", 2},
                           {"offset", {0, 1, 0}},
                           {"hullSegments", 4}};
  auto m = eng::collisionMeshFromJson(lathe, "test lathe");
  // The profile's points are pairs of radius and height. The first and last have radius 0 and lie
  // on the axis; the two between them become rings of hullSegments points.
  ASSERT_TRUE(m);
  // Axis points once, rings four times each.
  ASSERT_EQ(m->vertices.size(), 1u + 4 + 4 + 1);
  // The scale is applied before the offset: 0 * 2 + 1 = 1. The other order would give 2.
  EXPECT_EQ(m->vertices[0], eng::vec3(0, 1, 0));
  EXPECT_NEAR(m->vertices[1].x, 2, 1e-6f);
  // Index 5 is the first point of the second ring, after one axis point and a ring of four. Its
  // height is 2 * 2 + 1 = 5.
  EXPECT_NEAR(m->vertices[5].y, 5, 1e-6f);
  // The top of the axis: 3 * 2 + 1 = 7.
  EXPECT_EQ(m->vertices[9], eng::vec3(0, 7, 0));
  // No triangles are made, as the points alone describe the hull.
  EXPECT_TRUE(m->indices.empty());
  // In turn: another shape, a profile of a single point, a coordinate that is text, and a value
  // that is no object at all. Each gives an empty result and not a partly filled mesh.
  for (const eng::Json& bad : {eng::Json{{"shape", "box"}}, eng::Json{{"shape", "lathe"}, {"profile", {{1, 0}}}},
                               eng::Json{{"shape", "lathe"}, {"profile", {{1, 0}, {"a", 1}}}}, eng::Json(3)})
    EXPECT_FALSE(eng::collisionMeshFromJson(bad, "bad")) << bad.dump();
}
