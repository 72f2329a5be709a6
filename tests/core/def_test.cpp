// The constants' shared types: the ball record, the pin and ball-power values, and the enum names
// that scene and template files may use.
#include "core/def.h"
#include "core/game_types.h"
#include "core/score.h"
#include "engine/scene/engine.h"
#include "engine/scene/types.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace bowl;

namespace {

// A component with one field of each named enum, as an item button or a lane builder has.
class CoreEnumProbe : public eng::Component {
 public:
  // Ties the keys used in a template to the members. A key renamed here no longer matches the
  // template that uses it.
  static void reflect(eng::TypeBuilder<CoreEnumProbe>& t) {
    t.field("item", &CoreEnumProbe::item)
        .field("pay", &CoreEnumProbe::pay)
        .field("reward", &CoreEnumProbe::reward)
        .field("split", &CoreEnumProbe::split)
        .field("mode", &CoreEnumProbe::mode)
        .field("bg", &CoreEnumProbe::bg)
        .field("lane", &CoreEnumProbe::lane);
  }
  // Each default differs from the value the template gives, such as SIZE_UP here against TWIN_BALL
  // there, so a field that was not loaded fails its check.
  Def::ITEM_TYPE item = Def::ITEM_TYPE::SIZE_UP;
  Def::PAY_TYPE pay = Def::PAY_TYPE::DIAMOND;
  Def::RewardType reward = Def::RewardType::ITEM_SIZE_UP;
  Def::SPLIT_TYPE split = Def::SPLIT_TYPE::NONE;
  GameModeType mode = GameModeType::STAGE;
  BGType bg = BGType::BG_1;
  LaneType lane = LaneType::Lane_1;
};
// Registration lets the template loader make this component from its name.
ENG_REGISTER(CoreEnumProbe);

TEST(Def, TemplatesNameEnumValues) {
  test::Harness h{test::HarnessOptions{.fixtures = "core"}};
  eng::GameObject* go = h.engine().instantiate("templates/CoreItemButton");
  // Stops the test here, as the next line would go through a null pointer.
  ASSERT_NE(go, nullptr);
  auto* probe = go->getComponent<CoreEnumProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->item, Def::ITEM_TYPE::TWIN_BALL);
  EXPECT_EQ(probe->pay, Def::PAY_TYPE::GOLD);
  EXPECT_EQ(probe->reward, Def::RewardType::RES_DIAMOND);
  EXPECT_EQ(probe->split, Def::SPLIT_TYPE::PERFECT_GAME);
  EXPECT_EQ(probe->mode, GameModeType::PIN_100);
  EXPECT_EQ(probe->bg, BGType::BG_Bonus1);
  EXPECT_EQ(probe->lane, LaneType::Lane_3);
}

// Every value has its name, in order: a missing or shifted entry would load the wrong kind.
template <class E> void expectNamedInOrder(size_t count, const char* first, const char* last) {
  const auto& t = eng::EnumNames<E>::table();
  // Has to come before the rest: a table cut short at its end would pass the loop, and front() and
  // back() need at least one entry. A mismatch leaves only this helper, so the other enums are
  // still checked.
  ASSERT_EQ(t.size(), count);
  // Entry i must hold value i. If the third name were missing, index 2 would hold value 3 and
  // fail, as would every entry after it.
  for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(int(t[i].second), int(i)) << t[i].first;
  EXPECT_EQ(t.front().first, first);
  EXPECT_EQ(t.back().first, last);
}

TEST(Def, EveryEnumValueHasItsName) {
  // The counts are written by hand on purpose of comparison with the tables: a new enum value
  // needs its name in the table and a higher count here, and also a new last name when it is added
  // at the end.
  expectNamedInOrder<Def::ITEM_TYPE>(5, "SIZE_UP", "GHOST_BALL");
  expectNamedInOrder<Def::PAY_TYPE>(3, "DIAMOND", "INAPP");
  expectNamedInOrder<Def::RewardType>(8, "ITEM_SIZE_UP", "VIP_BONUS");
  expectNamedInOrder<Def::SPLIT_TYPE>(35, "NONE", "OTHER_STRIKE");
  expectNamedInOrder<GameModeType>(4, "STAGE", "PIN_100");
  expectNamedInOrder<BGType>(6, "BG_1", "BG_Bonus1");
  expectNamedInOrder<LaneType>(6, "Lane_1", "Lane_Bonus1");
}

TEST(Score, StartsAtZeroAndStoresWhatItIsGiven) {
  Score s;
  EXPECT_EQ(s.pinCount(), 0);
  EXPECT_EQ(s.frame(), 0);
  EXPECT_EQ(s.round(), 0);
  EXPECT_EQ(s.bonusScore(), 0);
  // The four setters get four different numbers, so one that wrote to another's field would show
  // up below.
  s.setFrame(6);
  s.setRound(2);
  s.setPinCount(-1);  // no check
  s.setBonusScore(30);
  EXPECT_EQ(s.frame(), 6);
  EXPECT_EQ(s.round(), 2);
  EXPECT_EQ(s.pinCount(), -1);
  EXPECT_EQ(s.bonusScore(), 30);
}

TEST(BallData, ReadsThreeDecimalTexts) {
  BallData b("0.75", "1.5", "1200");
  EXPECT_FLOAT_EQ(b.triggerSize, 0.75f);
  EXPECT_FLOAT_EQ(b.bonusTriggerSize, 1.5f);
  EXPECT_FLOAT_EQ(b.force, 1200.f);
  // The capture has to exist before the bad record is built, because the message is logged during
  // construction.
  eng::LogCapture log;
  // Each text is read on its own: "wide" and the empty text become 0, while the "2" between them
  // is still read as 2. A bad part therefore neither stops the construction nor spoils the others.
  BallData bad("wide", "2", "");
  EXPECT_EQ(bad.triggerSize, 0.f);
  EXPECT_FLOAT_EQ(bad.bonusTriggerSize, 2.f);
  EXPECT_EQ(bad.force, 0.f);
  EXPECT_TRUE(log.contains("trigger size 'wide' is not a number"));
}

TEST(PinInfo, DefaultsAndValues) {
  // A default pin value means no delay and not kinematic.
  EXPECT_EQ(PIN_INFO(), PIN_INFO(0.f, false));
  PIN_INFO p(0.25f, true);
  EXPECT_FLOAT_EQ(p.delayTime(), 0.25f);
  EXPECT_TRUE(p.isKinematic());
}

}  // namespace
