// The rolling ball in the game scene, with its real referee, rack, gutters and finish trigger: what
// one physics step does to the player's ball, the tilt steering through the platform's input,
// the opponents' routes, the contacts (gutters, speed pads, jumps), the route recorded for the
// online opponent, the follow camera, and the end of every ball.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/ball/move_ball.h"
#include "play/pins/pin_control.h"
#include "play/scoring/scoring.h"
#include "play/lane/lane.h"
#include "play/lane/map_tools.h"
#include "play/referee/game.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using bowl::BallStatus;
using bowl::Def;
using bowl::Game;
using bowl::GameManager;
using bowl::GameModeType;
using bowl::MoveBall;
using eng::vec3;

namespace lane = bowl::lane;

namespace {

constexpr double kStep = 0.02;  // one frame, one physics step

struct Hud : test::PacingHud {};

// After the ball's own physics step (it is made after the ball, so it runs after it): the
// velocities the ball gave its bodies for the coming simulation.
struct StepProbe : eng::Component {
  eng::Ref<eng::Rigidbody> body, twin;
  vec3 written{0}, twinWritten{0};
  void fixedUpdate() override {
    if (body) written = body->velocity();
    if (twin) twinWritten = twin->velocity();
  }
};

}  // namespace

ENG_REGISTER(Hud);
ENG_REGISTER(StepProbe);

namespace {

// The game scene of a mode, the stand-in HUD closing its notices.
struct Lane {
  test::Harness h;
  MoveBall* ball = nullptr;
  Game* game = nullptr;
  eng::Rigidbody* body = nullptr;
  StepProbe* probe = nullptr;

  explicit Lane(GameModeType mode = GameModeType::STAGE, const std::function<void(GameManager&)>& setUp = {}) {
    GameManager& gm = GameManager::Instance();
    gm.setGameMode(mode);
    bowl::PlayerInfo& p = bowl::PlayerInfo::Instance();
    p.setLevel(10);     // no tilt hint
    p.isFirstIngame();  // nor the first match's tutorial
    if (setUp) setUp(gm);
    eng::Engine& e = h.engine();
    EXPECT_TRUE(e.loadSceneNow("GameScene"));
    test::standInHud<Hud>(e);
    h.step(1, kStep);
    // The stage's own obstacles step aside: these tests place what they need.
    if (bowl::MapTools* tools = bowl::MapTools::Instance()) tools->clearAllObstacles();
    ball = MoveBall::Instance();
    game = Game::Instance();
    EXPECT_TRUE(ball && game);
    body = ball->getComponent<eng::Rigidbody>();
    probe = e.createObject("Probe")->addComponent<StepProbe>();
    probe->body = body;
    probe->twin = ball->twinBall()->getComponent<eng::Rigidbody>();
    h.step(1, kStep);
  }
  // Until the referee has readied the first ball (intro and frame notice over).
  bool ready() {
    return h.stepUntil([&] { return ball->ballStatus() == BallStatus::STAND_BY; }, 15, kStep);
  }
  // The player's throw, from `at` with velocity `v`.
  void throwBall(vec3 at, vec3 v) {
    ball->transform().setPosition(at);
    ball->startBall(v.x);
    body->setVelocity(v);
  }
  // No friction on the lane and in the gutters, so speeds read exactly.
  void frictionless() {
    for (const char* name : {"Floor", "GutterBedLeft", "GutterBedRight"})
      h.engine().find(name)->getComponent<eng::BoxCollider>()->setFriction(0);
  }
  void tilt(float x) { h.engine().service<eng::Input>().injectAcceleration({x, 0, -1}); }
  eng::Transform& camera() { return eng::Camera::main()->transform(); }
  size_t scores() const { return game->myScore().size(); }
};

void expectNear(vec3 got, vec3 want, float tol, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << ", axis " << i;
}

// ---- one physics step of the player's ball

TEST(BallStep, SpeedTestBackwardStopAndExtraGravity) {
  struct Case {
    const char* what;
    vec3 v;          // the velocity going into the step
    float tilt;      // three steering updates at this tilt before it (moveX 1.5 when past the zone)
    bool outOfControl;
    bool reported;   // the end of the ball went to the referee in this step
    BallStatus status;
  };
  const Case cases[] = {
      {"exactly 8 forward goes on", {0, 0, 8}, 0, false, false, BallStatus::MOVE},
      {"7.99 forward has ended", {0, 0, 7.99f}, 0, false, true, BallStatus::STOP},
      {"bouncing back: out of play, and ended in the same step", {0.5f, 0, -1}, 0, false, true, BallStatus::STOP},
      {"out of control below 8: the step leaves it alone", {0, 0, 5}, 0, true, false, BallStatus::STOP},
      {"steered: the side speed gains moveX a second", {2, 0.3f, 20}, 1, false, false, BallStatus::MOVE},
      {"steered the other way", {-1, 0, 14}, -1, false, false, BallStatus::MOVE},
  };
  for (const Case& c : cases) {
    Lane rig;
    rig.ball->setTwinBall(true);
    rig.throwBall({0, 0.5f, 10}, c.v);
    if (c.outOfControl) rig.ball->stopBall();  // as the first pin in the power trigger does
    for (int i = 0; i < 3 && c.tilt != 0; ++i) rig.ball->setX(c.tilt);
    const float moveX = rig.ball->moveX();
    EXPECT_FLOAT_EQ(moveX, c.tilt * 1.5f) << c.what;
    rig.h.step(1, kStep);
    EXPECT_EQ(rig.ball->ballStatus(), c.status) << c.what;
    EXPECT_EQ(rig.game->isOrganizing(), c.reported) << c.what;
    if (c.outOfControl) {
      expectNear(rig.probe->written, c.v, 1e-5f, c.what);
      continue;
    }
    const vec3 want{c.v.x + moveX * float(kStep), c.v.y - MoveBall::EXTRA_GRAVITY, c.v.z};
    expectNear(rig.probe->written, want, 1e-5f, c.what);
    expectNear(rig.probe->twinWritten, {-want.x, want.y, want.z}, 1e-5f, std::string(c.what) + " (twin)");
  }
}

// ---- tilt steering, through the platform's accelerometer reading once a frame

TEST(BallTilt, RampsPastTheDeadZoneAndDropsWhatIsNoReading) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<float> readings;  // one a frame of 0.02 s
    std::vector<float> moveX;     // after each
    bool control;                 // steering after the last
    bool outOfControl = false;
    int32_t player = Def::PLAYER_1;
  };
  const Case cases[] = {
      {"just inside the dead zone", {0.0999f}, {0}, false},
      {"at its edge: 25 a second", {0.1f}, {0.5f}, true},
      {"the other edge", {-0.1f}, {-0.5f}, true},
      {"however far: the same ramp, up to 3.5", {1, 1, 1, 1, 1, 1, 1, 1}, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 3.5f}, true},
      {"from one side to the other", {0.5f, 0.5f, -0.5f}, {0.5f, 1, 0.5f}, true},
      {"back inside: none at once", {0.6f, 0.6f, 0.6f, 0.05f}, {0.5f, 1, 1.5f, 0}, false},
      {"no number: dropped", {0.3f, nan, inf, -inf}, {0.5f, 0.5f, 0.5f, 0.5f}, true},
      {"out of control", {0.3f}, {0}, false, true},
      {"the opponent's ball", {0.3f}, {0}, false, false, Def::PLAYER_MULTI},
  };
  for (const Case& c : cases) {
    Lane rig;
    rig.throwBall({0, 0.5f, 10}, {0, 0, 20});
    if (c.outOfControl) rig.ball->stopBall();
    if (c.player != Def::PLAYER_1) {
      Game::Counters k = rig.game->counters();
      k.currentPlayer = c.player;
      rig.game->restore(k, {}, {});
    }
    for (size_t i = 0; i < c.readings.size(); ++i) {
      rig.tilt(c.readings[i]);
      rig.h.step(1, kStep);
      EXPECT_FLOAT_EQ(rig.ball->moveX(), c.moveX[i]) << c.what << ", reading " << i;
    }
    EXPECT_EQ(rig.ball->isControl(), c.control) << c.what;
  }
}

// ---- the opponents' routes

// Where the ball stands after each physics step from its throw on.
std::vector<vec3> rollSteps(Lane& rig, int steps) {
  EXPECT_TRUE(rig.h.stepUntil([&] { return rig.ball->ballStatus() == BallStatus::MOVE; }, 3, kStep));
  std::vector<vec3> at;
  for (int i = 0; i < steps; ++i) {
    rig.h.step(1, kStep);
    at.push_back(rig.ball->transform().position());
  }
  return at;
}

TEST(BallRoute, TheComputersPiecesReachTheirPointsThenGoStraightOn) {
  Lane rig;
  ASSERT_TRUE(rig.ready());
  const bowl::BallRoute route{{0.8f, 0.5f, 0}, {0.3f, 0.5f, 30}, {-0.4f, 0.5f, 60}};
  rig.ball->startAi(route);
  const std::vector<vec3> at = rollSteps(rig, 160);
  // The body is placed on the curve and then moves a step by its own velocity: within a step.
  expectNear(at[69], route[1], 0.45f, "at the middle point at 1.4 s");
  expectNear(at[139], route[2], 0.45f, "at the last point at 2.8 s");
  // Then straight in the direction of the route's last step, at least at the throw speed.
  const vec3 dir = glm::normalize(route[2] - rig.ball->list()[4]);
  for (int i = 142; i < 160; ++i) {
    const vec3 d = at[size_t(i)] - at[size_t(i - 1)];
    EXPECT_NEAR(d.x / d.z, dir.x / dir.z, 0.02f) << "step " << i;
    EXPECT_GE(d.z / float(kStep), 20 * dir.z - 0.5f) << "step " << i;
  }
}

TEST(BallRoute, AReplayGoesThroughItsPointsAndIsLeftToPhysicsPastTheLast) {
  Lane rig;
  ASSERT_TRUE(rig.ready());
  const bowl::BallRoute route{{0, 0.5f, 0}, {1, 0.5f, 4}, {1.5f, 0.5f, 8}, {1.5f, 0.5f, 12}};
  rig.ball->replay(route);
  const std::vector<vec3> at = rollSteps(rig, 60);
  EXPECT_NEAR(at[4].x, 0.5f, 0.02f) << "half way from the first point to the second at 0.1 s";
  EXPECT_NEAR(at[9].x, 1, 0.02f) << "at the second at 0.2 s";
  // Past the last point nothing pulls it back: it rolls on with what physics gives it.
  for (int i = 32; i < 60; ++i) {
    EXPECT_NEAR(at[size_t(i)].x, 1.5f, 0.05f) << "step " << i;
    EXPECT_GT(at[size_t(i)].z, at[size_t(i - 1)].z + 0.1f) << "step " << i;
  }
  EXPECT_GT(at.back().z, route.back().z + 5);
}

// ---- contacts

TEST(BallContact, AGutterBallRunsAt24UnsteeredAndTheCameraSwingsOnce) {
  for (float side : {1.0f, -1.0f}) {
    const std::string what = side > 0 ? "right gutter" : "left gutter";
    Lane rig;
    ASSERT_TRUE(rig.ready());
    rig.frictionless();
    rig.tilt(side);  // steering towards the gutter all along
    rig.throwBall({side * 1.4f, 0.5f, 0}, {side * 7, 0, 20});
    vec3 cam0{0};  // where the follow camera left off
    ASSERT_TRUE(rig.h.stepUntil(
        [&] {
          if (!rig.ball->isGutter()) cam0 = rig.camera().position();
          return rig.ball->isGutter();
        },
        2, kStep))
        << what;
    EXPECT_NEAR(cam0.x, 0, 0.3f) << what << ": the follow camera stayed near the middle";
    EXPECT_FLOAT_EQ(rig.body->velocity().z, 24) << what << ": set at the touch";
    for (int i = 0; i < 50; ++i) {
      rig.h.step(1, kStep);
      EXPECT_EQ(rig.probe->written.x, 0) << what << ": no side speed, tilted or not";
    }
    EXPECT_NEAR(rig.body->velocity().z, 24, 0.5f) << what << ": and rolls on at it";
    const vec3 cam = rig.camera().position();
    EXPECT_NEAR(cam.x, -side * MoveBall::GUTTER_CAMERA_X, 1e-4f) << what << ": aside, away from the gutter";
    EXPECT_NEAR(cam.z, cam0.z - 7.3412f, 1e-3f) << what << ": and back by the camera's offset";
    EXPECT_NEAR(rig.camera().localEulerAngles().y, side * MoveBall::GUTTER_CAMERA_YAW, 1e-3f) << what;
    rig.h.step(50, kStep);
    EXPECT_EQ(rig.camera().position(), cam) << what << ": once, and no longer following";
    EXPECT_EQ(rig.ball->ballStatus(), BallStatus::MOVE) << what;

    // Put back in the middle while paused, the camera starts one swing, not one a frame.
    rig.h.engine().time().timeScale = 0;
    rig.camera().setPosition({0, cam.y, cam.z});
    rig.h.step(1, kStep);
    const size_t routines = rig.h.engine().routines().count();
    rig.h.step(10, kStep);
    EXPECT_EQ(rig.h.engine().routines().count(), routines) << what;
    rig.h.engine().time().timeScale = 1;
    rig.h.step(60, kStep);
    EXPECT_NEAR(rig.camera().position().x, -side * MoveBall::GUTTER_CAMERA_X, 1e-4f) << what;
  }
}

// Trigger boxes tagged as speed pads across the lane, `length` long from each z.
void placePads(Lane& rig, std::initializer_list<float> zs, float length = 2) {
  for (float z : zs) {
    eng::GameObject* pad = rig.h.engine().createObject("Pad");
    pad->setTag("SpeedUp");
    pad->transform().setPosition({0, 0.5f, z + length / 2});
    auto* box = pad->addComponent<eng::BoxCollider>();
    box->setTrigger(true);
    box->setSize({lane::kLaneWidth, 1, length});
  }
}

TEST(BallContact, SpeedPadsDoubleUpToTheFirstPadsLimitAndFallBackAfterTheLast) {
  struct Case {
    const char* what;
    bool laterBall;  // after a reset, which lifts the scene's first limit of 40
    float entry;
    float raised;
  };
  const Case cases[] = {
      {"first ball at 20", false, 20, 40},
      {"first ball at 30: held to 40", false, 30, 40},
      {"a later ball at 30", true, 30, 60},
  };
  for (const Case& c : cases) {
    Lane rig;
    ASSERT_TRUE(rig.ready());
    rig.frictionless();
    placePads(rig, {20, 30});
    if (c.laterBall) {
      rig.ball->reset(false);
      rig.ball->setBallStatus(BallStatus::STAND_BY);
    }
    rig.throwBall({0, 0.5f, 10}, {0, 0, c.entry});
    ASSERT_TRUE(rig.h.stepUntil([&] { return rig.body->velocity().z > c.entry + 1; }, 1, kStep)) << c.what;
    EXPECT_NEAR(rig.body->velocity().z, c.raised, 0.01f) << c.what;
    // Slowed before the second pad, it is raised to the same limit, no higher.
    ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->transform().position().z > 24; }, 1, kStep));
    rig.body->setVelocity({0, 0, c.raised * 0.75f});
    ASSERT_TRUE(rig.h.stepUntil([&] { return rig.body->velocity().z > c.raised * 0.75f + 1; }, 1, kStep)) << c.what;
    EXPECT_NEAR(rig.body->velocity().z, c.raised, 0.01f) << c.what << ", second pad";
    // Until 0.5 s after leaving the last pad it keeps the speed, then falls back to half the limit.
    ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->transform().position().z > 32 + 0.5f + 0.55f; }, 1, kStep));
    rig.h.step(22, kStep);
    EXPECT_NEAR(rig.body->velocity().z, c.raised, 0.01f) << c.what << ", 0.44 s after the last pad";
    rig.h.step(5, kStep);
    EXPECT_NEAR(rig.body->velocity().z, c.raised / 2, 0.01f) << c.what << ", 0.54 s after";
  }
}

TEST(BallContact, AJumpLandsAtTheSpeedItLeftTheGroundWith) {
  Lane rig;
  ASSERT_TRUE(rig.ready());
  rig.frictionless();
  rig.throwBall({0, 0.5f, 10}, {0, 0, 20});
  rig.h.step(5, kStep);
  rig.body->setVelocity({0, 12, 20});  // off a ramp
  rig.h.step(3, kStep);
  ASSERT_GT(rig.ball->transform().position().y, 0.8f);
  rig.body->setVelocity({0, rig.body->velocity().y, 11});  // slowed in the air
  ASSERT_TRUE(rig.h.stepUntil([&] { return rig.body->velocity().z > 15; }, 1, kStep));
  EXPECT_NEAR(rig.body->velocity().z, 20, 0.01f);
  EXPECT_LT(rig.ball->transform().position().y, 0.6f) << "on the lane again";
}

TEST(BallRecord, TheOnlineMatchsOwnBallRecordsItsRouteEvery0_2s) {
  for (GameModeType mode : {GameModeType::MULTI, GameModeType::STAGE}) {
    Lane rig(mode);
    rig.frictionless();
    GameManager::Instance()._sendVector = {vec3(9)};
    rig.ball->setBallStatus(BallStatus::STAND_BY);
    rig.throwBall({0, 0.5f, 0}, {0, 0, 20});
    rig.h.step(45, kStep);
    rig.ball->stopBall();
    const std::vector<vec3>& sent = GameManager::Instance()._sendVector;
    if (mode != GameModeType::MULTI) {
      EXPECT_TRUE(sent.empty()) << "nothing recorded outside an online match";
      continue;
    }
    ASSERT_EQ(sent.size(), 5u) << "from the throw, one every 0.2 s for 0.9 s";
    EXPECT_NEAR(sent[0].z, 0, 1e-4f) << "the first at the throw";
    // 0.2 s at 20 a second, or a frame more when the wait ends just after a frame.
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_NEAR(sent[i].z - sent[i - 1].z, 4.2f, 0.25f) << i;
  }
}

// ---- the follow camera

TEST(BallCamera, FollowsDownTheLaneNotSidewaysAndStopsShortOfThePins) {
  for (bool bonus : {false, true}) {
    const char* what = bonus ? "bonus stage" : "stage";
    Lane rig(GameModeType::STAGE, [&](GameManager& gm) { gm.setIsBonusStage(bonus); });
    ASSERT_TRUE(rig.ready());
    rig.throwBall({1.4f, 0.5f, 0}, {0, 0, 20});
    rig.h.step(30, kStep);
    const vec3 ball = rig.ball->transform().position(), cam = rig.camera().position();
    EXPECT_FLOAT_EQ(cam.x, 0) << what << ": the ball at 1.4 to the side, the camera in the middle";
    EXPECT_NEAR(cam.y, 0.5f + 2.8176f, 1e-3f) << what << ": at the ball's height above its rest";
    EXPECT_NEAR(cam.z, ball.z - 7.3412f, 1e-3f) << what;
    ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->ballStatus() != BallStatus::MOVE; }, 10, kStep)) << what;
    const float run = bonus ? MoveBall::CAMERA_RUN_BONUS : MoveBall::CAMERA_RUN;
    EXPECT_NEAR(rig.camera().position().z, -7.3412f + run, 1e-3f) << what;
  }
}

// ---- the end of every ball

TEST(BallEnd, EveryBallIsScoredOnceHoweverItEnds) {
  struct Case {
    const char* what;
    vec3 at, v;         // where it is put after the throw, and its velocity there
    bool outOfControl;  // a pin has touched it
    const char* said;   // the watchdog's reason, or null when the finish trigger ends it
    double ends;        // seconds after which it has been reported at the latest
  };
  const Case cases[] = {
      {"at rest on the pin deck", {0, 0.5f, 105}, {0, 0, 0}, true, "came to rest", 2.2},
      {"at rest inside the finish trigger, then reset out of it", {0, -0.4f, 111}, {0, 0, 0}, true, "came to rest", 2.2},
      {"off the side of the lane", {6, 0.5f, 50}, {0, 0, 20}, false, "fell off the lane", 1},
      {"kept rolling by something on the lane", {0, 0.5f, 40}, {0, 0, 0.5f}, true, "rolled too long", 30.2},
      {"through the pins into the pit", {0.3f, 0.5f, 80}, {0, 0, 20}, false, nullptr, 3},
  };
  for (const Case& c : cases) {
    Lane rig;
    ASSERT_TRUE(rig.ready()) << c.what;
    eng::GameObject* shelf = rig.h.engine().createObject("Shelf");  // something to rest on in the pit
    shelf->transform().setPosition({0, -1.0f, 111});
    shelf->addComponent<eng::BoxCollider>()->setSize({4, 0.2f, 4});
    rig.throwBall({0, 0.5f, 0}, {0, 0, 20});
    if (c.outOfControl) rig.ball->stopBall();
    rig.body->teleport(c.at);
    rig.body->setVelocity(c.v);
    const bool pushed = c.v.z == 0.5f;
    double t = 0;
    for (; t < c.ends + 1 && !rig.game->isOrganizing(); t += kStep) {
      if (pushed) rig.body->setVelocity(c.v);
      rig.h.step(1, kStep);
    }
    EXPECT_TRUE(rig.game->isOrganizing()) << c.what;
    EXPECT_LE(t, c.ends) << c.what;
    EXPECT_GE(t, c.ends - 1.3) << c.what << ": not before its time";
    // Judged, noticed, the next ball readied (after a strike's fly-over); nothing judges again.
    rig.h.stepSeconds(12, kStep);
    EXPECT_EQ(rig.scores(), 1u) << c.what;
    EXPECT_EQ(rig.ball->ballStatus(), BallStatus::STAND_BY) << c.what;
    EXPECT_NEAR(rig.ball->transform().position().z, 0, 1e-3f) << c.what << ": back at the start";
    if (c.said) { EXPECT_EQ(rig.h.log().count(c.said), 1) << c.what; }
    else { EXPECT_EQ(rig.h.log().count("short of the finish line"), 0) << c.what << ": the watchdog stays quiet"; }
  }
}

// ---- game feel: the real ball, its power trigger and the rack, no referee in the way

// The game scene without its referee: throws, judged by the rack, and re-racked for the next.
struct Alley {
  test::Harness h;
  MoveBall* ball = nullptr;
  eng::Rigidbody* body = nullptr;
  bowl::PinControl* rack = nullptr;
  Alley() {
    bowl::PlayerInfo::Instance().setLevel(10);
    eng::Engine& e = h.engine();
    EXPECT_TRUE(e.loadSceneNow("GameScene"));
    for (Game* g : e.findObjectsOfType<Game>(true)) e.destroyImmediate(g);
    h.step(1, kStep);
    ball = MoveBall::Instance();
    body = ball->getComponent<eng::Rigidbody>();
    rack = e.findObjectOfType<bowl::PinControl>();
  }
  // The pins standing after a ball that crosses z `z0` at `x0`, heading `angle` radians off
  // straight (positive: to the right), rolling at `speed`.
  int32_t leave(float x0, float z0, float angle, float speed) {
    rack->resetPin();
    ball->reset(false);
    ball->setBallStatus(BallStatus::STAND_BY);
    h.step(25, kStep);
    const vec3 v{speed * std::sin(angle), 0, speed * std::cos(angle)};
    ball->transform().setPosition({x0, 0.5f, z0});
    ball->startBall(v.x);
    body->setVelocity(v);
    body->setAngularVelocity(vec3(v.z, 0, -v.x) / lane::kBallRadius);  // rolling, not sliding
    h.step(int((lane::kHeadPinZ - z0) / speed / kStep) + 150, kStep);
    return rack->getPinBitmask();
  }
};

std::string pinsOf(int32_t mask) {
  std::string s;
  for (int n = 1; n <= 10; ++n)
    if (mask & (1 << (n - 1))) s += (s.empty() ? "" : "-") + std::to_string(n);
  return s.empty() ? "X" : s;
}

// About twenty throws a row, each jittered by a few hundredths in x and in angle from the row's
// line, from a few units before the head pin (no throw from the line aims so finely), rolling at
// the speed a throw has there; the same seed throws the same row again.
struct FeelRow {
  const char* what;
  float x, z0, degrees, speed;  // x where the line crosses the head pin's spot; positive angles head right
  int minStrikes = 0, maxStrikes = 20;
  int mostLeft = 0;  // the pin left standing most often, 0: none asked
  int minSplits = 0;
  int maxDown = 10;
};

struct FeelResult {
  std::vector<int32_t> leaves;
  int strikes = 0, splits = 0, mostDown = 0;
  std::array<int, 10> standing{};
};

FeelResult throwRow(const FeelRow& r, int throws, uint64_t seed) {
  Alley alley;
  eng::Random& random = alley.h.engine().service<eng::Random>();
  random.seed(seed);
  FeelResult out;
  for (int i = 0; i < throws; ++i) {
    const float angle = glm::radians(r.degrees) + random.range(-0.02f, 0.02f);
    const float x = r.x + random.range(-0.03f, 0.03f);
    const int32_t m = alley.leave(x - (lane::kHeadPinZ - r.z0) * std::tan(angle), r.z0, angle, r.speed);
    out.leaves.push_back(m);
    out.strikes += m == 0;
    out.splits += bowl::scoring::splitName(m) != Def::SPLIT_TYPE::ERROR;
    out.mostDown = std::max(out.mostDown, 10 - std::popcount(uint32_t(m)));
    for (int p = 0; p < 10; ++p) out.standing[size_t(p)] += (m >> p) & 1;
  }
  return out;
}

TEST(GameFeel, PocketHitsStrikeLightOnesLeaveTheTenGuttersKnockNothing) {
  constexpr int kThrows = 20;
  const FeelRow rows[] = {
      {"right-handed pocket", 0.25f, 94, -5, 13, 14},
      {"light pocket", 0.40f, 94, -5, 13, 0, 20, 10},
      {"head on", 0, 94, 0, 13, 0, 20, 0, 1},
      {"gutter ball", 1.4f, 0, 17, 20, 0, 0, 0, 0, 0},
  };
  for (const FeelRow& r : rows) {
    const FeelResult got = throwRow(r, kThrows, 7);
    std::string out;
    for (int32_t m : got.leaves) out += pinsOf(m) + " ";
    std::printf("%s: %d of %d strikes, %d splits: %s\n", r.what, got.strikes, kThrows, got.splits, out.c_str());
    EXPECT_GE(got.strikes, r.minStrikes) << r.what;
    EXPECT_LE(got.strikes, r.maxStrikes) << r.what;
    EXPECT_GE(got.splits, r.minSplits) << r.what;
    EXPECT_LE(got.mostDown, r.maxDown) << r.what;
    if (r.mostLeft) {
      const auto most = std::max_element(got.standing.begin(), got.standing.end());
      EXPECT_EQ(int(most - got.standing.begin()) + 1, r.mostLeft) << r.what;
    }
  }
  // The same seed, the same pins.
  const FeelResult again = throwRow(rows[0], 5, 7), first = throwRow(rows[0], 5, 7);
  EXPECT_EQ(again.leaves, first.leaves);
}

}  // namespace
