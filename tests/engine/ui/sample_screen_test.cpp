#include "ui_fixture.h"

#include "tests/support/ui_driver.h"

namespace uitest {
namespace {

struct SampleFixture : UiFixture {
  test::UiDriver ui{h};
  GameObject* screen = nullptr;
  SampleFixture() {
    canvas->setName("UIScreen");
    screen = h.engine().instantiate("templates/samples/sample_screen", canvas);
    if (screen) screen->getComponent<RectTransform>()->stretch();
    h.step();
  }
  ScrollRect* list() { return h.engine().find("UIScreen/SampleScreen/Panel/List")->getComponent<ScrollRect>(); }
};

TEST(SampleScreen, LoadsWithEveryWidget) {
  SampleFixture f;
  ASSERT_NE(f.screen, nullptr) << (f.h.log().lines().empty() ? "" : f.h.log().lines().back().text);
  EXPECT_EQ(f.ui.text("UIScreen/SampleScreen/Panel/Header/Title"), "STAGES");
  EXPECT_EQ(f.ui.visibleText("UIScreen/SampleScreen/Panel/Stars/Label"), "Stars 27/60");
  EXPECT_EQ(f.ui.sprite("UIScreen/SampleScreen/Gold/Icon"), "sprites/ui/coin");
  EXPECT_FLOAT_EQ(f.ui.fillAmount("UIScreen/SampleScreen/Panel/Gauge/Fill"), 0.45f);
  GameObject* content = f.h.engine().find("UIScreen/SampleScreen/Panel/List/Content");
  ASSERT_EQ(content->childCount(), 50u);
  // 50 rows of 96 with 8 between and 10 of padding each side.
  EXPECT_NEAR(content->getComponent<RectTransform>()->rect().height, 50 * 96 + 49 * 8 + 20, 0.01);
  EXPECT_EQ(f.ui.visibleText("UIScreen/SampleScreen/Panel/List/Content/Row01/Title"), "Stage 1");
  EXPECT_EQ(f.ui.sprite("UIScreen/SampleScreen/Panel/List/Content/Row50/Badge"), "sprites/ui/lock");
  // Only the rows inside the list's window are drawn.
  const DrawList& dl = f.ui_system().buildDrawList();
  EXPECT_GT(dl.graphicsCulled, 200);
  EXPECT_FALSE(f.h.log().contains("no sprite"));
}

TEST(SampleScreen, ButtonsToggleAndListRespondToTheDriver) {
  SampleFixture f;
  ASSERT_NE(f.screen, nullptr);
  int plays = 0;
  f.h.engine().find("UIScreen/SampleScreen/Panel/Play")->getComponent<Button>()->clicked.subscribe([&] { ++plays; });
  EXPECT_TRUE(f.ui.tap("UIScreen/SampleScreen/Panel/Play"));
  EXPECT_EQ(plays, 1);

  // The bound handlers scroll the list to its ends.
  EXPECT_TRUE(f.ui.tap("UIScreen/SampleScreen/Panel/Bottom"));
  EXPECT_NEAR(f.list()->verticalNormalizedPosition(), 0, 1e-3);
  EXPECT_FALSE(f.ui.reachable("UIScreen/SampleScreen/Panel/List/Content/Row01/Badge")) << "scrolled out of the window";
  EXPECT_TRUE(f.ui.reachable("UIScreen/SampleScreen/Panel/List/Content/Row50/Badge"));
  EXPECT_TRUE(f.ui.tap("UIScreen/SampleScreen/Panel/Top"));
  EXPECT_NEAR(f.list()->verticalNormalizedPosition(), 1, 1e-3);

  // The sound toggle starts on and its check mark follows it.
  auto* toggle = f.h.engine().find("UIScreen/SampleScreen/Panel/Sound/Box")->getComponent<Toggle>();
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(f.ui.visible("UIScreen/SampleScreen/Panel/Sound/Box/Check"));
  EXPECT_TRUE(f.ui.tap("UIScreen/SampleScreen/Panel/Sound/Box"));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(f.ui.visible("UIScreen/SampleScreen/Panel/Sound/Box/Check"));

  // A flick up the list scrolls on after the finger lifts, and a row's button dragged over does
  // not click.
  auto* badge = f.h.engine().find("UIScreen/SampleScreen/Panel/List/Content/Row02/Badge")->getComponent<Button>();
  int badgeClicks = 0;
  badge->clicked.subscribe([&] { ++badgeClicks; });
  EXPECT_TRUE(f.ui.drag("UIScreen/SampleScreen/Panel/List/Content/Row02/Badge", {0, 300}, 6));
  EXPECT_EQ(badgeClicks, 0);
  float after = f.list()->content->anchoredPosition().y;
  EXPECT_GT(f.list()->velocity().y, 100);
  f.h.step(20);
  EXPECT_GT(f.list()->content->anchoredPosition().y, after + 20);
  EXPECT_TRUE(f.ui.tap("UIScreen/SampleScreen/Panel/Top"));

  // Without the driver's finger nothing is over a widget.
  f.h.step();
  EXPECT_FALSE(f.ui_system().events().isPointerOverWidget());
}

}  // namespace
}  // namespace uitest
