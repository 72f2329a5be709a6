// A stage match played to its end as a player plays it: the stage's result panel shows the
// referee's total and the grade it earned, the next-stage button opens the next stage, and the
// stage select then shows the grade on the stage's button.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/platform/random.h"
#include "engine/scene/component_index.h"
#include "engine/scene/engine.h"
#include "play/referee/game.h"
#include "screens/menus/stage_button.h"
#include "tests/game/match_player.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

namespace {

struct ResultHud : test::PacingHud {};

}  // namespace

ENG_REGISTER(ResultHud);

namespace {

TEST(StageResultMatch, EndsOnThePanelWithTheTotalAndTheStageSelectShowsTheGrade) {
  test::Harness h;
  eng::Engine& e = h.engine();
  test::UiDriver ui(h);
  bowl::GameManager& gm = bowl::GameManager::Instance();
  bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
  gm.setGameMode(bowl::GameModeType::STAGE);
  gm.setIsBonusStage(false);
  player.setLevel(3);
  player.setClearLevel(2);
  player.isFirstIngame();
  ASSERT_TRUE(e.loadSceneNow("GameScene"));
  test::standInHud<ResultHud>(e);
  e.service<eng::Random>().seed(11);
  h.step();
  // Whatever the score, the match ends in the game-over popup rather than the continue offer;
  // the stage's other targets stay as its layout set them.
  gm.setStageScore1(0);

  const std::string stage = "UIPopup/GameOverPopup/Stage";
  test::MatchPlayer play(e, test::Harness::kFrame);
  ASSERT_TRUE(play.playUntilPopup("GameOverPopup", 400)) << "the match ended in the game-over popup";
  h.step();
  const bowl::Game* game = bowl::Game::Instance();
  ASSERT_NE(game, nullptr);
  const int32_t total = game->getTotalScore(bowl::Def::PLAYER_1);
  EXPECT_EQ(ui.text(stage + "/Panel/ScoreBox/TotalScore"), std::to_string(total));
  EXPECT_EQ(ui.text(stage + "/Panel/ResultPlate/StageResult"), "CLEAR !");
  const int32_t grade = player.getClearGrade(3);
  const int32_t expected = game->isPerfectGame(bowl::Def::PLAYER_1) ? 4
                           : total >= gm.stageScore3()              ? 3
                           : total >= gm.stageScore2()              ? 2
                                                                    : 1;
  EXPECT_EQ(grade, expected) << "total " << total;
  EXPECT_EQ(player.clearLevel(), 3);
  std::printf("stage 3: total %d, grade %d\n", total, grade);

  ASSERT_TRUE(ui.tap("UIPopup/GameOverPopup/BottomWithNext/Next"));
  h.stepSeconds(0.5);
  EXPECT_EQ(player.level(), 4);
  EXPECT_EQ(e.activeScene().name(), "GameScene");

  ASSERT_TRUE(e.loadSceneNow("StageScene"));
  h.step();
  const bowl::ButtonManager* button = nullptr;
  for (bowl::ButtonManager* b : e.componentIndex().all<bowl::ButtonManager>())
    if (b->number() == 3) button = b;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(ui.sprite(button->gameObject().path()), "sprites/ui/stage_open_" + std::to_string(grade));
}

}  // namespace
