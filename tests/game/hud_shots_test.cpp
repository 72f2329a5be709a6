// The in-game screen as the renderer draws it over the game scene (EGL, no window), in the
// moments a player sees most: a stage's banner over the intro; a stage match under way, the
// board, the gauges and the pin diagram filled in and the base row under the waiting ball; and a
// two-player match handing the phone to the second player. BOWL_SHOTS=<folder> saves the frames.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "core/text_asset.h"
#include "core/xml_localization.h"
#include "engine/platform/random.h"
#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "play/ball/move_ball.h"
#include "play/referee/game.h"
#include "tests/game/match_player.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"
#include "tests/support/shots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const std::string kHud = "UIScreen/IngameUI";

eng::HeadlessContext& context() {
  static eng::HeadlessContext ctx(720, 1280);
  return ctx;
}

struct Shot {
  test::Harness h;
  eng::Engine& e = h.engine();
  test::UiDriver ui{h};
  eng::RenderService* rs = nullptr;

  // The game scene of `mode` with the texts table the boot scene keeps.
  explicit Shot(bowl::GameModeType mode) {
    eng::GameObject* go = e.createObject("Localization");
    go->setActive(false);
    go->addComponent<bowl::XmlLocalization>()->m_TextAsset = bowl::TextAsset::load(e.resources(), "tables/localization");
    e.dontDestroyOnLoad(go);
    go->setActive(true);
    bowl::GameManager::Instance().setGameMode(mode);
    bowl::PlayerInfo::Instance().setLevel(12);
    bowl::PlayerInfo::Instance().isFirstIngame();
    EXPECT_TRUE(e.loadSceneNow("GameScene"));
    e.service<eng::Random>().seed(5);
  }
  // Drawing starts late: a frame of the renderer costs more than a frame of play.
  void draw() {
    if (rs) return;
    context().makeCurrent();
    rs = &e.setService(std::make_unique<eng::RenderService>(e, 720, 1280));
    rs->setScreenFramebuffer(context().framebuffer());
  }
  eng::Image save(const std::string& name) {
    draw();
    h.step(2);
    eng::Image shot = rs->readScreen();
    test::keepShot(name, shot);
    return shot;
  }
  // The colour at the centre of a widget plus `offset`, rows of the image top down.
  eng::Color at(const eng::Image& shot, const std::string& path, eng::vec2 offset = {}) {
    eng::GameObject* go = e.find(path);
    EXPECT_NE(go, nullptr) << path;
    return test::widgetPixel(shot, go, offset);
  }
};

float brightness(eng::Color c) { return c.r + c.g + c.b; }

TEST(HudSceneShot, TheStageBannerOverTheIntroThenTheMatchUnderWay) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  {
    Shot s(bowl::GameModeType::STAGE);
    s.draw();
    s.h.stepSeconds(0.5);
    ASSERT_TRUE(s.ui.visible(kHud + "/Notices/StageAlert"));
    const eng::Image shot = s.save("hud_stage_intro.png");
    const eng::Color banner = s.at(shot, kHud + "/Notices/StageAlert/StageBanner", {-200, 0});
    EXPECT_GT(banner.r, banner.g + 0.3f) << "the red ribbon";
  }
  Shot s(bowl::GameModeType::STAGE);
  test::MatchPlayer play(s.e, test::Harness::kFrame);
  const bowl::Game* game = bowl::Game::Instance();
  ASSERT_NE(game, nullptr);
  // Three balls judged, the next one waiting with the base row under it.
  bool waiting = false;
  for (double t = 0; t < 200 && !waiting; t += test::Harness::kFrame) {
    const bowl::MoveBall* ball = bowl::MoveBall::Instance();
    waiting = game->myScore().size() >= 3 && ball && ball->ballStatus() == bowl::BallStatus::STAND_BY &&
              s.ui.visible(kHud + "/BaseRow/ItemBoxButton");
    if (!waiting) play.frame();
  }
  ASSERT_TRUE(waiting);
  const eng::Image shot = s.save("hud_stage_mid_match.png");
  const eng::Color items = s.at(shot, kHud + "/BaseRow/ItemBoxButton", {-30, 0});
  EXPECT_GT(items.r, items.b + 0.3f) << "the item box button's orange disc";
  const eng::Color ball = s.at(shot, kHud + "/BaseRow/BallSelectButton", {-30, 0});
  EXPECT_GT(ball.b, ball.g + 0.2f) << "the change-ball button's purple disc";
  EXPECT_NE(s.ui.text(kHud + "/ScoreStage/MyBoard/Viewport/Content/Box1/FrameScore"), "");

  // The pause popup dims the screen behind it, the first time as every time after.
  const eng::Color panel = s.at(shot, kHud + "/ScoreStage/MyTotal", {0, -20});
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    ASSERT_TRUE(s.ui.tap(kHud + "/BtnPause"));
    s.h.step(2);
    ASSERT_TRUE(s.ui.visible("UIPopup/PausePopup"));
    const eng::Image paused = s.save("hud_stage_paused.png");
    EXPECT_LT(brightness(s.at(paused, kHud + "/ScoreStage/MyTotal", {0, -20})), 0.6f * brightness(panel));
    bowl::UIManager::Instance().closePopup();
    s.h.step(2);
  }
}

TEST(HudSceneShot, TwoPlayersTheSecondPlayersTurnNotice) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s(bowl::GameModeType::OFFLINE);
  test::MatchPlayer play(s.e, test::Harness::kFrame);
  const std::string notice = kHud + "/Notices/TurnNotice/Offline";
  int notices = 0;
  bool second = false;
  for (double t = 0; t < 200 && !second; t += test::Harness::kFrame) {
    if (s.ui.visible(notice) && s.ui.reachable(notice)) {
      second = s.ui.text(notice + "/PlayerText") == "Player 2 Start";
      if (second) break;
      ++notices;
      s.ui.tap(notice);
    }
    play.frame();
  }
  ASSERT_TRUE(second);
  EXPECT_EQ(notices, 1) << "player 1's notice came first";
  s.h.stepSeconds(0.5);  // the notice has come in
  const eng::Image shot = s.save("hud_offline_player2.png");
  EXPECT_TRUE(s.ui.visible(kHud + "/ScoreOffline/MyBoard"));
  EXPECT_TRUE(s.ui.visible(kHud + "/ScoreOffline/EnemyBoard"));
  EXPECT_NE(s.ui.text(kHud + "/ScoreOffline/MyBoard/Viewport/Content/Box1/Score1/Mark"), "");
}

}  // namespace
