// The progress store's setter rules, events, change flag and save counter, and its life as a
// singleton of the current engine.
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "tests/core/player_file_support.h"

#include <functional>

using namespace coretest;
using bowl::PlayerInfo;

namespace {

// The harness comes first, as Instance() answers for the engine that is current when p is bound.
// The store starts with its defaults and unchanged, so no test has a player file until it makes a
// change.
class Store : public ::testing::Test {
 protected:
  void SetUp() override { disk.mount(); }
  test::Harness h{test::HarnessOptions{.fixtures = "core"}};
  MemoryDisk disk;
  PlayerInfo& p = PlayerInfo::Instance();
  // Makes the store changed, so that from now on every save call writes.
  void touch() { p.setIsSound(true); }
};

// ---- integer values ---------------------------------------------------------------------------

enum class Rule { Any, RaiseOnly, LowerOnly };

// Gives every integer setting the same shape, so that one test can run them all. The store is
// passed in on each call and not captured, which keeps the table independent of any engine.
struct IntValue {
  const char* name;
  Rule rule;
  std::function<void(PlayerInfo&, int)> set;
  std::function<int(PlayerInfo&)> get;
};

std::vector<IntValue> intValues() {
  using P = PlayerInfo;
  // Takes member pointers, so it fits only setters and getters without a further argument. The
  // clear grade and the best score also need a stage and are written out at the end of the table;
  // the record flag that setBestScore returns is dropped there.
  auto v = [](const char* n, Rule r, void (P::*s)(int32_t), int32_t (P::*g)() const) {
    return IntValue{n, r, [s](P& p, int x) { (p.*s)(x); }, [g](P& p) { return (p.*g)(); }};
  };
  return {
      v("Diamond", Rule::Any, &P::setDiamond, &P::Diamond),
      v("Item_SizeUp", Rule::Any, &P::setItem_SizeUp, &P::Item_SizeUp),
      v("Item_NoGutter", Rule::Any, &P::setItem_NoGutter, &P::Item_NoGutter),
      v("Item_BonusPin", Rule::Any, &P::setItem_BonusPin, &P::Item_BonusPin),
      v("Item_TwinBall", Rule::Any, &P::setItem_TwinBall, &P::Item_TwinBall),
      v("Item_GhostBall", Rule::Any, &P::setItem_GhostBall, &P::Item_GhostBall),
      v("clearLevel", Rule::RaiseOnly, &P::setClearLevel, &P::clearLevel),
      v("clearBonusLevel", Rule::RaiseOnly, &P::setClearBonusLevel, &P::clearBonusLevel),
      v("bonusRewardLevel", Rule::RaiseOnly, &P::setBonusRewardLevel, &P::bonusRewardLevel),
      v("win", Rule::RaiseOnly, &P::setWin, &P::win),
      v("draw", Rule::RaiseOnly, &P::setDraw, &P::draw),
      v("lose", Rule::RaiseOnly, &P::setLose, &P::lose),
      v("multiTotalScore", Rule::RaiseOnly, &P::setMultiTotalScore, &P::multiTotalScore),
      v("multiBestScore", Rule::RaiseOnly, &P::setMultiBestScore, &P::multiBestScore),
      v("multiStrikeCount", Rule::RaiseOnly, &P::setMultiStrikeCount, &P::multiStrikeCount),
      v("multiSpareCount", Rule::RaiseOnly, &P::setMultiSpareCount, &P::multiSpareCount),
      v("multiPerfectCount", Rule::RaiseOnly, &P::setMultiPerfectCount, &P::multiPerfectCount),
      v("stageStrikeCount", Rule::RaiseOnly, &P::setStageStrikeCount, &P::stageStrikeCount),
      v("stageSpareCount", Rule::RaiseOnly, &P::setStageSpareCount, &P::stageSpareCount),
      v("stagePerfectCount", Rule::RaiseOnly, &P::setStagePerfectCount, &P::stagePerfectCount),
      v("reviewGamePlayCount", Rule::RaiseOnly, &P::setReviewGamePlayCount, &P::reviewGamePlayCount),
      v("attendanceDay", Rule::RaiseOnly, &P::setAttendanceDay, &P::attendanceDay),
      v("reviewVisibleCount", Rule::LowerOnly, &P::setReviewVisibleCount, &P::reviewVisibleCount),
      IntValue{"clearGrade of stage 7", Rule::RaiseOnly, [](P& p, int x) { p.setClearGrade(7, x); },
               [](P& p) { return p.getClearGrade(7); }},
      IntValue{"bestScore of stage 1000", Rule::RaiseOnly, [](P& p, int x) { p.setBestScore(1000, x); },
               [](P& p) { return p.getBestScore(1000); }},
  };
}

// Runs the same calls on each setting: up by 5, back to 2 above the start, and that result once
// more. From a start of 2 a free value goes 7, 4, 4; from 0 a value that only rises goes 5, 5, 5.
TEST_F(Store, IntegerSettersFollowTheirRuleAndSaveOnEveryCall) {
  // Without this, calls that leave the value alone would save nothing as long as the store is
  // unchanged, and the count of one save per call would not hold.
  touch();
  const auto values = intValues();
  for (const IntValue& value : values) {
    SCOPED_TRACE(value.name);
    std::vector<int> others;
    // Read before the calls, so that the loop at the end can tell whether a setter has written
    // into another setting.
    for (const IntValue& o : values) others.push_back(o.get(p));
    // Not always 0: the items and reviewVisibleCount start at 2, which is why every expectation is
    // relative to this number.
    const int start = value.get(p);
    const int version = p.saveVersion();

    // Up, down, the same again: three calls, three writes.
    value.set(p, start + 5);
    const int afterUp = value.get(p);
    value.set(p, start + 2);
    const int afterDown = value.get(p);
    value.set(p, afterDown);
    switch (value.rule) {
      case Rule::Any:
        EXPECT_EQ(afterUp, start + 5);
        EXPECT_EQ(afterDown, start + 2);
        break;
      case Rule::RaiseOnly:
        EXPECT_EQ(afterUp, start + 5);
        EXPECT_EQ(afterDown, start + 5) << "a value not above the stored one is ignored";
        break;
      case Rule::LowerOnly:
        EXPECT_EQ(afterUp, start);
        EXPECT_EQ(afterDown, start);
        // The calls so far only tried larger numbers, which this rule ignores. From 2 it now goes
        // to 1, then to 0 for -3, and stays there on the repeat.
        value.set(p, start - 1);
        EXPECT_EQ(value.get(p), start - 1);
        value.set(p, -3);
        EXPECT_EQ(value.get(p), 0) << "a negative value counts as 0";
        value.set(p, -3);
        EXPECT_EQ(value.get(p), 0);
        break;
    }
    // Three calls for most rules and six for LowerOnly, whose case makes three more. Ignored
    // values count as well, as every call saves.
    EXPECT_EQ(p.saveVersion(), version + (value.rule == Rule::LowerOnly ? 6 : 3));
    EXPECT_EQ(fileVersion(), p.saveVersion());
    EXPECT_EQ(playerFileJson()["diamond"], p.Diamond());

    // Each value is a field of its own.
    for (size_t i = 0; i < values.size(); ++i) {
      // Compares the pointers and not the letters, which is enough because both names come from
      // the same table.
      if (values[i].name != value.name) {
        EXPECT_EQ(values[i].get(p), others[i]) << values[i].name;
      }
    }
  }
}

TEST_F(Store, NothingIsWrittenBeforeTheFirstChangeOfARun) {
  int raised = 0;
  p.diamondDelegate.subscribe([&](int) { ++raised; });
  p.setDiamond(0);  // the current value: raised again, but not a change
  p.setClearLevel(0);
  p.setReviewVisibleCount(2);
  p.setIsFirstTime(true);
  p.setIsAgreeInfo(false);
  p.setEquipBall(0);
  p.setUUID("");
  p.setGold(5000);
  // Of all these calls only setDiamond counts here. It raises its event even for the value already
  // stored.
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(playerFileBytes());
  // The counter stands still as well, so it tells how many saves were really asked for.
  EXPECT_EQ(p.saveVersion(), 0);

  p.setDiamond(3);  // the first change: save_version 1
  EXPECT_EQ(fileVersion(), 1);
  // From now on every setter call rewrites the file, changed or not.
  p.setDiamond(3);
  // One event for each setDiamond call so far: 0, 3 and 3 again.
  EXPECT_EQ(raised, 3);
  EXPECT_EQ(fileVersion(), 2);
  // Neither call changes anything, yet each one saves, which takes the counter from 2 to 4.
  p.setClearLevel(0);
  p.setClearLevel(0);
  EXPECT_EQ(fileVersion(), 4);
}

TEST_F(Store, OneWayFlags) {
  using P = PlayerInfo;
  // A flag starts at from and can be turned over once. isFirstTime is the one that starts true and
  // goes to false.
  struct Flag {
    const char* name;
    void (P::*set)(bool);
    bool (P::*get)() const;
    bool from;
  };
  const Flag flags[] = {
      {"isAgreeInfo", &P::setIsAgreeInfo, &P::isAgreeInfo, false},
      {"isFirstTime", &P::setIsFirstTime, &P::isFirstTime, true},
      {"achi_star_600", &P::setAchi_star_600, &P::achi_star_600, false},
      {"achi_star_900", &P::setAchi_star_900, &P::achi_star_900, false},
      {"achi_star_1200", &P::setAchi_star_1200, &P::achi_star_1200, false},
      {"achi_chip_100m", &P::setAchi_chip_100m, &P::achi_chip_100m, false},
      {"achi_chip_5b", &P::setAchi_chip_5b, &P::achi_chip_5b, false},
      {"achi_win_500", &P::setAchi_win_500, &P::achi_win_500, false},
      {"achi_lose_100", &P::setAchi_lose_100, &P::achi_lose_100, false},
      {"achi_strike_1000", &P::setAchi_strike_1000, &P::achi_strike_1000, false},
      {"achi_spare_1000", &P::setAchi_spare_1000, &P::achi_spare_1000, false},
      {"achi_perfect_1000", &P::setAchi_perfect_1000, &P::achi_perfect_1000, false},
  };
  touch();
  for (const Flag& f : flags) {
    SCOPED_TRACE(f.name);
    const int version = p.saveVersion();
    // Through a local reference: g++ 12 with the undefined-behaviour sanitizer miscompiles
    // member-pointer calls on a fixture's reference member.
    PlayerInfo& store = p;
    auto get = [&] { return (store.*f.get)(); };
    auto set = [&](bool v) { (store.*f.set)(v); };
    EXPECT_EQ(get(), f.from);
    set(f.from);
    EXPECT_EQ(get(), f.from);
    set(!f.from);
    EXPECT_EQ(get(), !f.from);
    set(f.from);
    EXPECT_EQ(get(), !f.from) << "never turned back";
    // Three set calls give three saves, although only the middle one changed the flag.
    EXPECT_EQ(p.saveVersion(), version + 3);
  }
}

TEST_F(Store, CurrencyEventsCarryTheNewAmountBeforeTheSave) {
  touch();
  std::vector<std::pair<int64_t, int>> seen;  // amount, file version when raised
  // Reading the file inside the callback is what shows the order: it must still hold the version
  // from before this call.
  p.diamondDelegate.subscribe([&](int d) { seen.push_back({d, fileVersion()}); });
  p.goldDelegate.subscribe([&](int64_t g) {
    EXPECT_EQ(p.Gold(), g) << "raised after the value is stored";
    seen.push_back({g, fileVersion()});
  });
  // The version left by touch(). The first event sees v, its save makes v + 1, the second sees
  // that, and the third sees v + 2. The same gold set again still raises an event and saves.
  const int v = fileVersion();
  p.setDiamond(-5);  // any value, also below zero
  p.setGold(6'000'000'000);
  p.setGold(6'000'000'000);
  EXPECT_EQ(seen, (std::vector<std::pair<int64_t, int>>{{-5, v}, {6'000'000'000, v + 1}, {6'000'000'000, v + 2}}));
  EXPECT_EQ(fileVersion(), v + 3);
}

TEST_F(Store, EquippingABallRaisesOnlyOnAChange) {
  std::vector<int> balls;
  p.ballDelegate.subscribe([&](int b) { balls.push_back(b); });
  // Ball 0 is already equipped, so there is neither an event nor, in an unchanged store, a save.
  p.setEquipBall(0);
  EXPECT_FALSE(playerFileBytes());
  p.setEquipBall(3);
  p.setEquipBall(3);
  EXPECT_EQ(balls, std::vector<int>{3});
  // The second call raises no event but saves again, as the store is changed by then. Events and
  // saves follow different rules here.
  EXPECT_EQ(fileVersion(), 2);
}

TEST_F(Store, OwnedBalls) {
  EXPECT_TRUE(p.isOwnedBall(0)) << "ball 0 is owned whatever its flag says";
  // The text shows the stored flags, so ball 0 is a 0 here even though isOwnedBall(0) answers
  // true.
  EXPECT_EQ(p.getOwnedBallSaveData(), "0|0|0|0|0|0|0|0|0|0");
  for (int bad : {-1, 10, 1000}) {
    p.setOwnedBall(bad);
    EXPECT_FALSE(p.isOwnedBall(bad));
  }
  EXPECT_FALSE(playerFileBytes()) << "an index outside 0..9 changes nothing and saves nothing";
  p.setOwnedBall(9);
  p.setOwnedBall(9);
  EXPECT_TRUE(p.isOwnedBall(9));
  EXPECT_FALSE(p.isOwnedBall(8));
  // Setting a ball that is already owned saves a second time.
  EXPECT_EQ(fileVersion(), 2);
  EXPECT_EQ(playerFileJson()["owned_ball"], "0|0|0|0|0|0|0|0|0|1");
}

TEST_F(Store, StagesOutsideTheLadderAreIgnoredWithoutASave) {
  // With the store already changed, any save would move the counter, so an unchanged counter shows
  // that these calls returned before saving.
  touch();
  const int version = p.saveVersion();
  // The stages run from 1 to 1000; these are the neighbours on both sides and a negative one.
  for (int stage : {0, -1, 1001}) {
    p.setClearGrade(stage, 3);
    EXPECT_FALSE(p.setBestScore(stage, 100));
    EXPECT_EQ(p.getClearGrade(stage), 0);
    EXPECT_EQ(p.getBestScore(stage), 0);
  }
  EXPECT_EQ(p.saveVersion(), version);
  // No rejected grade has landed in the slot of another stage, which the four getters above would
  // not notice.
  EXPECT_EQ(p.totalStar(), 0);
}

TEST_F(Store, BestScoreReportsANewRecord) {
  EXPECT_TRUE(p.setBestScore(5, 120));
  // A record must be above the stored score. A lower score and the same one again both report
  // false and leave 120 in place.
  EXPECT_FALSE(p.setBestScore(5, 100));
  EXPECT_FALSE(p.setBestScore(5, 120));
  EXPECT_EQ(p.getBestScore(5), 120);
  EXPECT_TRUE(p.setBestScore(6, 80));
  EXPECT_TRUE(p.setBestScore(6, 100));
  EXPECT_EQ(p.getBestScore(6), 100);
}

TEST_F(Store, TotalStarCountsAPerfectGradeAsThree) {
  p.setClearGrade(1, 2);
  p.setClearGrade(2, 4);
  p.setClearGrade(3, 1);
  // 2 + 3 + 1, as grade 4 adds three stars and not four.
  EXPECT_EQ(p.totalStar(), 6);
  // The three grades above have moved the counter to 3. A document with a lower save_version would
  // be refused, so this one carries 100.
  ASSERT_TRUE(p.jsonParse(R"({"save_version":100,"clear_grade":")" + joined("4", 1000) + R"("})"));
  EXPECT_EQ(p.totalStar(), 3000);
}

TEST_F(Store, TotalPlayIsWinsLossesAndDraws) {
  p.setWin(4);
  p.setLose(2);
  p.setDraw(1);
  EXPECT_EQ(p.totalPlay(), 7);
}

TEST_F(Store, FirstIngameReadsTrueOnce) {
  // Needs no touch(): this read is itself a change, the first of the run. The later reads change
  // nothing and do not save, unlike repeated setter calls.
  EXPECT_TRUE(p.isFirstIngame());
  EXPECT_EQ(fileVersion(), 1) << "the first read saves";
  EXPECT_EQ(playerFileJson()["first_ingame"], false);
  EXPECT_FALSE(p.isFirstIngame());
  EXPECT_FALSE(p.isFirstIngame());
  EXPECT_EQ(fileVersion(), 1);
}

TEST_F(Store, UuidShowsItsLastTwelveCharacters) {
  p.setUUID("ABCDEFGHIJKL");  // 12: as it is
  EXPECT_EQ(p.UUID(), "ABCDEFGHIJKL");
  p.setUUID("ABCDEFGHIJKLM");  // 13: the last 12
  EXPECT_EQ(p.UUID(), "BCDEFGHIJKLM");
  EXPECT_EQ(playerFileJson()["uuid"], "BCDEFGHIJKLM");
  // The literal is split because the digits after \xA9 would otherwise be taken into the escape.
  // It holds 13 characters in 14 bytes, so the two-byte letter is the one dropped.
  p.setUUID("\xC3\xA9" "0123456789AB");  // a two-byte letter is one character, never cut
  EXPECT_EQ(p.UUID(), "0123456789AB");
  // Again 13 characters: the x goes, and the 12 left take 13 bytes. Keeping the last 12 bytes
  // would cut the letter in half.
  p.setUUID("x\xC3\xA9" "0123456789A");
  EXPECT_EQ(p.UUID(), "\xC3\xA9" "0123456789A");
}

TEST_F(Store, SoundSettingMutesTheSoundPlayerAndTellsListeners) {
  std::vector<bool> told;
  p.soundDelegate.subscribe([&](bool on) { told.push_back(on); });
  p.setIsSound(false);
  EXPECT_FALSE(p.IsSound());
  EXPECT_TRUE(bowl::SoundManager::Instance().audioSource()->mute());
  p.setIsSound(false);
  p.setIsSound(true);
  EXPECT_FALSE(bowl::SoundManager::Instance().audioSource()->mute());
  // The repeated false is reported too: listeners hear of every call and not only of a switch.
  EXPECT_EQ(told, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(fileVersion(), 3) << "every call is a change";
}

TEST_F(Store, Cooldowns) {
  const auto t = *eng::DateTime::make(2025, 6, 30, 18, 0, 0);
  // The neighbours of the valid range 0..5. They are ignored without a save and read as the
  // earliest date, the same answer as for a cool-down that was never set.
  for (int bad : {-1, 6}) {
    p.setInappCooldown(bad, t);
    EXPECT_EQ(p.getInappCooldown(bad), eng::DateTime::min());
  }
  EXPECT_FALSE(playerFileBytes());
  EXPECT_EQ(p.getInappCooldown(3), eng::DateTime::min());
  p.setInappCooldown(3, t);
  p.setInappCooldown(3, t);  // every call is a change
  EXPECT_EQ(p.getInappCooldown(3), t);
  EXPECT_EQ(fileVersion(), 2);
  EXPECT_EQ(playerFileJson()["inapp_cooldown_30000"], "2025-06-30 18:00:00");
}

TEST_F(Store, LevelIsOfThisRunOnly) {
  p.setLevel(42);
  EXPECT_EQ(p.level(), 42);
  EXPECT_FALSE(playerFileBytes());
  // Only there to get a file written, since setLevel() by itself saves nothing.
  p.setDiamond(1);
  EXPECT_FALSE(playerFileJson().contains("level"));
}

TEST_F(Store, ADocumentBelowTheSaveCounterIsIgnored) {
  p.setDiamond(1);
  p.setDiamond(2);
  ASSERT_EQ(p.saveVersion(), 2);
  // The counter stands at 2, so 1 is refused and changes nothing. The same number is accepted,
  // which lets a store read back the file it has just saved.
  EXPECT_FALSE(p.jsonParse(R"({"save_version":1,"diamond":50})"));
  EXPECT_EQ(p.Diamond(), 2);
  EXPECT_TRUE(p.jsonParse(R"({"save_version":2,"diamond":50})"));
  EXPECT_EQ(p.Diamond(), 50);
  EXPECT_FALSE(p.jsonParse(""));
}

// ---- the singleton ----------------------------------------------------------------------------

TEST_F(Store, OneStorePerEngineThatOutlivesSceneLoads) {
  EXPECT_EQ(&PlayerInfo::Instance(), &p);
  eng::GameObject& go = p.gameObject();
  EXPECT_EQ(go.name(), "PlayerInfo");
  // Living in the persistent scene is what keeps the store, and any reference to it, valid across
  // the scene load below.
  EXPECT_EQ(go.scene(), &h.engine().persistentScene());
  ASSERT_TRUE(h.engine().loadSceneNow("CoreNextScene"));
  EXPECT_EQ(&PlayerInfo::Instance(), &p);
}

TEST(StoreLifetime, AFreshEngineStartsWithAFreshStore) {
  {
    test::Harness first;
    PlayerInfo::Instance().setDiamond(50);
    PlayerInfo::Instance().setLevel(9);
    // Changes the sound player directly, without the store, to see that the mute does not reach
    // the next engine either.
    bowl::SoundManager::SetMute(true);
  }
  // Made only after the first harness has been destroyed at the end of the block, so the two
  // engines never overlap here.
  test::Harness second;
  PlayerInfo& p = PlayerInfo::Instance();
  EXPECT_EQ(p.Diamond(), 0);
  // The level is never saved, so a value of 9 here could only have come from the old store object.
  EXPECT_EQ(p.level(), 0);
  EXPECT_EQ(p.saveVersion(), 0);
  EXPECT_EQ(&p.engine(), &second.engine());
  bowl::SoundManager& sound = bowl::SoundManager::Instance();
  EXPECT_EQ(&sound.engine(), &second.engine());
  EXPECT_FALSE(sound.audioSource()->mute());
}

}  // namespace
