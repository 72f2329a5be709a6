// An unfinished match resumed through the whole game: a match played in its real scene, the scene
// ended (or the app quit and started again over the same data folder), and the next start of the
// scene goes on with the same match.
#include "play/lane/map_tools.h"
#include "play/scoring/scoring.h"
#include "tests/game/scene_rig.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

using bowl::Def;
using bowl::GameManager;
using bowl::GameModeType;
using test::SceneRig;

ENG_REGISTER(test::SceneHud);

namespace {

// A side's balls as the score board would list them: frame/ball: pins, then the total.
std::string sheet(const std::vector<bowl::Score>& balls, int32_t bonus) {
  std::string s;
  for (const bowl::Score& b : balls) s += std::to_string(b.frame()) + "/" + std::to_string(b.round()) + ":" + std::to_string(b.pinCount()) + " ";
  return s + "= " + std::to_string(bowl::scoring::totalScore(balls, bonus));
}
std::string sheets(const bowl::Game& g) {
  return "player 1: " + sheet(g.myScore(), g.myBonusScore()) + "\nplayer 2: " + sheet(g.enemyScore(), g.enemyBonusScore());
}

// Two turns of a two-player match (a 7-2 and a spare 6-4), the app quit; started again, the same
// match goes on at player 1's second frame, on the same lane.
TEST(Resume, TwoPlayerTurnsSurviveTheAppQuittingAndStartingAgain) {
  // One data folder for both runs, left in place between them.
  test::HarnessOptions run;
  run.dataDir = std::filesystem::temp_directory_path() / ("bowl-resume-" + std::to_string(::getpid()));
  std::filesystem::remove_all(run.dataDir);
  std::filesystem::create_directories(run.dataDir);
  std::string before;
  int lane = -1;
  {
    SceneRig rig(GameModeType::OFFLINE, false, {}, run);
    ASSERT_TRUE(rig.ready());
    rig.judgeWithStanding(0b1111111100);  // 1 and 2 down
    ASSERT_TRUE(rig.ready());
    rig.judgeWithStanding(0b1110000000);  // 7 down in all, 8 9 10 standing
    ASSERT_TRUE(rig.ready());
    ASSERT_EQ(rig.game->currentPlayer(), Def::PLAYER_2);
    rig.judgeWithStanding(0b1111000000);
    ASSERT_TRUE(rig.ready());
    rig.judgeWithStanding(0);
    ASSERT_TRUE(rig.ready());
    ASSERT_EQ(rig.game->currentPlayer(), Def::PLAYER_1);
    ASSERT_EQ(rig.game->currentFrame(), 1);
    before = sheets(*rig.game);
    lane = int(rig.h.engine().findObjectOfType<bowl::MapTools>()->getLaneType());
    std::printf("before quitting:\n%s\n", before.c_str());
  }
  SceneRig rig(GameModeType::OFFLINE, false, {}, run);
  const std::string after = sheets(*rig.game);
  std::printf("after starting again:\n%s\n", after.c_str());
  EXPECT_EQ(after, before);
  EXPECT_EQ(after, "player 1: 0/0:2 0/1:5 = 7\nplayer 2: 0/0:6 0/1:4 = 10");
  EXPECT_EQ(rig.game->currentPlayer(), Def::PLAYER_1);
  EXPECT_EQ(rig.game->currentFrame(), 1);
  EXPECT_EQ(rig.game->currentTurn(), 0);
  EXPECT_EQ(int(rig.h.engine().findObjectOfType<bowl::MapTools>()->getLaneType()), lane);
  ASSERT_TRUE(rig.ready());
  rig.judgeWithStanding(0);
  EXPECT_EQ(rig.game->myScore().size(), 3u) << "the match goes on";
  std::filesystem::remove_all(run.dataDir);
}

// A bonus field keeps its fallen pins across a resume: 30 down, then 70, the scene ended and
// started again, then 20 more make 90, not 20.
TEST(Resume, ABonusStageGoesOnWithItsFallenPinsDown) {
  SceneRig rig(GameModeType::STAGE, true);
  ASSERT_TRUE(rig.ready());
  rig.judgeWithDown(test::pinRange(1, 30));
  ASSERT_TRUE(rig.ready());
  rig.judgeWithDown(test::pinRange(31, 70));
  ASSERT_EQ(rig.game->getBonusTotalPin(), 70);
  ASSERT_TRUE(rig.ready());
  const int32_t frame = rig.game->currentFrame();

  eng::Engine& e = rig.h.engine();
  ASSERT_TRUE(e.loadSceneNow("BonusScene"));
  rig.hud = test::standInHud<test::SceneHud>(e);
  rig.h.step(1, SceneRig::kStep);
  rig.game = bowl::Game::Instance();
  rig.ball = bowl::MoveBall::Instance();
  EXPECT_EQ(rig.game->currentFrame(), frame);
  int shown = 0;
  for (bowl::PinControl* group : e.findObjectsOfType<bowl::PinControl>())
    for (size_t i = 0; i < group->pinCount(); ++i) shown += group->pin(i)->gameObject().activeSelf();
  EXPECT_EQ(shown, 30) << "pins 71 to 100";
  ASSERT_TRUE(rig.ready());
  rig.judgeWithDown(test::pinRange(71, 90));
  EXPECT_EQ(rig.game->getBonusTotalPin(), 90);
}

}  // namespace
