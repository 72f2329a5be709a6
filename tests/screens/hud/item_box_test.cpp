// The item box in the real game scene with the real in-game screen, tapped through the UI driver:
// what a box shows and does for each stock and balance, once per ball (also online), double
// presses, a ball that stops waiting while the panel is open, the description bubble, and a
// bought item carried through a thrown ball. The diamond choice popup is a probe.
#include "item_box_scene.h"

#include "core/xml_localization.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "play/lane/lane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace itembox;

int32_t stockIn(const bowl::PlayerProgress& p, ITEM t) {
  const int32_t counts[] = {p._item_sizeUp, p._item_noGutter, p._item_bonusPin, p._item_twinBall, p._item_ghostBall};
  return counts[int(t)];
}

struct Row {
  const char* name;
  GameModeType mode;
  ITEM type;
  int32_t stock, diamonds;
  // Before the press.
  const char* label;
  bool priceFace;
  bool iconOn;
  bool usable;
  // After the press (and the buy, when the purchase popup opened).
  bool itemOn;
  int32_t stockAfter, diamondsAfter;
  bool usableAfter;
  bool askedForDiamonds;
};

TEST(ItemBoxTable, WhatABoxShowsAndWhatAPressSpendsAndSwitchesOn) {
  const Row rows[] = {
      {"two size-ups", GameModeType::STAGE, ITEM::SIZE_UP, 2, 0, "2", false, true, true, true, 1, 0, false, false},
      {"no blockers, 30 diamonds", GameModeType::STAGE, ITEM::NO_GUTTER, 0, 30, "20", true, true, true, true, 0, 10,
       false, false},
      {"no blockers, the price exactly", GameModeType::STAGE, ITEM::NO_GUTTER, 0, 20, "20", true, true, true, true, 0, 0,
       false, false},
      {"19 diamonds", GameModeType::STAGE, ITEM::NO_GUTTER, 0, 19, "20", true, true, true, false, 0, 19, true, true},
      {"a negative balance", GameModeType::STAGE, ITEM::NO_GUTTER, 0, -5, "20", true, true, true, false, 0, -5, true,
       true},
      {"a stock below zero", GameModeType::STAGE, ITEM::SIZE_UP, -3, 30, "20", true, true, true, true, -3, 10, false,
       false},
      {"online, two size-ups", GameModeType::MULTI, ITEM::SIZE_UP, 2, 0, "2", false, true, true, true, 1, 0, false,
       false},
      {"online, none and too few diamonds", GameModeType::MULTI, ITEM::NO_GUTTER, 0, 10, "20", true, false, false, false,
       0, 10, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ItemScene s(r.mode, [&] {
      setStock(r.type, r.stock);
      PlayerInfo::Instance().setDiamond(r.diamonds);
    });
    s.open();
    const std::string b = box(r.type);
    ASSERT_EQ(s.boxOf(r.type)->price(), 20);
    EXPECT_EQ(s.ui.text(b + "/Use/Count"), r.label);
    EXPECT_EQ(s.ui.sprite(b + "/Use"), sprite(r.priceFace ? "button_blue" : "button_green"));
    EXPECT_EQ(s.ui.visible(b + "/Use/PriceIcon"), r.priceFace);
    EXPECT_EQ(s.ui.sprite(b + "/Icon"), sprite(kArt[int(r.type)] + std::string(r.iconOn ? "" : "_off")));
    EXPECT_EQ(s.ui.interactable(b + "/Use"), r.usable);

    const float sizeBefore = s.ball->size();
    s.ui.tap(b + "/Use");
    if (s.purchaseShown()) {
      EXPECT_EQ(s.ui.text(kPanel + "/Purchase/Card/Buy/Price"), "20");
      EXPECT_EQ(s.ui.sprite(kPanel + "/Purchase/Card/Icon"), sprite(kArt[int(r.type)]));
      EXPECT_TRUE(s.ui.tap(kPanel + "/Purchase/Card/Buy"));
    }
    EXPECT_EQ(s.itemOn(r.type), r.itemOn);
    if (r.type == ITEM::SIZE_UP) { EXPECT_FLOAT_EQ(s.ball->size(), r.itemOn ? 1.5f : sizeBefore); }
    PlayerInfo& p = PlayerInfo::Instance();
    const bowl::PlayerProgress file = s.saved();
    EXPECT_EQ(bowl::ownedItems(r.type), r.stockAfter) << "a purchase leaves the stock alone";
    EXPECT_EQ(stockIn(file, r.type), std::max(r.stockAfter, 0)) << "read back, a count below zero is none";
    EXPECT_EQ(file._diamond, r.diamondsAfter);
    EXPECT_EQ(p.Diamond(), r.diamondsAfter);
    EXPECT_EQ(s.ui.interactable(b + "/Use"), r.usableAfter);
    EXPECT_EQ(s.choiceExtras(), r.askedForDiamonds ? std::vector<int>{3} : std::vector<int>{});
    if (r.askedForDiamonds) {
      EXPECT_TRUE(s.purchaseShown()) << "the purchase popup waits beneath";
      EXPECT_EQ(s.online->usedItems, std::vector<int>{});
    }
    if (r.stockAfter <= 0) {
      EXPECT_EQ(s.ui.text(b + "/Use/Count"), "20") << "no count at zero or below, the price";
    } else {
      EXPECT_EQ(s.ui.text(b + "/Use/Count"), std::to_string(r.stockAfter));
    }
    if (r.mode == GameModeType::MULTI && !r.usable) {
      // Earning diamonds (any change raises the event) makes the box buyable again.
      p.setDiamond(30);
      EXPECT_TRUE(s.ui.interactable(b + "/Use"));
      EXPECT_EQ(s.ui.sprite(b + "/Icon"), sprite(kArt[int(r.type)]));
    }
    if (r.itemOn && r.mode == GameModeType::MULTI) { EXPECT_EQ(s.online->usedItems, std::vector<int>{int(r.type)}); }
    if (r.mode != GameModeType::MULTI) { EXPECT_TRUE(s.online->usedItems.empty()) << "only an online match tells"; }
  }
}

TEST(ItemBoxBonusPins, AllStandingPinsMarkedSpendsNothing) {
  ItemScene s(GameModeType::STAGE, [] { setStock(ITEM::BONUS_PIN, 2); });
  s.game->item_randomBonusPin(true);  // every standing pin is a bonus pin already
  s.open();
  s.ui.tap(box(ITEM::BONUS_PIN) + "/Use");
  EXPECT_EQ(PlayerInfo::Instance().Item_BonusPin(), 2);
  EXPECT_EQ(s.ui.text(box(ITEM::BONUS_PIN) + "/Use/Count"), "2");
  EXPECT_TRUE(s.ui.interactable(box(ITEM::BONUS_PIN) + "/Use"));

  // A bonus stage marks its own pins: shown there, the panel leaves the bonus-pin box out.
  bowl::GameManager::Instance().setIsBonusStage(true);
  eng::GameObject* panel = s.e.find(kPanel);
  EXPECT_TRUE(s.ui.tap(kPanel + "/Close"));
  panel->setActive(true);  // the HUD offers no item button on a bonus lane
  EXPECT_FALSE(s.ui.visible(box(ITEM::BONUS_PIN)));
  EXPECT_TRUE(s.ui.visible(box(ITEM::SIZE_UP)));
}

// A change of diamonds refreshes every shown box; online that decides whether a box can be
// bought, but never makes a box usable twice for one ball.
TEST(ItemBoxOnline, OncePerBallWhateverTheDiamondsSay) {
  ItemScene s(GameModeType::MULTI, [] {
    setStock(ITEM::SIZE_UP, 2);
    setStock(ITEM::NO_GUTTER, 0);
    PlayerInfo::Instance().setDiamond(30);
  });
  s.open();
  s.ui.tap(box(ITEM::SIZE_UP) + "/Use");
  ASSERT_FALSE(s.ui.interactable(box(ITEM::SIZE_UP) + "/Use"));
  s.ui.tap(box(ITEM::NO_GUTTER) + "/Use");
  ASSERT_TRUE(s.ui.tap(kPanel + "/Purchase/Card/Buy"));
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), 10);
  EXPECT_FALSE(s.ui.interactable(box(ITEM::SIZE_UP) + "/Use")) << "the diamond change did not bring it back";
  EXPECT_FALSE(s.ui.interactable(box(ITEM::NO_GUTTER) + "/Use"));
  PlayerInfo::Instance().setDiamond(500);
  EXPECT_FALSE(s.ui.interactable(box(ITEM::SIZE_UP) + "/Use"));
  EXPECT_FALSE(s.ui.interactable(box(ITEM::NO_GUTTER) + "/Use"));
  EXPECT_EQ(s.online->usedItems, (std::vector<int>{int(ITEM::SIZE_UP), int(ITEM::NO_GUTTER)}));

  // The ball ends with nothing down: the same player's second ball, both boxes usable again.
  s.game->skipRound();
  ASSERT_TRUE(s.h.stepUntil([&] { return s.game->myScore().size() == 1; }, 10));
  ASSERT_TRUE(s.waitForBall());
  EXPECT_FALSE(s.itemOn(ITEM::SIZE_UP)) << "items last one ball";
  s.open();
  EXPECT_TRUE(s.ui.interactable(box(ITEM::SIZE_UP) + "/Use"));
  EXPECT_TRUE(s.ui.interactable(box(ITEM::NO_GUTTER) + "/Use"));
  EXPECT_EQ(s.ui.text(box(ITEM::SIZE_UP) + "/Use/Count"), "1");
}

TEST(ItemBoxPresses, TwoBuysInOneFrameAndTwoTapsOnABoxTakeOneItem) {
  ItemScene s(GameModeType::MULTI, [] {
    setStock(ITEM::GHOST_BALL, 0);
    setStock(ITEM::TWIN_BALL, 3);
    PlayerInfo::Instance().setDiamond(100);
  });
  s.open();
  s.ui.tap(box(ITEM::GHOST_BALL) + "/Use");
  ASSERT_TRUE(s.purchaseShown());
  auto* purchase = s.e.find(kPanel + "/Purchase")->getComponent<bowl::ItemPurchase>();
  const int32_t price = s.boxOf(ITEM::GHOST_BALL)->price();
  purchase->OnClick();
  purchase->OnClick();  // the same frame: the popup has not hidden for the player yet
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), 100 - price);
  EXPECT_EQ(s.online->usedItems, std::vector<int>{int(ITEM::GHOST_BALL)});
  EXPECT_TRUE(s.itemOn(ITEM::GHOST_BALL));

  s.ui.tap(box(ITEM::TWIN_BALL) + "/Use");
  s.ui.tap(box(ITEM::TWIN_BALL) + "/Use");
  s.boxOf(ITEM::TWIN_BALL)->useItem();  // even a press that reaches the handler itself
  EXPECT_EQ(PlayerInfo::Instance().Item_TwinBall(), 2);
  EXPECT_EQ(s.online->usedItems, (std::vector<int>{int(ITEM::GHOST_BALL), int(ITEM::TWIN_BALL)}));
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), 100 - price);

  // A type outside the five shows the bonus pin and only closes.
  purchase->gameObject().setActive(true);
  purchase->setPurchaseType(ITEM(7), 20);
  EXPECT_EQ(s.ui.sprite(kPanel + "/Purchase/Card/Icon"), sprite(kArt[int(ITEM::BONUS_PIN)]));
  EXPECT_TRUE(s.ui.tap(kPanel + "/Purchase/Card/Buy"));
  EXPECT_FALSE(s.purchaseShown());
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), 100 - price);
  EXPECT_EQ(s.online->usedItems.size(), 2u) << "nothing switched on";
}

// Bought bonus pins mark every standing pin, so nothing is left to mark and the box goes off.
TEST(ItemBoxBonusPins, BoughtTheyMarkTheRackAndTheBoxGoesOff) {
  ItemScene s(GameModeType::STAGE, [] {
    setStock(ITEM::BONUS_PIN, 0);
    PlayerInfo::Instance().setDiamond(40);
  });
  s.open();
  s.ui.tap(box(ITEM::BONUS_PIN) + "/Use");
  ASSERT_TRUE(s.ui.tap(kPanel + "/Purchase/Card/Buy"));
  EXPECT_EQ(s.game->bonusPinBitmask(), bowl::Game::FULL_RACK);
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), 40 - s.boxOf(ITEM::BONUS_PIN)->price());
  EXPECT_FALSE(s.ui.interactable(box(ITEM::BONUS_PIN) + "/Use"));
  EXPECT_EQ(PlayerInfo::Instance().Item_BonusPin(), 0);
}

// Online the turn clock ends a ball with the panel still open: nothing is spent or switched on.
TEST(ItemBoxOnline, ABallThatNoLongerWaitsTakesNoItem) {
  ItemScene s(GameModeType::MULTI, [] {
    setStock(ITEM::SIZE_UP, 2);
    setStock(ITEM::NO_GUTTER, 0);
    PlayerInfo::Instance().setDiamond(50);
  });
  s.open();
  s.ui.tap(box(ITEM::NO_GUTTER) + "/Use");
  ASSERT_TRUE(s.purchaseShown());
  s.game->skipRound();
  ASSERT_TRUE(s.ui.visible(kPanel)) << "the panel is still open";
  EXPECT_TRUE(s.ui.tap(kPanel + "/Purchase/Card/Buy"));
  EXPECT_TRUE(s.ui.tap(kPanel + "/Purchase/Card/Close"));
  EXPECT_TRUE(s.ui.tap(box(ITEM::SIZE_UP) + "/Use"));
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), 50);
  EXPECT_EQ(PlayerInfo::Instance().Item_SizeUp(), 2);
  EXPECT_EQ(s.game->itemBits(), 0);
  EXPECT_TRUE(s.online->usedItems.empty());
  EXPECT_TRUE(s.h.log().contains("item box: the ball is not waiting for its throw; buying an item skipped"));
  EXPECT_TRUE(s.h.log().contains("item box: the ball is not waiting for its throw; using an item skipped"));
}

TEST(ItemBoxDescription, TheBubbleFitsItsTextAndFollowsTheLastHint) {
  ItemScene s(GameModeType::STAGE);
  s.open();
  const std::string desc = kPanel + "/Description";
  eng::GameObject* panel = s.e.find(kPanel);
  auto* text = panel->find("Description/Text")->getComponent<eng::ui::Text>();
  auto* bg = panel->find("Description/Background")->getComponent<eng::ui::RectTransform>();
  auto* description = panel->find("Description")->getComponent<bowl::ItemDescription>();
  const float rectWidth = text->rectTransform().rect().width;

  // A short text: the bubble is the text's own size plus the margin.
  description->gameObject().setActive(true);
  description->setItemDescription(23, nullptr);
  ASSERT_GT(text->preferredWidth(), 0.0f);
  ASSERT_LT(text->preferredWidth(), rectWidth);
  EXPECT_FLOAT_EQ(bg->sizeDelta().x, text->preferredWidth() + 50);
  EXPECT_FLOAT_EQ(bg->sizeDelta().y, text->preferredHeight() + 50);
  description->close();

  // The hint of a box: its text, wrapped at the rect's width, and its hint lit.
  EXPECT_TRUE(s.ui.tap(box(ITEM::SIZE_UP) + "/Hint"));
  EXPECT_TRUE(s.ui.visible(desc));
  EXPECT_EQ(s.ui.text(desc + "/Text"), bowl::XmlLocalization::GetValue(bowl::String::ITEM_DESC_BALLSIZE));
  ASSERT_GT(text->preferredWidth(), rectWidth);
  EXPECT_FLOAT_EQ(bg->sizeDelta().x, rectWidth + 50);
  EXPECT_FLOAT_EQ(bg->sizeDelta().y, text->preferredHeight() + 50);
  EXPECT_GT(text->preferredHeight(), 40.0f) << "more than one line";
  EXPECT_EQ(s.ui.sprite(box(ITEM::SIZE_UP) + "/Hint"), sprite("hint_on"));

  // A second box within 2.5 s: its text, the first hint off, 2.5 s again from this press.
  s.h.stepSeconds(1.0);
  EXPECT_TRUE(s.ui.tap(box(ITEM::NO_GUTTER) + "/Hint"));
  EXPECT_EQ(s.ui.text(desc + "/Text"), bowl::XmlLocalization::GetValue(bowl::String::ITEM_DESC_GUTTER));
  EXPECT_EQ(s.ui.sprite(box(ITEM::SIZE_UP) + "/Hint"), sprite("hint_off"));
  EXPECT_EQ(s.ui.sprite(box(ITEM::NO_GUTTER) + "/Hint"), sprite("hint_on"));
  s.h.stepSeconds(2.0);
  EXPECT_TRUE(s.ui.visible(desc)) << "3 s after the first press, 2 s after the second";
  s.h.stepSeconds(0.6);
  EXPECT_FALSE(s.ui.visible(desc));
  EXPECT_EQ(s.ui.sprite(box(ITEM::NO_GUTTER) + "/Hint"), sprite("hint_off"));

  // The same box twice: the text shows, its hint goes off with the first press let go.
  EXPECT_TRUE(s.ui.tap(box(ITEM::TWIN_BALL) + "/Hint"));
  EXPECT_TRUE(s.ui.tap(box(ITEM::TWIN_BALL) + "/Hint"));
  EXPECT_TRUE(s.ui.visible(desc));
  EXPECT_EQ(s.ui.sprite(box(ITEM::TWIN_BALL) + "/Hint"), sprite("hint_off"));

  // Opening the panel again closes the bubble, and the purchase popup with its own sound: two
  // button sounds for the one tap.
  EXPECT_TRUE(s.ui.tap(kPanel + "/Close"));
  s.h.stepSeconds(1.0);  // the earlier sounds are over
  s.open();
  EXPECT_FALSE(s.ui.visible(desc));
  int voices = 0;
  for (auto& v : s.e.service<eng::Audio>().voices()) voices += v.clip == "sounds/button";
  EXPECT_EQ(voices, 2);
}

// Bought for the first ball, the blockers keep a gutter ball on the lane to the pins; the next
// ball has none and the box is usable again.
TEST(ItemBoxMatch, BlockersBoughtForABallAndGoneAfterIt) {
  ItemScene s(GameModeType::STAGE, [] {
    setStock(ITEM::NO_GUTTER, 0);
    PlayerInfo::Instance().setDiamond(25);
  });
  s.open();
  s.ui.tap(box(ITEM::NO_GUTTER) + "/Use");
  ASSERT_TRUE(s.ui.tap(kPanel + "/Purchase/Card/Buy"));
  ASSERT_TRUE(s.itemOn(ITEM::NO_GUTTER));
  EXPECT_TRUE(s.ui.tap(kPanel + "/Close"));

  s.e.service<eng::Input>().injectAcceleration({1, 0, -1});  // steered towards the right gutter
  s.ball->transform().setPosition({1.4f, bowl::lane::kBallRadius, 0});
  s.ball->startBall(7);
  s.ball->getComponent<eng::Rigidbody>()->setVelocity({7, 0, 20});
  ASSERT_TRUE(s.h.stepUntil(
      [&] { return s.ball->isGutter() || s.ball->transform().position().z >= bowl::lane::kHeadPinZ - 1; }, 10));
  EXPECT_FALSE(s.ball->isGutter());
  s.e.service<eng::Input>().injectAcceleration({0, 0, -1});

  ASSERT_TRUE(s.h.stepUntil([&] { return s.game->myScore().size() == 1; }, 20));
  ASSERT_TRUE(s.waitForBall());
  EXPECT_FALSE(s.itemOn(ITEM::NO_GUTTER));
  s.open();
  EXPECT_TRUE(s.ui.interactable(box(ITEM::NO_GUTTER) + "/Use"));
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), 5);
  EXPECT_EQ(PlayerInfo::Instance().Item_NoGutter(), 0);
}

// The loader refuses a box that would sell for nothing or for more than the label can show.
TEST(ItemBoxData, APriceOutOfRangeIsRefused) {
  for (int price : {0, -1, 10000}) {
    test::Harness h;
    eng::Json node = {{"name", "Box"}, {"components", {{{"type", "ItemBox"}, {"_price", price}}}}};
    EXPECT_FALSE(eng::buildObjects(h.engine(), eng::Json::array({node}), nullptr, "inline/box")) << price;
    EXPECT_TRUE(h.log().contains("Box: ItemBox._price: " + std::to_string(price) + " is out of range 1 to 9999"))
        << price;
  }
}

}  // namespace
