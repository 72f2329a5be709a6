// A whole stage match in the game scene as a player plays it: every ball aimed with a drag, thrown
// with a flick and steered with the device's tilt through the platform's input, the pins falling
// by physics, the notices closed on time by a stand-in HUD. It ends with the game-over popup, every
// ball scored, and the same seed gives the same sheet.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_screen.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/random.h"
#include "engine/scene/engine.h"
#include "play/ball/move_ball.h"
#include "play/input_manager.h"
#include "play/referee/game.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using bowl::BallStatus;
using bowl::Game;
using eng::vec2;

namespace {

struct MatchHud : test::PacingHud {};

std::vector<std::string> g_popups;
struct AskedPopup : bowl::UIScreen {
  static void reflect(eng::TypeBuilder<AskedPopup>& t) { t.base("UIScreen"); }
  void setExtraValue(int) override { g_popups.push_back(gameObject().name()); }
};

}  // namespace

ENG_REGISTER(MatchHud);
ENG_REGISTER(AskedPopup);

namespace {

struct Sheet {
  std::vector<int32_t> pins;  // pins of each ball, in order
  int32_t total = 0;
  int throws = 0;
  bool ended = false;
  bool operator==(const Sheet&) const = default;
};

std::string print(const Sheet& s, const Game& g) {
  std::string out;
  for (const bowl::Score& b : g.myScore())
    out += (b.round() == 0 ? " | " : " ") + std::to_string(b.pinCount());
  return out + " | total " + std::to_string(s.total);
}

// Plays a stage match; each ball: aim across the lane, lift, flick forward, and tilt while it
// rolls, all drawn from the engine's random numbers seeded with `seed`.
Sheet playMatch(uint64_t seed) {
  g_popups.clear();
  test::Harness h{test::HarnessOptions{.fixtures = "match"}};
  eng::Engine& e = h.engine();
  bowl::GameManager::Instance().setGameMode(bowl::GameModeType::STAGE);
  bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
  player.setLevel(10);
  player.isFirstIngame();
  EXPECT_TRUE(e.loadSceneNow("GameScene"));
  e.createObject("IngameUI", e.find("UIScreen"))->addComponent<MatchHud>();
  eng::Random& random = e.service<eng::Random>();
  random.seed(seed);
  test::UiDriver ui(h);
  h.step();
  bowl::MoveBall* ball = bowl::MoveBall::Instance();
  Game* game = Game::Instance();
  EXPECT_TRUE(ball && game);
  if (!ball || !game) return {};

  const bowl::InputManager& input = bowl::InputManager::Instance();
  const vec2 screen(input.screenWidth, input.screenHeight);
  auto finger = [&](std::vector<vec2> moves) {
    std::vector<vec2> points{screen * 0.5f};
    for (vec2 m : moves) points.push_back(points.back() + m * screen);
    ui.finger(points);
  };
  Sheet sheet;
  float target = 0;  // where at the pins the player steers for
  eng::Rigidbody* body = ball->getComponent<eng::Rigidbody>();
  for (double t = 0; t < 400 && g_popups.empty(); t += test::Harness::kFrame) {
    eng::Input& device = e.service<eng::Input>();
    if (ball->ballStatus() == BallStatus::STAND_BY) {
      const float aim = random.range(-0.08f, 0.08f), side = random.range(-0.015f, 0.015f);
      target = random.range(-0.6f, 0.6f);
      finger({{aim, 0}, {0, -0.06f}, {0, -0.06f}});   // across, then lifted up the back-swing
      finger({{0, 0.1f}, {0, 0.15f}, {side, 0.15f}});  // a flick forward
      EXPECT_EQ(ball->ballStatus(), BallStatus::MOVE) << "ball " << sheet.throws << " thrown";
      ++sheet.throws;
    }
    // Tilted while the ball would miss its mark by more than a little, level otherwise.
    float tilt = 0;
    if (ball->ballStatus() == BallStatus::MOVE) {
      const eng::vec3 p = ball->transform().position(), v = body->velocity();
      const float miss = p.x + v.x * (100 - p.z) / std::max(v.z, 1.0f) - target;
      tilt = miss > 0.15f ? -0.3f : miss < -0.15f ? 0.3f : 0;
    }
    device.injectAcceleration({tilt, 0, -1});
    h.step();
  }
  for (const bowl::Score& b : game->myScore()) sheet.pins.push_back(b.pinCount());
  sheet.total = game->getTotalScore(bowl::Def::PLAYER_1);
  sheet.ended = g_popups == std::vector<std::string>{"GameOverPopup"};
  std::printf("seed %llu:%s\n", static_cast<unsigned long long>(seed), print(sheet, *game).c_str());
  // Every frame was played, in order, with as many balls as its pins allow.
  int32_t frame = -1;
  for (const bowl::Score& b : game->myScore()) {
    EXPECT_TRUE(b.frame() == frame || b.frame() == frame + 1) << "frame " << b.frame();
    frame = b.frame();
  }
  EXPECT_EQ(frame, game->currentMaxFrame() - 1) << "the last frame was played";
  return sheet;
}

TEST(WholeMatch, AStageMatchPlaysToItsGameOverAndTheSameSeedGivesTheSameSheet) {
  const Sheet first = playMatch(20);
  EXPECT_TRUE(first.ended) << "the game-over popup was asked for, once";
  EXPECT_EQ(int(first.pins.size()), first.throws) << "every ball thrown was scored";
  EXPECT_GE(first.throws, 5);
  EXPECT_EQ(playMatch(20), first);
  const Sheet other = playMatch(21);
  EXPECT_TRUE(other.ended);
  EXPECT_EQ(int(other.pins.size()), other.throws);
}

}  // namespace
