// A stage match played to its end as a player plays it, into the real game-over popup: the stage
// panel shows, a video is watched for diamonds and the next-stage button opens the next stage.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/platform/files.h"
#include "engine/platform/random.h"
#include "engine/scene/engine.h"
#include "tests/game/match_player.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

namespace {

struct GameOverHud : test::PacingHud {};

}  // namespace

ENG_REGISTER(GameOverHud);

namespace {

TEST(GameOverMatch, AStageMatchEndsOnItsPanelAVideoPaysAndNextOpensTheNextStage) {
  test::Harness h;
  eng::Engine& e = h.engine();
  test::UiDriver ui(h);
  bowl::GameManager& gm = bowl::GameManager::Instance();
  bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
  gm.setGameMode(bowl::GameModeType::STAGE);
  gm.setIsBonusStage(false);
  player.setLevel(9);
  player.isFirstIngame();
  ASSERT_TRUE(e.loadSceneNow("GameScene"));
  test::standInHud<GameOverHud>(e);
  e.service<eng::Random>().seed(7);
  h.step();
  // Whatever the score, the match ends in the game-over popup rather than the continue question.
  gm.setStageScore1(0);

  const std::string popup = "UIPopup/GameOverPopup";
  test::MatchPlayer play(e, test::Harness::kFrame);
  ASSERT_TRUE(play.playUntilPopup("GameOverPopup", 400)) << "the match ended in the game-over popup";
  h.step();
  // The stage's result panel dropped the unfinished-match file when it showed; the next scene
  // would resume it otherwise.
  EXPECT_FALSE(e.service<eng::Files>().exists(bowl::Def::TEMP_DATA_STAGE));
  EXPECT_TRUE(ui.visible(popup + "/Stage"));
  EXPECT_EQ(ui.text(popup + "/Stage/Header/Title"), "STAGE RESULT");
  EXPECT_TRUE(ui.visible(popup + "/BottomWithNext"));

  const int before = player.Diamond();
  ASSERT_TRUE(ui.tap(popup + "/Stage/RewardAd"));
  h.stepSeconds(1);
  EXPECT_EQ(player.Diamond(), before + 2) << "the desktop stand-in's video, watched";

  ASSERT_TRUE(ui.tap(popup + "/BottomWithNext/Next"));
  h.stepSeconds(0.5);
  EXPECT_EQ(player.level(), 10);
  EXPECT_TRUE(gm.isBonusStage()) << "stage 10 has a bonus stage first";
  EXPECT_EQ(e.activeScene().name(), "BonusScene");
}

}  // namespace
