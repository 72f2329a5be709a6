// The continue and the pause inside a real stage match played through the platform's input: a
// stage below its first target offers a continue, the frame it buys is played, and declining the
// next offer ends in the game-over popup; the pause stops a rolling ball and the referee, and
// the match goes on once it closes. A damaged two-player file resumed from the question starts a
// fresh match.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/random.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"
#include "play/ball/move_ball.h"
#include "play/referee/game.h"
#include "play/referee/match_record.h"
#include "engine/platform/files.h"
#include "screens/popups/continue_popup.h"
#include "tests/core/ui/screen_probe.h"
#include "tests/game/match_player.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

using bowl::BallStatus;
using bowl::Game;

namespace {

struct ContinueHud : test::PacingHud {};

}  // namespace

ENG_REGISTER(ContinueHud);

namespace {

struct Match {
  test::Harness h{test::HarnessOptions{.fixtures = "popups_match"}};
  eng::Engine& e = h.engine();
  test::UiDriver ui{h};
  test::MatchPlayer play{e, test::Harness::kFrame};
  Game* game = nullptr;
  bowl::MoveBall* ball = nullptr;

  Match() {
    e.service<eng::ui::UiSystem>().setScreenSize({720, 1280});
    bowl::GameManager::Instance().setGameMode(bowl::GameModeType::STAGE);
    bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
    player.setLevel(10);
    player.isFirstIngame();
    EXPECT_TRUE(e.loadSceneNow("GameScene"));
    test::standInHud<ContinueHud>(e);
    e.service<eng::Random>().seed(7);
    h.step();
    game = Game::Instance();
    ball = bowl::MoveBall::Instance();
    // Out of reach, so the match ends below them.
    bowl::GameManager& run = bowl::GameManager::Instance();
    run.setStageScore1(1000), run.setStageScore2(1001), run.setStageScore3(1002);
  }
  std::string top() {
    bowl::UIScreen* p = bowl::UIManager::Instance().topPopup();
    return p ? p->gameObject().name() : "";
  }
  // Plays until a popup is up; false when none came in time.
  bool playUntilPopup(double seconds = 400) {
    for (double t = 0; t < seconds; t += test::Harness::kFrame) {
      if (!top().empty()) return true;
      play.frame();
    }
    return false;
  }
};

const std::string kOffer = "UIPopup/ContinuePopup/Panel";

TEST(ContinueMatch, ABoughtFrameIsPlayedThenDecliningEndsInTheGameOver) {
  Match m;
  ASSERT_TRUE(m.game && m.ball);
  bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
  player.setDiamond(20);
  ASSERT_TRUE(m.playUntilPopup());
  ASSERT_EQ(m.top(), "ContinuePopup");
  const int32_t frames = m.game->currentMaxFrame();
  EXPECT_EQ(m.ui.text(kOffer + "/Price/Amount"), "5");
  ASSERT_TRUE(m.ui.tap(kOffer + "/Continue"));
  EXPECT_EQ(player.Diamond(), 15);
  EXPECT_EQ(m.game->currentMaxFrame(), frames + 1);
  EXPECT_EQ(bowl::GameManager::Instance().continueCount(), 1);

  ASSERT_TRUE(m.playUntilPopup());
  ASSERT_EQ(m.top(), "ContinuePopup");
  EXPECT_EQ(m.game->myScore().back().frame(), frames) << "the bought frame was played";
  EXPECT_EQ(m.ui.text(kOffer + "/Price/Amount"), "6");

  // Too few diamonds now: the purchase question, whose shop is not there yet. The offer stays
  // hidden beneath, and the back key still declines it.
  player.setDiamond(2);
  ASSERT_TRUE(m.ui.tap(kOffer + "/Continue"));
  ASSERT_EQ(m.top(), "ChoicePopup");
  ASSERT_TRUE(m.ui.tap("UIPopup/ChoicePopup/Panel/Yes"));
  EXPECT_TRUE(m.h.log().contains("can not load UI 'DiamondPopup'"));
  EXPECT_EQ(m.top(), "ContinuePopup");
  EXPECT_FALSE(m.ui.visible(kOffer));
  bowl::UIManager::Instance().OnBackKey();
  m.h.step();
  EXPECT_EQ(m.top(), "GameOverPopup");
  EXPECT_EQ(m.ui.text("UIPopup/GameOverPopup/Stage/Panel/ResultPlate/StageResult"), "FAILURE");
  EXPECT_FALSE(m.e.service<eng::Files>().exists(bowl::Def::TEMP_DATA_STAGE)) << "the stage's result dropped it";
  EXPECT_EQ(player.Diamond(), 2);
  EXPECT_EQ(m.game->currentMaxFrame(), frames + 1);
}

TEST(PauseMatch, ThePauseStopsARollingBallAndTheRefereeAndResumeGoesOn) {
  Match m;
  ASSERT_TRUE(m.game && m.ball);
  const eng::Rigidbody* body = m.ball->getComponent<eng::Rigidbody>();
  // The first ball thrown and rolling.
  for (double t = 0; t < 30 && m.ball->ballStatus() != BallStatus::MOVE; t += test::Harness::kFrame) m.play.frame();
  ASSERT_EQ(m.ball->ballStatus(), BallStatus::MOVE);
  m.h.step(5);
  bowl::UIManager::Instance().showPopup(std::string(bowl::Def::POPUP_PAUSE), 0, true);
  m.h.step();
  const eng::vec3 at = m.ball->transform().position();
  const size_t balls = m.game->myScore().size();
  m.h.stepSeconds(3);
  EXPECT_EQ(m.ball->transform().position(), at) << "the ball stands";
  EXPECT_EQ(m.ball->ballStatus(), BallStatus::MOVE);
  EXPECT_EQ(m.game->myScore().size(), balls) << "nothing judged";

  ASSERT_TRUE(m.ui.tap("UIPopup/PausePopup/Panel/Resume"));
  m.h.step(5);
  EXPECT_GT(m.ball->transform().position().z, at.z) << "rolling on";
  EXPECT_GT(glm::length(body->velocity()), 1.0f);
  const int throws = m.play.throws();
  for (double t = 0; t < 30 && m.play.throws() == throws; t += test::Harness::kFrame) m.play.frame();
  EXPECT_EQ(m.game->myScore().size(), balls + 1) << "the ball was judged";
  EXPECT_GT(m.play.throws(), throws) << "the next ball came";
}

// Resuming a two-player match whose file was damaged: the referee keeps the file aside and a
// fresh match starts, with one line to say so.
TEST(ResumeMatch, ADamagedTwoPlayerFileStartsAFreshMatchAndIsKeptAside) {
  test::Harness h{test::HarnessOptions{.fixtures = "popups_match"}};
  eng::Engine& e = h.engine();
  test::UiDriver ui{h};
  e.service<eng::ui::UiSystem>().setScreenSize({720, 1280});
  eng::Files& files = e.service<eng::Files>();
  bowl::MatchRecord record;
  record.currentFrame = 3;
  std::vector<uint8_t> bytes = bowl::match_record::encodeFile(record);
  bytes[4 + 9] ^= 0x10;
  const std::string file(bowl::Def::TEMP_DATA_OFFLINE);
  ASSERT_TRUE(files.write(file, bytes));
  bowl::GameManager::Instance().setGameMode(bowl::GameModeType::OFFLINE);
  ASSERT_TRUE(e.loadSceneNow("Menu"));
  h.step();
  bowl::UIManager::Instance().showPopup(std::string(bowl::Def::POPUP_CHOICE), 7, false);
  h.step();
  ASSERT_TRUE(ui.tap("UIPopup/ChoicePopup/Panel/Yes"));
  h.step(3);
  ASSERT_EQ(e.activeScene().name(), "GameScene");
  Game* game = Game::Instance();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->currentFrame(), 0) << "a fresh match";
  EXPECT_TRUE(game->myScore().empty());
  EXPECT_EQ(h.log().count("data invalied"), 1);
  EXPECT_FALSE(files.exists(file));
  EXPECT_TRUE(files.exists(file + ".bad"));
}

}  // namespace
