// Obstacles on the fixed step: each motion sampled at a few times, with its pauses, the values a
// layout may get wrong, and the push a ball gets inside an obstacle's trigger.
#include "engine/base/json.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/loader.h"
#include "engine/scene/transform.h"
#include "play/obstacles/obstacle.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using bowl::Obstacle;
using Action = Obstacle::ObstacleActionType;
using eng::Json;
using eng::vec3;

constexpr double kStep = 0.02;

// Steps the fixed step until `seconds` of game time have passed since the start.
void stepTo(test::Harness& h, double& now, double seconds) {
  while (now + kStep / 2 < seconds) h.step(1, kStep), now += kStep;
}

Json leaf(int i) {
  // A leaf is a pivot at the floor; its child holds the shape, so its own scale is (1, h, 1).
  return Json{{"name", "Leaf" + std::to_string(i)},
              {"position", {i * 1.2f, 0, 0}},
              {"children",
               {{{"name", "Shape"}, {"position", {0, 0.5f, 0}}, {"components", {{{"type", "BoxCollider"}}}}}}}};
}

// An obstacle at (0, 0, 20) with the given action and times, `leaves` shutter leaves and, when
// `marker`, an end marker at (0, 0, 30).
struct Built {
  Obstacle* obstacle = nullptr;
  eng::GameObject* object = nullptr;
};
Built build(test::Harness& h, Action action, float extra, float stop, int leaves, bool marker) {
  Json children = Json::array();
  Json shutter = Json::array();
  for (int i = 0; i < leaves; ++i) children.push_back(leaf(i)), shutter.push_back("Obstacle/Leaf" + std::to_string(i));
  if (marker) children.push_back({{"name", "Target"}, {"position", {0, 0, 10}}});
  Json comp{{"type", "Obstacle"}, {"_action", int(action)}, {"_extraValue", extra}, {"_stopTime", stop},
            {"_shutter", shutter}};
  if (marker) comp["_target"] = "Obstacle/Target";
  Json node{{"name", "Obstacle"},
            {"position", {0, 0, 20}},
            {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}, comp}},
            {"children", children}};
  auto roots = eng::buildObjects(h.engine(), Json::array({node}), nullptr, "obstacle");
  EXPECT_TRUE(roots);
  if (!roots) return {};
  return {(*roots)[0]->getComponent<Obstacle>(), (*roots)[0]};
}

// What a row watches of its obstacle.
using Reader = std::function<std::vector<float>(eng::GameObject&)>;
const Reader z = [](eng::GameObject& o) { return std::vector<float>{o.transform().position().z}; };
// Tipping about x: the angle the forward makes with the lane, negative when it points up.
const Reader tip = [](eng::GameObject& o) {
  vec3 f = o.transform().forward();
  return std::vector<float>{-glm::degrees(std::atan2(f.y, f.z))};
};
// Turning about y, in [0, 360).
const Reader yaw = [](eng::GameObject& o) {
  vec3 f = o.transform().forward();
  float a = glm::degrees(std::atan2(f.x, f.z));
  return std::vector<float>{a < -0.5f ? a + 360 : a};
};
const Reader heights = [](eng::GameObject& o) {
  std::vector<float> out;
  for (int i = 0; eng::GameObject* l = o.find("Leaf" + std::to_string(i)); ++i) out.push_back(l->transform().localScale().y);
  return out;
};
const Reader finite = [](eng::GameObject& o) {
  vec3 p = o.transform().position();
  eng::quat q = o.transform().rotation();
  bool ok = std::isfinite(p.x + p.y + p.z) && std::isfinite(q.x + q.y + q.z + q.w);
  for (float hgt : heights(o)) ok = ok && std::isfinite(hgt);
  return std::vector<float>{ok ? 1.0f : 0.0f};
};

TEST(ObstacleMotion, EachActionOnTheFixedStep) {
  struct Sample {
    double at;
    std::vector<float> want;
  };
  struct Case {
    const char* what;
    Action action;
    float extra, stop;
    int leaves;
    bool marker;
    Reader read;
    float tolerance;
    std::vector<Sample> samples;
    const char* logged = nullptr;  // a fragment the row must log
  };
  // Sampled at whole and half seconds. The step that ends a pause starts the motion from 0, and
  // a float clock reaches a whole second a step late now and then, so each motion and pause
  // comes up to two steps after the last: the tolerances allow for a few cycles of that.
  const Case cases[] = {
      {"move: out in 2 s, a pause of 1 s, back by 5 s", Action::MOVE, 2, 1, 0, true, z, 0.15f,
       {{1, {25}}, {2, {30}}, {2.5, {30}}, {2.98, {30}}, {4.1, {24.6f}}, {5.1, {20}}, {5.9, {20}}}},
      {"move without a pause turns at once", Action::MOVE, 2, 0, 0, true, z, 0.25f,
       {{1, {25}}, {2, {30}}, {3, {25.1f}}, {4.02, {20}}}},
      {"move without a marker heads for the world origin", Action::MOVE, 2, 1, 0, false, z, 0.15f,
       {{1, {10}}, {2, {0}}, {2.9, {0}}}},
      {"wake up and down: over in 1 s, held, up again", Action::WAKEUP_DOWN, 1, 1, 0, false, tip, 5,
       {{0.5, {-45}}, {1, {-90}}, {1.9, {-90}}, {2.5, {-45}}, {3.1, {0}}, {3.9, {0}}}},
      {"rotate: 90 degrees a second, no pause", Action::ROTATE, 4, 1, 0, false, yaw, 1,
       {{1, {90}}, {2, {180}}, {3, {270}}}},
      {"shutter moves the first leaf only", Action::SHUTTER, 1, 1, 3, false, heights, 0.13f,
       {{0.5, {0.5f, 1, 1}}, {1.5, {0, 1, 1}}, {2.5, {0.5f, 1, 1}}, {3.5, {1, 1, 1}}, {4.5, {0.5f, 1, 1}}}},
      {"shutter2: one leaf opens while the one before closes, wrapping", Action::SHUTTER2, 1, 1, 3, false, heights,
       0.13f,
       {{0.5, {0.5f, 1, 0.5f}}, {1.5, {0, 1, 1}}, {2.5, {0.5f, 0.5f, 1}}, {3.5, {1, 0, 1}}, {4.5, {1, 0.5f, 0.5f}},
        {6.5, {0.5f, 1, 0.5f}}}},
      {"shutter2 with one leaf: the closing write wins", Action::SHUTTER2, 1, 1, 1, false, heights, 0.13f,
       {{0.5, {0.5f}}, {2.5, {0.5f}}}},
      {"move of no duration is done at once", Action::MOVE, 0, 1, 0, true, z, 0.01f, {{0.5, {30}}, {1.5, {20}}}},
      {"wake up of negative duration tips at once", Action::WAKEUP_DOWN, -1, 1, 0, false, tip, 0.5f,
       {{0.5, {-90}}, {1.5, {0}}}},
      {"rotate of no duration stands still", Action::ROTATE, 0, 1, 0, false, yaw, 0.01f, {{1, {0}}}},
      {"a motion time that is not a number takes 1 s", Action::MOVE, NAN, INFINITY, 0, true, z, 0.5f,
       {{0.5, {25}}, {1.5, {30}}, {2.5, {25}}}, "not a number"},
      {"a shutter without leaves does nothing", Action::SHUTTER, 1, 1, 0, false, finite, 0, {{1, {1}}}, "without leaves"},
      {"a shutter2 without leaves does nothing", Action::SHUTTER2, 0, 0, 0, false, finite, 0, {{1, {1}}},
       "without leaves"},
      {"a shutter2 of no duration stays finite", Action::SHUTTER2, 0, 0, 2, false, finite, 0, {{1, {1}}, {2, {1}}}},
  };
  for (const Case& c : cases) {
    test::Harness h;
    // A file cannot hold a value that is not a number: such rows come through the setters.
    const bool finiteTimes = std::isfinite(c.extra) && std::isfinite(c.stop);
    Built b = build(h, c.action, finiteTimes ? c.extra : 1, finiteTimes ? c.stop : 1, c.leaves, c.marker);
    ASSERT_TRUE(b.obstacle) << c.what;
    if (!finiteTimes) b.obstacle->setExtraValue(c.extra), b.obstacle->setStopTime(c.stop);
    b.obstacle->setTargetPosition({0, 0, 30});  // a template without a marker keeps its target
    b.obstacle->setOriginPosition({5, 5, 5});   // the slide starts where the obstacle stands
    double now = 0;
    for (const Sample& s : c.samples) {
      stepTo(h, now, s.at);
      const std::vector<float> got = c.read(*b.object);
      ASSERT_EQ(got.size(), s.want.size()) << c.what;
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], s.want[i], c.tolerance) << c.what << " at " << s.at << " s, value " << i;
    }
    if (c.logged) {
      EXPECT_TRUE(h.log().contains(c.logged)) << c.what;
    }
    EXPECT_TRUE(std::isfinite(b.obstacle->getExtraValue()) && std::isfinite(b.obstacle->getStopTime())) << c.what;
  }
}

TEST(ObstacleLayout, TheReadersSettersKeepWhatTheTemplateAllows) {
  test::Harness h;
  Built b = build(h, Action::MOVE, 1, 1, 0, true);
  ASSERT_TRUE(b.obstacle);
  EXPECT_EQ(b.obstacle->targetPosition(), vec3(0, 0, 30)) << "the marker's place when shown";
  EXPECT_EQ(b.obstacle->originPosition(), vec3(0, 0, 20));
  b.obstacle->setTargetPosition({1, 0, 40});
  EXPECT_EQ(b.obstacle->getTargetPosition(), vec3(1, 0, 40));
  EXPECT_EQ(b.obstacle->targetPosition(), vec3(1, 0, 40));
  b.object->transform().setPosition({2, 0, 22});
  b.obstacle->setOriginPosition({9, 9, 9});
  EXPECT_EQ(b.obstacle->originPosition(), vec3(2, 0, 22));

  Built none = build(h, Action::MOVE, 1, 1, 0, false);
  EXPECT_EQ(none.obstacle->getTargetPosition(), vec3(0));

  // Without a body of its own the obstacle's own transform takes the turn and the size.
  b.obstacle->setObstacleRotation({0, 30, 0});
  EXPECT_NEAR(b.obstacle->obstacleRotation().y, 30, 1e-3);
  b.obstacle->setObstacleScale({2, 0, -1});
  EXPECT_TRUE(h.log().contains("scale"));
  EXPECT_EQ(b.obstacle->obstacleScale(), vec3(2, Obstacle::MIN_SCALE, Obstacle::MIN_SCALE));
  b.obstacle->setObstacleScale({NAN, INFINITY, 3});
  EXPECT_EQ(b.obstacle->obstacleScale(), vec3(1, 1, 3));
  h.step(3, kStep);
  EXPECT_TRUE(std::isfinite(b.object->transform().position().z));

  EXPECT_EQ(Obstacle::templatePath(Obstacle::ObstacleType::PILLAR_V), "templates/obstacles/PILLAR_V");
  EXPECT_EQ(Obstacle::templatePath(Obstacle::ObstacleType(17)), "");
}

// ---- the push

struct PushRig {
  test::Harness h;
  // A pusher at the origin facing +x (turned 90 about y), its trigger 4 wide around it.
  Obstacle* pusher(float extra) {
    Json node{{"name", "Pusher"},
              {"rotation", {0, 90, 0}},
              {"components",
               {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 4}}},
                {{"type", "Obstacle"}, {"_extraValue", extra}}}}};
    auto roots = eng::buildObjects(h.engine(), Json::array({node}), nullptr, "pusher");
    return roots ? (*roots)[0]->getComponent<Obstacle>() : nullptr;
  }
  eng::Rigidbody* ball(const char* name, const char* layer, vec3 at) {
    Json node{{"name", name},
              {"layer", layer},
              {"position", {at.x, at.y, at.z}},
              {"components",
               {{{"type", "SphereCollider"}, {"radius", 0.5f}},
                {{"type", "Rigidbody"}, {"mass", 7.26f}, {"useGravity", false}, {"angularDrag", 0}}}}};
    auto roots = eng::buildObjects(h.engine(), Json::array({node}), nullptr, "ball");
    return roots ? (*roots)[0]->getComponent<eng::Rigidbody>() : nullptr;
  }
};

TEST(ObstaclePush, OnlyTheBallIsPushedAlongTheObstaclesForwardEveryStep) {
  struct Case {
    const char* name;
    const char* layer;
    bool pushed;
  };
  for (const Case c : {Case{"Ball", "Ball", true}, Case{"Ball", "GhostBall", true}, Case{"TwinBall", "TwinBall", false},
                       Case{"Pin", "Pin", false}}) {
    PushRig r;
    ASSERT_TRUE(r.pusher(2));
    // Off the pusher's centre, so the push at the obstacle's position also turns the ball.
    eng::Rigidbody* ball = r.ball(c.name, c.layer, {0, 0.6f, 0.5f});
    ASSERT_TRUE(ball);
    r.h.step(1, kStep);  // the ball enters the trigger
    const vec3 v0 = ball->velocity();
    r.h.step(3, kStep);  // and stays three steps
    const vec3 dv = ball->velocity() - v0;
    const std::string what = std::string(c.name) + " on " + c.layer;
    if (c.pushed) {
      EXPECT_NEAR(dv.x, 3 * 2, 1e-3) << what;
      EXPECT_NEAR(dv.y, 0, 1e-3) << what;
      EXPECT_NEAR(dv.z, 0, 1e-3) << what;
      EXPECT_GT(glm::length(ball->angularVelocity()), 0.1f) << what << ": the push off its centre spins it";
    } else {
      EXPECT_NEAR(glm::length(dv), 0, 1e-4) << what;
    }
  }
}

TEST(ObstaclePush, AMovingPillarShovesTheBallButNotTheGhost) {
  for (const char* layer : {"Ball", "GhostBall"}) {
    test::Harness h;
    // A pillar sliding 6 along +x in 1 s, towards a ball at rest at x 3.
    Json node{{"name", "Pillar"},
              {"layer", "Obstacle"},
              {"components",
               {{{"type", "Rigidbody"}, {"isKinematic", true}},
                {{"type", "BoxCollider"}, {"size", {1, 2, 1}}},
                {{"type", "Obstacle"}, {"_action", "MOVE"}, {"_extraValue", 1}, {"_target", "Pillar/Target"}}}},
              {"children", {{{"name", "Target"}, {"position", {6, 0, 0}}}}}};
    ASSERT_TRUE(eng::buildObjects(h.engine(), Json::array({node}), nullptr, "pillar"));
    Json ballNode{{"name", "Ball"},
                  {"layer", layer},
                  {"position", {3, 0, 0}},
                  {"components",
                   {{{"type", "SphereCollider"}, {"radius", 0.5f}},
                    {{"type", "Rigidbody"}, {"mass", 7.26f}, {"useGravity", false}}}}};
    auto roots = eng::buildObjects(h.engine(), Json::array({ballNode}), nullptr, "ball");
    ASSERT_TRUE(roots);
    eng::Rigidbody* ball = (*roots)[0]->getComponent<eng::Rigidbody>();
    h.step(50, kStep);
    if (std::string(layer) == "Ball") {
      EXPECT_GT(ball->velocity().x, 1) << "shoved along the slide";
    } else {
      EXPECT_NEAR(glm::length(ball->velocity()), 0, 1e-4) << "the ghost ball passes through";
      EXPECT_NEAR(ball->position().x, 3, 1e-4);
    }
  }
}

}  // namespace

namespace {

// Every kind has its template, a copy plays its own motion and stays where numbers are.
TEST(ObstacleTemplates, EachKindLoadsAndRunsItsMotion) {
  test::Harness h;
  for (int32_t i = 0; i < Obstacle::TYPE_COUNT; ++i) {
    const auto type = Obstacle::ObstacleType(i);
    const std::string path = Obstacle::templatePath(type);
    h.log().clear();
    eng::GameObject* o = h.engine().instantiate(path);
    ASSERT_NE(o, nullptr) << path;
    o->transform().setPosition({0, 0, 10.0f + 8 * i});
    auto* obstacle = o->getComponent<Obstacle>();
    ASSERT_NE(obstacle, nullptr) << path;
    EXPECT_EQ(obstacle->type(), type) << path;
    obstacle->setOriginPosition({});
    const bool shutter = obstacle->action() == Action::SHUTTER || obstacle->action() == Action::SHUTTER2;
    EXPECT_EQ(obstacle->maxShutterCount() > 0, shutter) << path << ": leaves exactly where it opens shutters";
    EXPECT_EQ(obstacle->getTargetPosition() != vec3(0), obstacle->action() == Action::MOVE) << path
        << ": a marker exactly where it slides";
    const vec3 p0 = o->transform().position();
    const eng::quat q0 = o->transform().rotation();
    std::vector<float> h0 = heights(*o->find("Body"));
    for (int s = 0; s < 40; ++s) {
      h.step(1, kStep);
      EXPECT_EQ(finite(*o)[0], 1.0f) << path << " at step " << s;
    }
    const bool moved = o->transform().position() != p0 || o->transform().rotation() != q0 ||
                       heights(*o->find("Body")) != h0;
    EXPECT_EQ(moved, obstacle->action() != Action::NONE) << path;
    for (const auto& line : h.log().lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << path << ": " << line.text;
  }
}

}  // namespace

namespace {

// A leaf shrunk to nothing lets the ball through; one standing stops it.
TEST(ObstaclePush, ALeafAtNoHeightHasNoCollider) {
  for (Action action : {Action::SHUTTER, Action::NONE}) {
    test::Harness h;
    // Opens in a tenth of a second and then waits long.
    Built b = build(h, action, 0.1f, 100, 1, false);
    ASSERT_TRUE(b.obstacle);
    h.step(10, kStep);
    Json node{{"name", "Ball"},
              {"layer", "Ball"},
              {"position", {0, 0.5f, 17}},
              {"components",
               {{{"type", "SphereCollider"}, {"radius", 0.4f}},
                {{"type", "Rigidbody"}, {"mass", 7.26f}, {"useGravity", false}}}}};
    auto roots = eng::buildObjects(h.engine(), Json::array({node}), nullptr, "ball");
    ASSERT_TRUE(roots);
    auto* ball = (*roots)[0]->getComponent<eng::Rigidbody>();
    ball->setVelocity({0, 0, 10});
    h.step(50, kStep);
    const bool open = action == Action::SHUTTER;
    EXPECT_EQ(b.object->find("Leaf0")->transform().localScale().y, open ? 0.0f : 1.0f);
    if (open) {
      EXPECT_GT(ball->position().z, 22) << "through the open gate";
    } else {
      EXPECT_LT(ball->position().z, 20) << "stopped by the leaf";
    }
  }
}

}  // namespace
