// The continue offer: its price by the continues already bought, paying only what is shown and
// only when it is covered, the purchase question and the shop over it, and declining into the
// game-over popup.
#include "core/player_info.h"
#include "core/xml_localization.h"
#include "screens/popups/choice_popup.h"
#include "screens/popups/continue_popup.h"
#include "screens/popups/gameover_popup.h"
#include "tests/screens/popups/popups_support.h"

#include <gtest/gtest.h>

#include <limits>

using bowl::ContinuePopup;
using bowl::GameModeType;

namespace {

const std::string kPanel = "UIPopup/ContinuePopup/Panel";

struct Offer : ::testing::Test {
  test::PopupWorld w;
  // Declared after w, so the world is already built when Instance() is called.
  bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
  void SetUp() override { w.startMatch(GameModeType::STAGE); }
  // The count is set before the popup is shown, as the price it displays comes from it.
  void offer(int32_t continues, int32_t diamonds) {
    bowl::GameManager::Instance().setContinueCount(continues);
    player.setDiamond(diamonds);
    w.show(bowl::Def::POPUP_CONTINUE, 0, true);
  }
  std::string price() { return w.ui.text(kPanel + "/Price/Amount"); }
};

TEST_F(Offer, EachContinueCostsMoreAndThePriceShownIsThePriceTaken) {
  // The price is 5 + n * (n + 1) / 2 for n continues already bought: 5, 5 + 1, 5 + 3, 5 + 6, 5 +
  // 10.
  const int32_t prices[] = {5, 6, 8, 11, 15};
  for (int32_t n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    offer(n, 100);
    EXPECT_EQ(w.ui.text(kPanel + "/Description"), bowl::XmlLocalization::GetValue(22));
    EXPECT_EQ(price(), std::to_string(prices[n]));
    ASSERT_TRUE(w.ui.tap(kPanel + "/Continue"));
    EXPECT_EQ(player.Diamond(), 100 - prices[n]);
    EXPECT_EQ(w.saved(bowl::PlayerInfo::KEY_DIAMOND), 100 - prices[n]);
    EXPECT_EQ(w.referee()->continues, n + 1);
    EXPECT_EQ(w.top(), nullptr);
    EXPECT_EQ(w.buttonSounds(), 1) << "the close's only";
    // Sets the rounds apart, as each one expects a single sound.
    w.h.stepSeconds(1);
  }
}

TEST(ContinuePrice, NeverNegativeHeldToTheInt32Range) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    int32_t n, price;
  };
  // 65535 gives 65535 * 32768 + 5 = 2147450885, the last that fits; 65536 would give 2147516421,
  // past 2147483647, and is held there. A negative count costs the same as none.
  for (Case c : {Case{0, 5}, Case{5, 20}, Case{100, 5055}, Case{65535, 2147450885}, Case{65536, kMax}, Case{kMax, kMax},
                 Case{-1, 5}}) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(ContinuePopup::price(c.n), c.price);
  }
}

TEST_F(Offer, AHugeCountAsksThePurchaseQuestionAndTakesNothing) {
  // Wrapped to 32 bits this price would be negative, and the balance would seem to cover it; held
  // at the maximum it is more than the million diamonds here, so the offer asks instead of paying.
  offer(65536, 1000000);
  EXPECT_EQ(price(), std::to_string(std::numeric_limits<int32_t>::max()));
  ASSERT_TRUE(w.ui.tap(kPanel + "/Continue"));
  EXPECT_EQ(player.Diamond(), 1000000);
  EXPECT_EQ(w.topName(), "ChoicePopup");
  EXPECT_EQ(w.referee()->continues, 0);
}

TEST_F(Offer, ExactlyThePriceLeavesNothing) {
  // Two continues bought make the price 8, equal to the balance; equal is enough.
  offer(2, 8);
  ASSERT_TRUE(w.ui.tap(kPanel + "/Continue"));
  EXPECT_EQ(player.Diamond(), 0);
  EXPECT_EQ(w.referee()->continues, 1);
}

TEST_F(Offer, OneShortAsksOverTheOfferAndTheShopLeadsBackToIt) {
  // One continue bought makes the price 6, and 5 diamonds miss it by one.
  offer(1, 5);
  ASSERT_TRUE(w.ui.tap(kPanel + "/Continue"));
  EXPECT_EQ(player.Diamond(), 5) << "nothing taken";
  EXPECT_EQ(w.referee()->continues, 0);
  auto* choice = dynamic_cast<bowl::ChoicePopup*>(w.top());
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->popupType(), bowl::ChoicePopup::CHOICE_POPUP_TYPE::PURCHASE_DIAMOND_INGAME);
  EXPECT_TRUE(w.ui.visible(kPanel)) << "the offer stays beneath";
  EXPECT_EQ(w.buttonSounds(), 1);

  w.h.stepSeconds(1);
  ASSERT_TRUE(w.ui.tap("UIPopup/ChoicePopup/Panel/Yes"));
  EXPECT_EQ(w.topName(), "DiamondPopup");
  EXPECT_EQ(w.probe("DiamondPopup")->extras.back().value, 0);
  EXPECT_FALSE(w.ui.visible(kPanel)) << "swapped";
  EXPECT_EQ(w.buttonSounds(), 1);

  // Diamonds bought in the shop; closing it shows the offer again with its price.
  player.setDiamond(40);
  // The swap only hid the offer, so closing the shop brings it back with the count unchanged: 40 -
  // 6 leaves 34.
  w.probe("DiamondPopup")->close();
  w.h.step();
  EXPECT_EQ(w.topName(), "ContinuePopup");
  EXPECT_TRUE(w.ui.visible(kPanel));
  EXPECT_EQ(price(), "6");
  ASSERT_TRUE(w.ui.tap(kPanel + "/Continue"));
  EXPECT_EQ(player.Diamond(), 34);
  EXPECT_EQ(w.referee()->continues, 1);
}

TEST_F(Offer, ADoubleTapBuysOneContinue) {
  offer(0, 100);
  auto* popup = dynamic_cast<ContinuePopup*>(w.top());
  ASSERT_NE(popup, nullptr);
  // Called on the popup itself, because after the first call it is closed and a tap would no
  // longer reach it. The three later answers must change nothing: 100 - 5 stays 95.
  popup->continueGame();
  popup->continueGame();
  popup->cancelContinue();
  EXPECT_TRUE(popup->backkey());
  EXPECT_EQ(player.Diamond(), 95);
  EXPECT_EQ(w.referee()->continues, 1);
  EXPECT_EQ(w.manager().find("GameOverPopup"), nullptr) << "nor declined after it";
}

TEST(Decline, ShowsTheGameOverWithoutAnInterstitial) {
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "give up");
    // A new world for each way of declining, so the game-over and ad counts start from zero.
    test::PopupWorld world;
    world.startMatch(GameModeType::STAGE);
    // The referee's total is 0, below every target.
    bowl::GameManager& run = bowl::GameManager::Instance();
    run.setStageScore1(100), run.setStageScore2(150), run.setStageScore3(200);
    bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
    // Compared again at the end: declining must leave the balance as it was.
    player.setDiamond(100);
    world.show(bowl::Def::POPUP_CONTINUE, 0, true);
    if (backKey) {
      world.manager().OnBackKey();
      world.h.step();
    } else {
      ASSERT_TRUE(world.ui.tap(kPanel + "/Cancel"));
    }
    ASSERT_NE(dynamic_cast<bowl::GameoverPopup*>(world.top()), nullptr);
    EXPECT_FALSE(world.ui.visible(kPanel)) << "swapped for it";
    EXPECT_EQ(world.ui.text("UIPopup/GameOverPopup/Stage/Panel/ResultPlate/StageResult"), "FAILURE");
    EXPECT_EQ(player.reviewGamePlayCount(), 1) << "shown once";
    EXPECT_EQ(world.ads->interstitials, 0);
    EXPECT_EQ(player.Diamond(), 100);
    EXPECT_EQ(world.referee()->continues, 0);
  }
}

}  // namespace
