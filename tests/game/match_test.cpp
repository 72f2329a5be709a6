// A whole stage match in the game scene as a player plays it: every ball aimed with a drag, thrown
// with a flick and steered with the device's tilt through the platform's input, the pins falling
// by physics, the notices closed on time by a stand-in HUD. It ends with the game-over popup, every
// ball scored, and the same seed gives the same sheet.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_screen.h"
#include "engine/platform/random.h"
#include "engine/scene/engine.h"
#include "play/ball/move_ball.h"
#include "play/referee/game.h"
#include "tests/game/match_player.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using bowl::BallStatus;
using bowl::Game;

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

// Plays a stage match, its drags, marks and tilts drawn from the random numbers seeded `seed`.
Sheet playMatch(uint64_t seed) {
  g_popups.clear();
  test::Harness h{test::HarnessOptions{.fixtures = "match"}};
  eng::Engine& e = h.engine();
  bowl::GameManager::Instance().setGameMode(bowl::GameModeType::STAGE);
  bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
  player.setLevel(10);
  player.isFirstIngame();
  EXPECT_TRUE(e.loadSceneNow("GameScene"));
  test::standInHud<MatchHud>(e);
  e.service<eng::Random>().seed(seed);
  h.step();
  bowl::MoveBall* ball = bowl::MoveBall::Instance();
  Game* game = Game::Instance();
  EXPECT_TRUE(ball && game);
  if (!ball || !game) return {};

  test::MatchPlayer play(e, test::Harness::kFrame);
  for (double t = 0; t < 400 && g_popups.empty(); t += test::Harness::kFrame) {
    const int before = play.throws();
    play.frame();
    if (play.throws() > before) {
      EXPECT_NE(ball->ballStatus(), BallStatus::STAND_BY) << "ball " << before << " thrown";
    }
  }
  EXPECT_TRUE(play.over());
  Sheet sheet;
  sheet.throws = play.throws();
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
