// The match popups drawn by the real renderer over the real game scene and its HUD into an
// offscreen framebuffer (EGL, no window), saved into BOWL_SHOTS=<folder> for a person to
// look at: the continue offer, the pause, the leave question over the pause and the disconnect
// alert.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/harness.h"
#include "tests/support/shots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

eng::HeadlessContext& context() {
  static eng::HeadlessContext ctx(720, 1280);
  return ctx;
}

struct Shot {
  test::Harness h{test::HarnessOptions{.fixtures = "popups_match"}};
  eng::Engine& e = h.engine();
  eng::RenderService* rs = nullptr;
  Shot() {
    context().makeCurrent();
    rs = &e.setService(std::make_unique<eng::RenderService>(e, 720, 1280));
    rs->setScreenFramebuffer(context().framebuffer());
    e.service<eng::ui::UiSystem>().setScreenSize({720, 1280});
    bowl::GameManager::Instance().setGameMode(bowl::GameModeType::STAGE);
    bowl::PlayerInfo::Instance().setLevel(12);
    // The texts, which the boot scene would have read.
    EXPECT_TRUE(e.loadSceneNow("Texts"));
    EXPECT_TRUE(e.loadSceneNow("GameScene"));
    // Past the intro camera, the ball standing ready.
    h.stepSeconds(6);
  }
  void show(std::string_view popup, int extra, bool swap) {
    bowl::UIManager::Instance().showPopup(std::string(popup), extra, swap);
  }
  eng::Image save(const char* name) {
    h.step(10);
    eng::Image shot = rs->readScreen();
    test::keepShot(name, shot);
    return shot;
  }
  // The colour at the centre of a widget (the canvas is the screen here), rows top down.
  eng::Color at(const eng::Image& shot, const std::string& path, eng::vec2 offset = {0, 0}) {
    eng::GameObject* go = e.find(path);
    EXPECT_NE(go, nullptr) << path;
    return test::widgetPixel(shot, go, offset);
  }
};

using test::greenish;

TEST(PopupShot, TheContinueOfferOverTheHud) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  bowl::GameManager::Instance().setContinueCount(2);
  bowl::PlayerInfo::Instance().setDiamond(37);
  s.show(bowl::Def::POPUP_CONTINUE, 0, true);
  eng::Image shot = s.save("popup_continue.png");
  EXPECT_TRUE(greenish(s.at(shot, "UIPopup/ContinuePopup/Panel/Continue", {-100, 0})));
}

TEST(PopupShot, ThePauseAndTheLeaveQuestionOverIt) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.show(bowl::Def::POPUP_PAUSE, 0, true);
  eng::Image pause = s.save("popup_pause.png");
  EXPECT_TRUE(greenish(s.at(pause, "UIPopup/PausePopup/Panel/Resume", {-180, 0})));
  s.show(bowl::Def::POPUP_CHOICE, 8, false);
  eng::Image question = s.save("popup_leave_question.png");
  const eng::Color under = s.at(pause, "UIPopup/PausePopup/Panel/Home"),
                   dimmed = s.at(question, "UIPopup/PausePopup/Panel/Home");
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, under.r + under.g + under.b) << "the pause dimmed beneath the question";
}

TEST(PopupShot, TheDisconnectAlert) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.show(bowl::Def::POPUP_ALERT, 0, false);
  eng::Image shot = s.save("popup_disconnect.png");
  EXPECT_TRUE(greenish(s.at(shot, "UIPopup/AlertPopup/Panel/Ok", {-115, 0})));
}

}  // namespace
