// The item box drawn by the renderer over the game scene (EGL, no window), saved in the test's
// working folder for a person to look at: the open panel with counts, a price face and a box
// used for this ball; the purchase popup; the description bubble.
#include "item_box_scene.h"

#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace itembox;

eng::HeadlessContext& context() {
  static eng::HeadlessContext ctx(720, 1280);
  return ctx;
}

struct Shot : ItemScene {
  eng::RenderService* rs = nullptr;
  Shot()
      : ItemScene(GameModeType::STAGE, [] {
          setStock(ITEM::SIZE_UP, 2);
          setStock(ITEM::NO_GUTTER, 0);
          setStock(ITEM::BONUS_PIN, 1);
          setStock(ITEM::TWIN_BALL, 12);
          setStock(ITEM::GHOST_BALL, 0);
          PlayerInfo::Instance().setDiamond(120);
        }) {
    context().makeCurrent();
    rs = &e.setService(std::make_unique<eng::RenderService>(e, 720, 1280));
    rs->setScreenFramebuffer(context().framebuffer());
  }
  eng::Image save(const char* name) {
    h.step(12);  // past the buttons' colour fades
    eng::Image shot = rs->readScreen();
    auto path = std::filesystem::current_path() / name;
    EXPECT_TRUE(eng::writePng(path, shot));
    std::printf("screenshot: %s\n", path.string().c_str());
    return shot;
  }
  // The mean colour of a widget's middle, rows of the image top down.
  eng::Color middle(const eng::Image& shot, const std::string& path) {
    const eng::Rect r = e.find(path)->getComponent<eng::ui::RectTransform>()->worldRect();
    eng::Color sum(0, 0, 0, 0);
    int n = 0;
    for (int y = int(r.y + r.height * 0.3f); y < int(r.y + r.height * 0.7f); ++y)
      for (int x = int(r.x + r.width * 0.15f); x < int(r.x + r.width * 0.3f); ++x, ++n) {
        const eng::Color c = eng::imagePixel(shot, x, 1279 - y);
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
      }
    return {sum.r / float(n), sum.g / float(n), sum.b / float(n), 1};
  }
};

TEST(ItemBoxShot, ThePanelThePurchasePopupAndTheBubble) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.open();
  s.ui.tap(box(ITEM::BONUS_PIN) + "/Use");  // used for this ball: greyed
  const eng::Image panel = s.save("item_box_panel.png");
  // The green use face is bright; the used box's face is dimmed towards grey.
  const eng::Color use = s.middle(panel, box(ITEM::SIZE_UP) + "/Use");
  const eng::Color used = s.middle(panel, box(ITEM::BONUS_PIN) + "/Use");
  EXPECT_GT(use.g, 0.6f);
  EXPECT_GT(use.g - use.r, 0.2f);
  EXPECT_LT(used.g - used.r, (use.g - use.r) / 2);
  // The price face is the blue one.
  const eng::Color buy = s.middle(panel, box(ITEM::NO_GUTTER) + "/Use");
  EXPECT_GT(buy.b, buy.r + 0.2f);

  s.ui.tap(box(ITEM::NO_GUTTER) + "/Use");
  ASSERT_TRUE(s.purchaseShown());
  s.save("item_box_purchase.png");

  s.ui.tap(kPanel + "/Purchase/Card/Close");
  s.ui.tap(box(ITEM::TWIN_BALL) + "/Hint");
  const eng::Image bubble = s.save("item_box_bubble.png");
  // The bubble is white where its text leaves room.
  const eng::Rect bg = s.e.find(kPanel + "/Description/Background")->getComponent<eng::ui::RectTransform>()->worldRect();
  const eng::Color c = eng::imagePixel(bubble, int(bg.x + 16), 1279 - int(bg.y + bg.height / 2));
  EXPECT_GT(c.r + c.g + c.b, 2.7f);
}

}  // namespace
