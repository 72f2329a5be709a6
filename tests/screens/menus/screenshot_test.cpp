// The menus drawn by the real renderer into an offscreen framebuffer (EGL, no window), saved into
// BOWL_SHOTS=<folder> for a person to look at: the main menu, the side menu open over it,
// the stage map of a new player at its start, and the map of a player near stage 1000.
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "tests/screens/menus/menus_support.h"
#include "tests/support/shots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using bowl::PlayerInfo;

eng::HeadlessContext& context() {
  static eng::HeadlessContext ctx(720, 1280);
  return ctx;
}

struct Shot {
  test::MenuWorld w;
  eng::RenderService* rs = nullptr;
  Shot() {
    context().makeCurrent();
    rs = &w.e.setService(std::make_unique<eng::RenderService>(w.e, 720, 1280));
    rs->setScreenFramebuffer(context().framebuffer());
  }
  eng::Image save(const char* name) {
    w.h.step(2);
    eng::Image shot = rs->readScreen();
    test::keepShot(name, shot);
    return shot;
  }
  // The colour at the centre of a widget (the canvas is the screen here), rows top down.
  eng::Color at(const eng::Image& shot, const std::string& path, eng::vec2 offset = {0, 0}) { return test::widgetPixel(shot, w.object(path), offset); }
};

using test::greenish;
bool bluish(eng::Color c) { return c.b > c.r + 0.2f; }

TEST(MenuShot, TheMainMenuAndItsSideMenu) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.w.openMenu();
  eng::Image menu = s.save("main_menu.png");
  EXPECT_TRUE(greenish(s.at(menu, "UIScreen/MainMenuUI/MainMenu/Stage", {-200, 0}))) << "the stage button in its green";

  ASSERT_TRUE(s.w.ui.tap("UIScreen/MainMenuUI/MainMenu/TopBar/Side"));
  s.w.h.stepSeconds(0.3);
  eng::Image side = s.save("side_menu.png");
  const std::string entry = "UIPopup/SlidePopup/Panel/Achievements";
  const eng::Color covered = s.at(menu, entry, {150, 0}), shown = s.at(side, entry, {150, 0});
  EXPECT_GT(shown.r + shown.g + shown.b, covered.r + covered.g + covered.b) << "a light entry over the dimmed menu";
}

TEST(MenuShot, TheStageMapOfANewPlayerAndOfOneNearTheTop) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  {
    Shot s;
    ASSERT_TRUE(s.w.load("StageScene"));
    eng::Image shot = s.save("stage_map_start.png");
    EXPECT_TRUE(bluish(s.at(shot, "UIScreen/StageSelectUI/Viewport/Content/Row0/B0", {-38, 0}))) << "stage 1 open";
  }
  Shot s;
  PlayerInfo& p = PlayerInfo::Instance();
  p.setClearLevel(995);
  p.setClearBonusLevel(990);
  for (int stage = 960; stage <= 995; ++stage) p.setClearGrade(stage, 1 + stage % 4);
  ASSERT_TRUE(s.w.load("StageScene"));
  eng::Image shot = s.save("stage_map_top.png");
  EXPECT_TRUE(bluish(s.at(shot, "UIScreen/StageSelectUI/Header/Stars", {90, 0})));
}

}  // namespace
