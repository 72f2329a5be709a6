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
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/ball/move_ball.h"
#include "play/lane/lane.h"
#include "play/referee/game.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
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
    e.createObject("IngameUI", e.find("UIScreen"))->addComponent<Hud>();
    h.step(1, kStep);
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

}  // namespace
