// The item box drawn by the renderer over the game scene (EGL, no window): the open panel with
// counts, a price face and a box used for this ball; the purchase popup; the description bubble;
// the diamond question over the panel when a buy finds too few. BOWL_SHOTS=<folder> also saves
// each frame there as a PNG for a person to look at.
#include "item_box_scene.h"

#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/shots.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
        },
                  "") {
    context().makeCurrent();
    rs = &e.setService(std::make_unique<eng::RenderService>(e, 720, 1280));
    rs->setScreenFramebuffer(context().framebuffer());
  }
  eng::Image save(const char* name) {
    h.step(12);  // past the buttons' colour fades
    eng::Image shot = rs->readScreen();
    test::keepShot(name, shot);
    return shot;
  }
  // The mean colour of a widget's right-hand middle, clear of its label and diamond; rows of the
  // image top down.
  eng::Color middle(const eng::Image& shot, const std::string& path) {
    const eng::Rect r = e.find(path)->getComponent<eng::ui::RectTransform>()->worldRect();
    eng::Color sum(0, 0, 0, 0);
    int n = 0;
    for (int y = int(r.y + r.height * 0.3f); y < int(r.y + r.height * 0.7f); ++y)
      for (int x = int(r.x + r.width * 0.82f); x < int(r.x + r.width * 0.94f); ++x, ++n) {
        const eng::Color c = eng::imagePixel(shot, x, 1279 - y);
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
      }
    return {sum.r / float(n), sum.g / float(n), sum.b / float(n), 1};
  }
};

TEST(ItemBoxShot, ThePanelThePurchasePopupTheBubbleAndTheDiamondQuestion) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  PlayerInfo& p = PlayerInfo::Instance();
  s.open();
  s.ui.tap(box(ITEM::BONUS_PIN) + "/Use");  // used for this ball: greyed
  EXPECT_EQ(p.Item_BonusPin(), 0);
  EXPECT_EQ(p.Diamond(), 120);
  const eng::Image panel = s.save("item_box_panel.png");
  // The green use face is bright; the used box's face is dimmed towards grey.
  const eng::Color use = s.middle(panel, box(ITEM::SIZE_UP) + "/Use");
  const eng::Color used = s.middle(panel, box(ITEM::BONUS_PIN) + "/Use");
  EXPECT_GT(use.g, 0.6f);
  EXPECT_GT(use.g - use.r, 0.2f);
  EXPECT_LT(used.g - used.r, (use.g - use.r) / 2);
  // The price face is the blue one, its diamond inside the face.
  const eng::Color buy = s.middle(panel, box(ITEM::NO_GUTTER) + "/Use");
  EXPECT_GT(buy.b, buy.r + 0.2f);
  const eng::Rect face = s.e.find(box(ITEM::NO_GUTTER) + "/Use")->getComponent<eng::ui::RectTransform>()->worldRect();
  const eng::Rect gem =
      s.e.find(box(ITEM::NO_GUTTER) + "/Use/PriceIcon")->getComponent<eng::ui::RectTransform>()->worldRect();
  EXPECT_GE(gem.x, face.x + 8);

  s.ui.tap(box(ITEM::NO_GUTTER) + "/Use");
  ASSERT_TRUE(s.purchaseShown());
  s.save("item_box_purchase.png");
  ASSERT_TRUE(s.ui.tap(kPanel + "/Purchase/Card/Buy"));
  EXPECT_EQ(p.Diamond(), 100);
  EXPECT_EQ(p.Item_NoGutter(), 0);
  EXPECT_TRUE(s.itemOn(ITEM::NO_GUTTER));

  s.ui.tap(box(ITEM::TWIN_BALL) + "/Hint");
  const eng::Image bubble = s.save("item_box_bubble.png");
  // The bubble is white where its text leaves room, and clear of the panel's header.
  const eng::Rect bg = s.e.find(kPanel + "/Description/Background")->getComponent<eng::ui::RectTransform>()->worldRect();
  const eng::Color c = eng::imagePixel(bubble, int(bg.x + 16), 1279 - int(bg.y + bg.height / 2));
  EXPECT_GT(c.r + c.g + c.b, 2.7f);
  const eng::Rect header = s.e.find(kPanel + "/Header")->getComponent<eng::ui::RectTransform>()->worldRect();
  EXPECT_GE(bg.y, header.y + header.height);

  // Too few diamonds for the ghost ball: the game's own question over the panel.
  p.setDiamond(10);
  s.ui.tap(box(ITEM::GHOST_BALL) + "/Use");
  ASSERT_TRUE(s.ui.tap(kPanel + "/Purchase/Card/Buy"));
  bowl::UIScreen* choice = bowl::UIManager::Instance().find("ChoicePopup");
  ASSERT_NE(choice, nullptr);
  EXPECT_TRUE(choice->gameObject().activeInHierarchy());
  s.save("item_box_choice.png");
  EXPECT_EQ(p.Diamond(), 10);
  EXPECT_FALSE(s.itemOn(ITEM::GHOST_BALL));
}

}  // namespace
