// The follow camera as drawn in the game scene: mid-roll the ball shows low in the middle of the
// screen, lit and in front of the lane; beside a gutter ball the camera has swung aside and the
// ball still shows, off the middle. BOWL_SHOTS=<folder> keeps the frames.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "play/ball/move_ball.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/shots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using bowl::BallStatus;
using eng::vec3;

namespace {
struct ShotHud : test::PacingHud {};
}  // namespace
ENG_REGISTER(ShotHud);

namespace {

constexpr double kStep = 0.02;

class BallCameraPixels : public test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    bowl::GameManager::Instance().setGameMode(bowl::GameModeType::STAGE);
    bowl::PlayerInfo::Instance().setLevel(10);
    bowl::PlayerInfo::Instance().isFirstIngame();
    ASSERT_TRUE(engine().loadSceneNow("GameScene"));
    test::standInHud<ShotHud>(engine());
    harness->step(1, kStep);
    ball = bowl::MoveBall::Instance();
    ASSERT_TRUE(ball);
    ASSERT_TRUE(harness->stepUntil([&] { return ball->ballStatus() == BallStatus::STAND_BY; }, 15, kStep));
  }
  void throwBall(vec3 at, vec3 v) {
    ball->transform().setPosition(at);
    ball->startBall(v.x);
    ball->getComponent<eng::Rigidbody>()->setVelocity(v);
  }
  // Where the ball's centre shows, x from the left and y from the top, in pixels.
  eng::vec2 onScreen() {
    const vec3 s = eng::Camera::main()->worldToScreenPoint(ball->transform().position());
    EXPECT_GT(s.z, 0) << "in front of the camera";
    return {s.x, float(kH) - s.y};
  }
  void save(const eng::Image& img, const char* name) {
    test::keepShot(name, img);
  }
  static float brightness(eng::Color c) { return (c.r + c.g + c.b) / 3; }
  bowl::MoveBall* ball = nullptr;
};

TEST_F(BallCameraPixels, MidRollTheBallShowsLowInTheMiddle) {
  throwBall({0.3f, 0.5f, 0}, {0, 0, 20});
  harness->step(100, kStep);
  ASSERT_EQ(ball->ballStatus(), BallStatus::MOVE);
  const eng::Image img = frame();
  save(img, "follow_mid_roll.png");
  const eng::vec2 at = onScreen();
  EXPECT_NEAR(at.x, kW / 2, kW * 0.15f);
  EXPECT_GT(at.y, kH * 0.5f) << "below the middle of the screen";
  EXPECT_LT(at.y, kH * 0.95f);
  EXPECT_GT(brightness(test::pixel(img, int(at.x), int(at.y))), 0.05f) << "the ball is drawn there";
}

TEST_F(BallCameraPixels, BesideAGutterBallTheCameraHasSwungAndStillShowsIt) {
  throwBall({1.4f, 0.5f, 0}, {7, 0, 20});
  ASSERT_TRUE(harness->stepUntil([&] { return ball->isGutter(); }, 2, kStep));
  harness->step(60, kStep);  // the swing is over
  const eng::Image img = frame();
  save(img, "after_gutter_swing.png");
  EXPECT_LT(eng::Camera::main()->transform().position().x, -3);
  const eng::vec2 at = onScreen();
  EXPECT_GT(at.x, 0);
  EXPECT_LT(at.x, kW);
  EXPECT_GT(at.y, 0);
  EXPECT_LT(at.y, kH);
}

}  // namespace
