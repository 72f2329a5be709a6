// The stage panel and the notices drawn by the real renderer into an offscreen framebuffer (EGL,
// no window), saved into BOWL_SHOTS=<folder> for a person to look at: mid-game with a
// strike, a spare, an open frame, a lit star, a split on the pin diagram and the strike notice;
// the tenth frame of a continued stage with its fill balls, the row scrolled to it; and a
// two-player match, the second player's board mirrored, waiting for the second player's tap.
#include "hud_fixture.h"

#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "screens/hud/notices.h"
#include "screens/hud/pin_state_notice.h"
#include "screens/hud/score_ui.h"
#include "tests/support/shots.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>

namespace hudtest {
namespace {

using bowl::Score;
using SPLIT_TYPE = bowl::Def::SPLIT_TYPE;

eng::HeadlessContext& context() {
  static eng::HeadlessContext ctx(720, 1280);
  return ctx;
}

std::vector<Score> game(const std::vector<std::vector<int32_t>>& frames) {
  std::vector<Score> out;
  for (size_t f = 0; f < frames.size(); ++f)
    for (size_t r = 0; r < frames[f].size(); ++r) {
      Score s;
      s.setFrame(int32_t(f)), s.setRound(int32_t(r)), s.setPinCount(frames[f][r]);
      out.push_back(s);
    }
  return out;
}

struct Shot : HudFixture {
  eng::RenderService* rs = nullptr;
  bowl::ScoreUI* score = nullptr;
  bowl::PinStateNoticeManager* notice = nullptr;

  Shot() {
    context().makeCurrent();
    rs = &e.setService(std::make_unique<eng::RenderService>(e, 720, 1280));
    rs->setScreenFramebuffer(context().framebuffer());
    // The lane would be behind the HUD; a backdrop of the game's own sky stands in for it.
    eng::GameObject* back = e.createObject("Backdrop", canvas);
    eng::ui::ensureRect(*back).stretch();
    back->addComponent<eng::ui::Image>()->setSprite(e.resources().load<eng::ui::Sprite>("sprites/ui/background"));
    run().setGameMode(bowl::GameModeType::STAGE);
    run().setStageScore1(40), run().setStageScore2(90), run().setStageScore3(150);
  }
  void open() {
    panel("templates/hud/score_stage");
    panel("templates/hud/notices");
    score = component<bowl::ScoreUI>("Canvas/ScoreStage");
    notice = component<bowl::PinStateNoticeManager>("Canvas/Notices/PinStateNotice");
    score->reset();
  }
  eng::Image save(const char* name) {
    h.step(2);
    eng::Image shot = rs->readScreen();
    test::keepShot(name, shot);
    return shot;
  }
  // The colour at a canvas point (the canvas is the screen here), rows of the image top down.
  eng::Color at(const eng::Image& shot, eng::vec2 p) { return eng::imagePixel(shot, int(p.x), 1279 - int(p.y)); }
  eng::vec2 centreOf(const std::string& p) { return component<eng::ui::RectTransform>(p)->worldRect().center(); }
};

TEST(HudShot, TheStagePanelMidGame) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.referee->strikes = 1;
  s.open();
  s.score->setScore(1, game({{10}, {7, 3}, {4, 3}, {8}}));
  s.score->setPinvisualizer(576);  // the 7 and the 10 standing
  s.score->setVisibleFrame(3);
  Score strike;
  strike.setPinCount(10);
  s.notice->setPinState(SPLIT_TYPE::STRIKE, {}, strike, 0, 1);
  eng::Image shot = s.save("hud_stage_mid_game.png");

  // The first star lit (gold), the third not.
  const eng::Color lit = s.at(shot, s.centreOf("Canvas/ScoreStage/StarGauge/Bar/Target1/Star"));
  EXPECT_GT(lit.r, 0.8f);
  EXPECT_GT(lit.g, 0.6f);
  EXPECT_LT(lit.b, 0.5f);
  // The strike's word art is gold to orange over the dark band.
  const eng::Rect name = s.component<eng::ui::RectTransform>("Canvas/Notices/PinStateNotice/Name")->worldRect();
  int gold = 0;
  for (int y = int(name.y); y < int(name.yMax()); y += 2)
    for (int x = int(name.x); x < int(name.xMax()); x += 2) {
      const eng::Color c = s.at(shot, {float(x), float(y)});
      gold += c.r > 0.9f && c.g > 0.45f && c.b < 0.4f;
    }
  EXPECT_GT(gold, 400);
  // A standing pin of the diagram is white, a knocked-down one dark.
  EXPECT_GT(s.at(shot, s.centreOf("Canvas/ScoreStage/PinDiagram/Pin7") + eng::vec2(0, 6)).g, 0.8f);
  EXPECT_LT(s.at(shot, s.centreOf("Canvas/ScoreStage/PinDiagram/Pin5") + eng::vec2(0, 6)).g, 0.3f);
}

TEST(HudShot, TheTenthFrameOfAContinuedStage) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.referee->maxFrames = 10;
  s.referee->strikes = 17;
  s.open();
  for (int i = 0; i < 5; ++i) s.score->addFrameBox();
  s.score->setScore(1, game({{7, 2}, {9, 1}, {10}, {8, 1}, {10, 10, 10}, {9, 1, 10}, {10, 10, 10}, {10, 10, 10},
                             {10, 10, 10}, {10, 10, 10}}));
  s.score->setVisibleFrame(9);
  s.score->setPinvisualizer(0);
  Score ball;
  ball.setPinCount(10);
  s.notice->setPinState(SPLIT_TYPE::OTHER_STRIKE, {}, ball, 0, 13);
  eng::Image shot = s.save("hud_stage_continued.png");
  // The tenth box is in view at the row's right end.
  const eng::Rect view = s.component<eng::ui::RectTransform>("Canvas/ScoreStage/MyBoard/Viewport")->worldRect();
  const eng::Rect tenth = s.component<eng::ui::RectTransform>("Canvas/ScoreStage/MyBoard/Viewport/Content/Box10")->worldRect();
  EXPECT_NEAR(tenth.xMax(), view.xMax(), 0.5f);
  EXPECT_EQ(s.ui.text("Canvas/ScoreStage/MyBoard/Viewport/Content/Box10/Score3/Mark"), "X");
}

TEST(HudShot, TwoPlayersWaitingForTheSecondPlayersTap) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.run().setGameMode(bowl::GameModeType::OFFLINE);
  s.panel("templates/hud/score_offline");
  s.panel("templates/hud/notices");
  auto* score = s.component<bowl::ScoreUI>("Canvas/ScoreOffline");
  score->reset();
  score->setScore(1, game({{9, 1}, {10}, {6, 2}}));
  score->setScore(2, game({{10}, {8, 0}}));
  score->setVisibleFrame(2);
  score->setPinvisualizer(0b0000110000);
  s.component<bowl::TurnNoticeManager>("Canvas/Notices/TurnNotice")->setTurnNotice(2);
  eng::Image shot = s.save("hud_two_players.png");
  // The mirrored board reads from the right, scrolled so frames 3 and 4 are in view: the third
  // box at the left of the fourth, the fourth at the board's left end.
  const eng::Rect board = s.component<eng::ui::RectTransform>("Canvas/ScoreOffline/EnemyBoard")->worldRect();
  auto box = [&](int i) {
    return s.component<eng::ui::RectTransform>(fmt::format("Canvas/ScoreOffline/EnemyBoard/Viewport/Content/Box{}", i))
        ->worldRect();
  };
  EXPECT_NEAR(box(3).x, box(4).xMax(), 0.5f);
  EXPECT_GE(box(4).x, board.x - 0.5f);
  EXPECT_LE(box(3).xMax(), board.xMax() + 0.5f);
  EXPECT_EQ(s.ui.text("Canvas/Notices/TurnNotice/Offline/PlayerText"), "Player 2 Start");
}

}  // namespace
}  // namespace hudtest
