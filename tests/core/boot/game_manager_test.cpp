// The run store: defaults, the setters with rules, the pack prices and grants, the profile record.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/platform/random.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using bowl::GameManager;
using bowl::PlayerInfo;

namespace {

TEST(RunState, DefaultsAndTheFixedLanguageAndNation) {
  test::Harness h;
  GameManager& gm = GameManager::Instance();
  EXPECT_EQ(gm.isWin(), 0) << "unset reads as a draw";
  EXPECT_EQ(gm.gameMode(), bowl::GameModeType::STAGE);
  EXPECT_EQ(gm.myName(), "ME");
  EXPECT_EQ(gm.enemyName(), "Player");
  EXPECT_EQ(gm.enemyNational(), "none");
  // Empty names do not replace the defaults, so there is always a name to show.
  gm.setMyName("");
  gm.setEnemyName("");
  EXPECT_EQ(gm.myName(), "ME");
  EXPECT_EQ(gm.enemyName(), "Player");
  // The nation setter has no visible effect: the answer stays "none" whatever is passed.
  gm.setMyNational("kr");
  EXPECT_EQ(gm.myNational(), "none");
  EXPECT_EQ(gm.myLanguage(), "en");
  EXPECT_FALSE(gm.isKorVer());
  EXPECT_TRUE(gm.isRealKorVer());
  gm.setMyLanguage("ja");  // no localization object here: nothing to tell, nothing breaks
  EXPECT_EQ(gm.myLanguage(), "en");
  EXPECT_EQ(gm._sendPinInfo[9], bowl::PIN_INFO(0, false));
}

TEST(RunState, SettingTheOpponentsBallAlwaysRaisesTheEvent) {
  test::Harness h;
  GameManager& gm = GameManager::Instance();
  std::vector<int> seen;
  // A subscription needs an owning scene object; an empty one is enough here.
  auto* listener = h.engine().createObject("BallList");
  gm.enemyBallChange.subscribe(*listener, [&](int i) { seen.push_back(i); });
  gm.setEnemyBallType(3);
  // The same value again must still raise the event, so the setter cannot skip unchanged values;
  // hence two 3s are seen.
  gm.setEnemyBallType(3);
  EXPECT_EQ(seen, (std::vector<int>{3, 3}));
}

TEST(RunState, PackPricesNeedExactlyNineParts) {
  test::Harness h;
  GameManager& gm = GameManager::Instance();
  struct Case {
    std::string prices;
    std::vector<std::string> expected;
  } cases[] = {
      {"a|b|c|d|e|f|g|h", std::vector<std::string>(9, "BUY")},
      {"a|b|c|d|e|f|g|h|i|j", std::vector<std::string>(9, "BUY")},
      {"$1|$2||$4|$5|$6|$7|$8|$9", {"$1", "$2", "BUY", "$4", "$5", "$6", "$7", "$8", "$9"}},
  };
  for (auto& c : cases) {
    gm.setInappPrice(c.prices);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(gm.getInappPrice(i), c.expected[size_t(i)]) << c.prices << " " << i;
  }
  // The nine prices of the last case are still set, so "BUY" here comes from the index being
  // outside 0..8, not from missing prices.
  EXPECT_EQ(gm.getInappPrice(-1), "BUY");
  EXPECT_EQ(gm.getInappPrice(9), "BUY");
}

TEST(RunState, PackGrantsGoThroughTheProgressStoreEachWithItsSave) {
  test::Harness h;
  PlayerInfo& p = PlayerInfo::Instance();
  GameManager& gm = GameManager::Instance();
  // Later checks compare with these starting values, so the test does not depend on what a new
  // player owns.
  int32_t d0 = p.Diamond(), s0 = p.Item_SizeUp(), n0 = p.Item_NoGutter(), b0 = p.Item_BonusPin();
  int64_t g0 = p.Gold();
  int saves0 = p.saveVersion();
  std::vector<int32_t> diamonds;
  auto* listener = h.engine().createObject("Hud");
  p.diamondDelegate.subscribe(*listener, [&](int32_t d) { diamonds.push_back(d); });
  // Pack 6 makes five grants: 20 diamonds, 40000 gold and two of each of three items. Each one
  // raises the save version by one, which gives the 5 below.
  gm.rewardInappPurchase(6);
  EXPECT_EQ(p.Diamond(), d0 + 20);
  EXPECT_EQ(p.Gold(), g0 + 40000);
  EXPECT_EQ(p.Item_SizeUp(), s0 + 2);
  EXPECT_EQ(p.Item_NoGutter(), n0 + 2);
  EXPECT_EQ(p.Item_BonusPin(), b0 + 2);
  EXPECT_EQ(p.saveVersion() - saves0, 5) << "one save per grant";
  // The event comes once and carries the new total, not the amount added.
  EXPECT_EQ(diamonds, (std::vector<int32_t>{d0 + 20}));
  gm.rewardInappPurchase(9);
  gm.rewardInappPurchase(-1);
  EXPECT_EQ(p.saveVersion() - saves0, 5) << "outside 0..8 grants nothing";
}

TEST(RunState, TheProfileRecordCarriesWinsPlaysBallAndARandomByte) {
  test::Harness h;
  // The scripted generator has to be in place before the record is built; its queued 4 then
  // becomes the last byte on every run.
  auto& rnd = h.engine().setServiceAs<eng::Random>(std::make_unique<eng::ScriptedRandom>(h.engine()));
  static_cast<eng::ScriptedRandom&>(rnd).queue(4);
  PlayerInfo& p = PlayerInfo::Instance();
  p.setWin(300);
  p.setLose(2);
  p.setOwnedBall(3);
  p.setEquipBall(3);
  auto rec = GameManager::Instance().myMultiInfo();
  // Numbers are stored low byte first. Wins are 300 = 1 * 256 + 44, giving 44, 1. Plays are wins
  // plus losses, 302 = 1 * 256 + 46, giving 46, 1. The record ends with the equipped ball, 3, and
  // the random 4.
  std::array<uint8_t, 12> expected{0, 0, 44, 1, 0, 0, 46, 1, 0, 0, 3, 4};
  EXPECT_EQ(rec, expected);
}

}  // namespace
