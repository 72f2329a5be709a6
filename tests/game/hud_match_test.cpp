// Whole matches in the game scene with the real in-game screen: every ball thrown with a finger
// through the platform's input, the intro skipped with its button, the two-player turn notices
// tapped, the notices closing on their own. At the end the sheet is read off the boards as the
// player sees it (every mark, every frame total, the total) and held to the referee's balls.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_screen.h"
#include "engine/platform/random.h"
#include "engine/scene/engine.h"
#include "engine/ui/rect_transform.h"
#include "play/ball/move_ball.h"
#include "play/cameras/camera_move.h"
#include "play/referee/game.h"
#include "screens/hud/ui_ingame.h"
#include "tests/game/match_player.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using bowl::Def;
using bowl::Game;
using bowl::GameModeType;
using bowl::Score;

namespace {

std::vector<std::string> g_popups;
struct AskedPopup : bowl::UIScreen {
  static void reflect(eng::TypeBuilder<AskedPopup>& t) { t.base("UIScreen"); }
  void setExtraValue(int) override { g_popups.push_back(gameObject().name()); }
};

}  // namespace

ENG_REGISTER(AskedPopup);

namespace {

const std::string kHud = "UIScreen/IngameUI";

// One frame's box as the board should show it, worked out from the balls by the ten-pin rules.
struct Box {
  std::string marks[3];
  std::string total;  // empty until the bonus balls are in
};

std::string pins(int32_t n) { return n == 10 ? "X" : std::to_string(n); }

std::vector<Box> expectedBoxes(const std::vector<Score>& balls, int32_t frames) {
  std::vector<Box> boxes(static_cast<size_t>(frames));
  std::vector<std::vector<int32_t>> byFrame(static_cast<size_t>(frames));
  for (const Score& b : balls) byFrame[size_t(b.frame())].push_back(b.pinCount());
  std::vector<int32_t> all;
  for (const Score& b : balls) all.push_back(b.pinCount());
  int32_t total = 0;
  size_t at = 0;  // the frame's first ball in `all`
  for (int32_t f = 0; f < frames; ++f) {
    const std::vector<int32_t>& p = byFrame[size_t(f)];
    Box& box = boxes[size_t(f)];
    if (p.empty()) continue;
    const bool last = f == frames - 1;
    box.marks[0] = pins(p[0]);
    if (p.size() > 1) {
      if (p[0] == 10) box.marks[1] = last ? pins(p[1]) : "";
      else box.marks[1] = p[0] + p[1] == 10 ? "/" : std::to_string(p[1]);
    }
    if (p.size() > 2) {
      const bool freshRack = p[0] == 10 ? p[1] == 10 : p[0] + p[1] == 10;
      box.marks[2] = freshRack ? pins(p[2]) : p[1] + p[2] == 10 ? "/" : std::to_string(p[2]);
    }
    // A strike or a spare counts the next balls, whichever frame they are in.
    const bool strike = p[0] == 10, spare = !strike && p.size() > 1 && p[0] + p[1] == 10;
    const size_t counted = strike || spare ? 3 : 2;
    for (size_t i = at; i < at + counted && i < all.size(); ++i) total += all[i];
    if (at + counted <= all.size()) box.total = std::to_string(total);
    at += p.size();
  }
  return boxes;
}

// The board at `board` (a ScoreBoardManager's object) against the balls.
void expectBoard(test::UiDriver& ui, const std::string& board, const std::string& totalLabel,
                 const std::vector<Score>& balls, int32_t frames, int32_t total) {
  const std::vector<Box> want = expectedBoxes(balls, frames);
  std::string shown;
  for (const Box& b : want) shown += fmt::format(" |{} {} {} {}", b.marks[0], b.marks[1], b.marks[2], b.total);
  std::printf("%s:%s | total %d\n", board.c_str(), shown.c_str(), total);
  for (int32_t f = 0; f < frames; ++f) {
    SCOPED_TRACE(fmt::format("{} frame {}", board, f + 1));
    const std::string box = fmt::format("{}/Viewport/Content/Box{}", board, f + 1);
    const bool last = f == frames - 1;
    EXPECT_EQ(ui.text(box + "/Header/Frame"), std::to_string(f + 1));
    EXPECT_EQ(ui.text(box + "/Score1/Mark"), want[size_t(f)].marks[0]);
    EXPECT_EQ(ui.text(box + "/Score2/Mark"), want[size_t(f)].marks[1]);
    if (last) {
      EXPECT_EQ(ui.text(box + "/Score3/Mark"), want[size_t(f)].marks[2]);
    }
    EXPECT_EQ(ui.text(box + "/FrameScore"), want[size_t(f)].total);
  }
  EXPECT_EQ(ui.visibleText(totalLabel), std::to_string(total));
  EXPECT_EQ(want.back().total, std::to_string(total)) << "the last frame's total is the match's";
}

// A game scene of `mode` with its real screen, the popups of its end recorded.
struct HudMatch {
  test::Harness h{test::HarnessOptions{.fixtures = "match"}};
  eng::Engine& e = h.engine();
  test::UiDriver ui{h};
  Game* game = nullptr;
  bowl::UIIngame* hud = nullptr;

  HudMatch(GameModeType mode, uint64_t seed) {
    g_popups.clear();
    bowl::GameManager::Instance().setGameMode(mode);
    bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
    player.setLevel(10);
    player.isFirstIngame();
    EXPECT_TRUE(e.loadSceneNow("GameScene"));
    e.service<eng::Random>().seed(seed);
    h.step();
    game = Game::Instance();
    hud = dynamic_cast<bowl::UIIngame*>(bowl::IngameHud::Instance());
  }
};

TEST(HudMatch, AStageMatchWithItsIntroSkippedEndsInThePopupItsScoreAsksForAndTheBoardShowsTheSheet) {
  HudMatch m(GameModeType::STAGE, 31);
  ASSERT_TRUE(m.game && m.hud);
  const bowl::CameraMove* intro = m.e.findObjectOfType<bowl::CameraMove>(true);
  ASSERT_TRUE(intro);
  test::MatchPlayer play(m.e, test::Harness::kFrame);
  int skipped = 0, flownThrough = 0;
  bool flying = false;
  for (double t = 0; t < 400 && g_popups.empty(); t += test::Harness::kFrame) {
    if (intro->isFlying() && !flying) {
      flying = true;
      // The first intro is skipped with its button once it shows; the others fly through.
      if (skipped == 0) {
        ASSERT_TRUE(m.h.stepUntil([&] { return m.ui.visible(kHud + "/BtnCamSkip"); }, 2));
        EXPECT_FALSE(m.ui.visible(kHud + "/BtnPause")) << "the skip button takes the pause button's place";
        ASSERT_TRUE(m.ui.tap(kHud + "/BtnCamSkip"));
        EXPECT_FALSE(intro->isFlying());
        EXPECT_TRUE(m.ui.visible(kHud + "/BtnPause"));
        ++skipped;
      } else {
        ++flownThrough;
      }
    }
    if (!intro->isFlying()) flying = false;
    play.frame();
  }
  const Game& game = *m.game;
  ASSERT_TRUE(play.over());
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(flownThrough, game.currentMaxFrame() - 1) << "an intro before every other frame";
  const int32_t total = game.getTotalScore(Def::PLAYER_1);
  const bool belowTarget = total < bowl::GameManager::Instance().stageScore1();
  std::printf("total %d, first target %d: %s\n", total, bowl::GameManager::Instance().stageScore1(),
              g_popups.empty() ? "no popup" : g_popups.front().c_str());
  EXPECT_EQ(g_popups, std::vector<std::string>{belowTarget ? "ContinuePopup" : "GameOverPopup"})
      << "total " << total << ", first target " << bowl::GameManager::Instance().stageScore1();
  EXPECT_EQ(int(game.myScore().size()), play.throws()) << "every ball thrown was scored";
  expectBoard(m.ui, kHud + "/ScoreStage/MyBoard", kHud + "/ScoreStage/MyTotal/Value", game.myScore(),
              game.currentMaxFrame(), total);
}

TEST(HudMatch, ATwoPlayerMatchWithEachTurnNoticeTappedShowsBothSheetsTheSecondBoardMirrored) {
  HudMatch m(GameModeType::OFFLINE, 32);
  ASSERT_TRUE(m.game && m.hud);
  test::MatchPlayer play(m.e, test::Harness::kFrame);
  const std::string notice = kHud + "/Notices/TurnNotice/Offline";
  std::vector<std::string> noticesTapped;
  for (double t = 0; t < 600 && g_popups.empty(); t += test::Harness::kFrame) {
    if (m.hud->uiState() == bowl::IngameHud::INGAME_UI_STAGE::TURN_NOTICE && m.ui.visible(notice)) {
      noticesTapped.push_back(m.ui.text(notice + "/PlayerText"));
      ASSERT_TRUE(m.ui.tap(notice));
      EXPECT_FALSE(m.ui.visible(notice)) << "a tap closes the notice";
      continue;
    }
    play.frame();
  }
  const Game& game = *m.game;
  ASSERT_TRUE(play.over());
  EXPECT_EQ(g_popups, std::vector<std::string>{"GameOverPopup"});
  const int32_t frames = game.currentMaxFrame();
  // Every turn opens with a notice naming its player.
  ASSERT_EQ(int(noticesTapped.size()), 2 * frames) << "one notice before each turn, the first included";
  for (size_t i = 0; i < noticesTapped.size(); ++i)
    EXPECT_EQ(noticesTapped[i], fmt::format("Player {} Start", i % 2 + 1)) << "notice " << i;
  EXPECT_EQ(int(game.myScore().size() + game.enemyScore().size()), play.throws());
  expectBoard(m.ui, kHud + "/ScoreOffline/MyBoard", kHud + "/ScoreOffline/MyTotal/Value", game.myScore(), frames,
              game.getTotalScore(Def::PLAYER_1));
  expectBoard(m.ui, kHud + "/ScoreOffline/EnemyBoard", kHud + "/ScoreOffline/EnemyTotal/Value", game.enemyScore(),
              frames, game.getTotalScore(Def::PLAYER_2));
  // The second board runs from its right end: its first frame stands right of its second.
  const std::string second = kHud + "/ScoreOffline/EnemyBoard/Viewport/Content/Box";
  EXPECT_GT(m.ui.center(second + "1").x, m.ui.center(second + "2").x);
  const std::string first = kHud + "/ScoreOffline/MyBoard/Viewport/Content/Box";
  EXPECT_LT(m.ui.center(first + "1").x, m.ui.center(first + "2").x);
}

}  // namespace
