// The game-over popup as the renderer draws it over the game scene and its HUD (EGL, no window),
// after a stage match played to its end: the stage row, then the review prompt of a third won
// match; and after a two-player match, the other row. BOWL_SHOTS=<folder> saves the frames.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/text_asset.h"
#include "core/ui/ui_manager.h"
#include "core/xml_localization.h"
#include "engine/platform/random.h"
#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/match_player.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"
#include "tests/support/shots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

eng::HeadlessContext& context() {
  static eng::HeadlessContext ctx(720, 1280);
  return ctx;
}

bool shown() { return test::popupShown("GameOverPopup"); }

struct Shot {
  test::Harness h;
  eng::Engine& e = h.engine();

  // The texts table, as the boot scene keeps it.
  Shot() {
    eng::GameObject* go = e.createObject("Localization");
    go->setActive(false);
    go->addComponent<bowl::XmlLocalization>()->m_TextAsset = bowl::TextAsset::load(e.resources(), "tables/localization");
    e.dontDestroyOnLoad(go);
    go->setActive(true);
  }

  // A match of the mode played to its game-over popup with the real HUD, then drawn.
  bool play(bowl::GameModeType mode) {
    bowl::GameManager& gm = bowl::GameManager::Instance();
    gm.setGameMode(mode);
    gm.setIsBonusStage(false);
    bowl::PlayerInfo::Instance().setLevel(12);
    bowl::PlayerInfo::Instance().isFirstIngame();
    if (!e.loadSceneNow("GameScene")) return false;
    e.service<eng::Random>().seed(3);
    h.step();
    gm.setStageScore1(0);  // a won stage, whatever the pins do
    test::MatchPlayer player(e, test::Harness::kFrame);
    test::UiDriver ui(h);
    eng::GameObject* hud = e.find("UIScreen");
    for (double t = 0; t < 600 && !shown(); t += test::Harness::kFrame) {
      // The second player takes the phone with a tap on the turn notice.
      eng::GameObject* handOver = hud ? hud->find("IngameUI/Notices/TurnNotice/Offline") : nullptr;
      if (handOver && handOver->activeInHierarchy() && ui.reachable("UIScreen/IngameUI/Notices/TurnNotice/Offline"))
        ui.tap("UIScreen/IngameUI/Notices/TurnNotice/Offline");
      player.frame();
    }
    if (!shown()) return false;
    context().makeCurrent();
    auto& rs = e.setService(std::make_unique<eng::RenderService>(e, 720, 1280));
    rs.setScreenFramebuffer(context().framebuffer());
    return true;
  }
  // After `seconds` on screen (the stage's stars come in from 1 s on).
  eng::Image save(const std::string& name, double seconds = 0.5) {
    h.stepSeconds(seconds);
    eng::Image shot = e.service<eng::RenderService>().readScreen();
    test::keepShot(name, shot);
    return shot;
  }
  // The colour at the centre of a widget, rows of the image top down.
  eng::Color at(const eng::Image& shot, const std::string& path, eng::vec2 offset) {
    eng::GameObject* go = e.find(path);
    EXPECT_NE(go, nullptr) << path;
    return test::widgetPixel(shot, go, offset);
  }
};

using test::greenish;
// The retry button's yellow-orange disc.
bool warm(eng::Color c) { return c.r > c.b + 0.3f && c.g > c.b + 0.15f; }

TEST(GameOverShot, AfterAStageMatchTheStageRowAndOnTheThirdWinThePrompt) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  {
    Shot s;
    ASSERT_TRUE(s.play(bowl::GameModeType::STAGE));
    eng::Image shot = s.save("gameover_stage.png", 2.5);
    EXPECT_TRUE(greenish(s.at(shot, "UIPopup/GameOverPopup/BottomWithNext/Next", {-110, -30}))) << "the next button in its green";
    // The stand-in's video, watched: what the player's diamonds do.
    const int before = bowl::PlayerInfo::Instance().Diamond();
    test::UiDriver ui(s.h);
    ASSERT_TRUE(ui.tap("UIPopup/GameOverPopup/Stage/RewardAd"));
    s.h.stepSeconds(1);
    std::printf("diamonds %d before the video, %d after\n", before, bowl::PlayerInfo::Instance().Diamond());
    EXPECT_EQ(bowl::PlayerInfo::Instance().Diamond(), before + 2);
  }
  Shot s;
  bowl::PlayerInfo::Instance().setReviewGamePlayCount(2);
  ASSERT_TRUE(s.play(bowl::GameModeType::STAGE));
  eng::Image shot = s.save("gameover_review.png");
  EXPECT_TRUE(greenish(s.at(shot, "UIPopup/GameOverPopup/ReviewPopup/Panel/Rate", {-90, -25})));
}

TEST(GameOverShot, AfterATwoPlayerMatchTheOtherRow) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  bowl::PlayerInfo::Instance().setReviewVisibleCount(0);
  ASSERT_TRUE(s.play(bowl::GameModeType::OFFLINE));
  eng::Image shot = s.save("gameover_offline.png");
  EXPECT_TRUE(warm(s.at(shot, "UIPopup/GameOverPopup/BottomWithoutNext/Retry", {-33, -23}))) << "the retry disc";
}

}  // namespace
