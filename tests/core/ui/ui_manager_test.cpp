// The screen framework: the table, the two stacks, loading by name, swapping popups, the back key
// and scene changes.
#include "core/ui/ui_manager.h"
#include "tests/core/ui/screen_probe.h"
#include "tests/support/harness.h"

#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

using bowl::UIManager;
using test::ScreenProbe;

namespace {

#define ADD_FAILURE_IF(c, m) \
  if (c) ADD_FAILURE() << (m)

test::HarnessOptions framework() {
  test::HarnessOptions o;
  o.fixtures = "framework";
  return o;
}

// The harness must stay the first member, because the engine reference is taken from it. A test
// body starts with the Menu scene loaded and one step already run.
struct Framework : ::testing::Test {
  test::Harness h{framework()};
  eng::Engine& e = h.engine();
  UIManager& ui = UIManager::Instance();
  void SetUp() override {
    bool loaded = e.loadSceneNow("Menu");
    // If the scene fails to load, each captured log line becomes a failure message, so the report
    // gives the reason before the assertion ends the set-up.
    for (auto& l : h.log().lines()) ADD_FAILURE_IF(!loaded, l.text);
    ASSERT_TRUE(loaded);
    h.step();
  }
  // Null stands both for a name the manager does not know and for a screen that is not a
  // ScreenProbe.
  ScreenProbe* probe(const std::string& name) { return dynamic_cast<ScreenProbe*>(ui.find(name)); }
};

TEST_F(Framework, APopupIsShownWithItsHooksRunBeforeItsExtraValueArrives) {
  ui.showPopup("ShopPopup", 2, false);
  ScreenProbe* shop = probe("ShopPopup");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->gameObject().parent(), e.find("UIPopup"));
  ASSERT_EQ(shop->extras.size(), 1u);
  // The probe notes its visibility and its shown count at the moment the value arrives, so the two
  // together prove the order. A count of 1 means onEnable had already run once; a value delivered
  // too early would have noted 0.
  EXPECT_TRUE(shop->extras[0].visible);
  EXPECT_EQ(shop->extras[0].shownBefore, 1);
  EXPECT_EQ(ui.topPopup(), shop);
  EXPECT_TRUE(ui.isAlreadyPopup());
  // Stretched over its canvas whatever the template said.
  auto* rt = shop->getComponent<eng::ui::RectTransform>();
  EXPECT_EQ(rt->offsetMin(), eng::vec2(0, 0));
  EXPECT_EQ(rt->offsetMax(), eng::vec2(0, 0));
}

TEST_F(Framework, ShowingTheTopPopupAgainOnlyPassesTheNewValue) {
  ui.showPopup("ShopPopup", 0, false);
  ui.showPopup("ShopPopup", 3, true);
  ScreenProbe* shop = probe("ShopPopup");
  // The second call asks for a swap, but the popup is already on top, so it is neither pushed nor
  // hidden. Hiding and showing it again would have raised its shown count to 2.
  EXPECT_EQ(ui.popupDepth(), 1u);
  EXPECT_EQ(shop->shown, 1);
  ASSERT_EQ(shop->extras.size(), 2u);
  EXPECT_EQ(shop->extras[1].value, 3);
  EXPECT_EQ(e.find("UIPopup")->childCount(), 1u) << "no second copy";
}

TEST_F(Framework, ASwappedPopupComesBackWhenTheOneAboveCloses) {
  ui.showPopup("ShopPopup", 0, false);
  ScreenProbe* shop = probe("ShopPopup");
  ui.showPopup("ChoicePopup", 1, true);
  EXPECT_FALSE(shop->gameObject().activeSelf()) << "swapped out";
  probe("ChoicePopup")->close();
  EXPECT_TRUE(shop->gameObject().activeSelf());
  EXPECT_EQ(shop->shown, 2) << "its shown hook runs again";
  // Without a swap the popup beneath stays as it was.
  ui.showPopup("AlertPopup", 0, false);
  EXPECT_TRUE(shop->gameObject().activeSelf());
  ui.closePopup();
  EXPECT_EQ(shop->shown, 2);
  // A popup shown again from the table is pushed again and drawn last.
  ui.showPopup("ChoicePopup", 5, false);
  ScreenProbe* choice = probe("ChoicePopup");
  EXPECT_EQ(choice->extras.back().value, 5);
  EXPECT_TRUE(choice->extras.back().visible);
  EXPECT_EQ(choice->gameObject().siblingIndex(), e.find("UIPopup")->childCount() - 1);
  // ShopPopup and ChoicePopup. AlertPopup was closed and no longer counts.
  EXPECT_EQ(ui.popupDepth(), 2u);
}

TEST_F(Framework, RegisteringTwiceAndShowingKnownScreens) {
  ScreenProbe* menu = probe("MainMenuUI");
  ASSERT_NE(menu, nullptr) << "the scene's screen registered itself";
  // Neither the same screen nor a null under a known name may replace the entry or push a second
  // one: the depth stays 1.
  ui.registScreen("MainMenuUI", probe("MainMenuUI"));
  ui.registScreen("MainMenuUI", nullptr);
  EXPECT_EQ(ui.screenDepth(), 1u);
  EXPECT_EQ(ui.find("MainMenuUI"), menu);

  ui.showScreen("ProfileUI", 7);
  ScreenProbe* profile = probe("ProfileUI");
  ASSERT_NE(profile, nullptr);
  EXPECT_FALSE(menu->gameObject().activeSelf());
  ASSERT_EQ(profile->extras.size(), 1u);
  EXPECT_EQ(profile->extras[0].value, 7);
  // Closing hides the profile but keeps it in the table, so the pointer stays usable and the next
  // showScreen brings back the same object.
  profile->close();
  EXPECT_TRUE(menu->gameObject().activeSelf());
  // showPopup hands over its value even to a popup it already knows; showScreen does so only when
  // it loads the screen. The 9 is dropped and 7 stays the one recorded value.
  ui.showScreen("ProfileUI", 9);
  EXPECT_EQ(profile->extras.size(), 1u) << "a known screen gets no extra value";
  EXPECT_TRUE(profile->gameObject().activeSelf());
}

TEST_F(Framework, TheBackKeyGoesToThePopupThenToTheScreen) {
  ScreenProbe* menu = probe("MainMenuUI");
  ui.showPopup("AlertPopup", 0, false);  // declines the back key
  ui.OnBackKey();
  EXPECT_EQ(probe("AlertPopup")->backs, 1);
  EXPECT_EQ(menu->backs, 1) << "offered to the screen after the popup declined";
  ui.showPopup("ShopPopup", 0, false);  // takes it and closes
  ui.OnBackKey();
  // ShopPopup took the key, so it went no further: the menu keeps the one count from the first
  // press, and the closed popup uncovers AlertPopup.
  EXPECT_EQ(menu->backs, 1);
  EXPECT_EQ(ui.topPopup(), probe("AlertPopup"));
}

TEST_F(Framework, AMissingTemplateIsLoggedAndChangesNothing) {
  ui.showPopup("ShopPopup", 0, false);
  ui.showPopup("NoSuchPopup", 0, true);
  EXPECT_TRUE(h.log().contains("can not load UI 'NoSuchPopup'"));
  EXPECT_EQ(ui.popupDepth(), 1u);
  EXPECT_FALSE(probe("ShopPopup")->gameObject().activeSelf()) << "hidden by the swap, and stays so";
  ui.closePopup();
  ui.closePopup();  // empty stack: nothing happens
  // The Menu scene left one screen on the stack. The first call removes it, the second meets an
  // empty stack, and the back key then finds neither popup nor screen.
  ui.closeScene();
  ui.closeScene();
  ui.OnBackKey();
  EXPECT_EQ(ui.screenDepth(), 0u);
}

TEST_F(Framework, ChangingSceneLeavesNoPopupAndTheNewScreensTakeTheBackKey) {
  ui.showPopup("ShopPopup", 0, false);
  ui.changeScene("Next");
  // The popups are gone as soon as changeScene returns, while the new scene's screens are looked
  // up only after a step.
  EXPECT_FALSE(ui.isAlreadyPopup());
  h.step();
  EXPECT_EQ(&UIManager::Instance(), &ui) << "the manager survives the scene";
  ScreenProbe* stage = probe("StageSelectUI");
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(ui.find("MainMenuUI"), nullptr);
  ui.OnBackKey();
  EXPECT_EQ(stage->backs, 1);
}

TEST_F(Framework, APopupBlocksTouchesToWhatLiesBeneath) {
  auto& ev = e.service<eng::ui::UiSystem>().events();
  eng::vec2 centre = e.service<eng::ui::UiSystem>().screenSize() * 0.5f;
  eng::GameObject* play = e.find("UIScreen/MainMenuUI/Play");
  EXPECT_EQ(ev.raycast(centre), play);
  ui.showPopup("ShopPopup", 0, false);
  h.step();
  // A point near the corner, far from the button in the middle: the popup has to catch touches
  // there too, not only over its centre.
  eng::GameObject* hit = ev.raycast({5, 5});
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->isChildOf(*e.find("UIPopup/ShopPopup")));
  EXPECT_NE(ev.raycast(centre), play);
}

}  // namespace
