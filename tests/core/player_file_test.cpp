// The player file byte for byte, what a load accepts and what it refuses, and writes that fail or
// are cut at any step.
#include "core/checksum_container.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "engine/platform/file_system.h"
#include "tests/core/player_file_support.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

using namespace coretest;
using bowl::Def;
using bowl::PlayerInfo;
using bowl::PlayerProgress;

namespace {

// The file's document as the key table lists it, rendered by hand: 49 keys in their order, then
// "bonus_reward_level".
struct Expected {
  // The defaults describe the file after exactly one save of a fresh store, so the counter is 1,
  // not 0. A test that saves more often has to set this field.
  int saveVersion = 1;
  bool agree = false, sound = true;
  int diamond = 0;
  int64_t gold = 5000;
  int equipBall = 0;
  // One digit for each ball 0 to 9. Ball 0 is written as 0 although the store counts it as owned;
  // its digit turns to 1 only after a load.
  std::string owned = "0|0|0|0|0|0|0|0|0|0";
  std::string uuid;
  bool firstTime = true;
  int reviewPlay = 0, reviewVisible = 2, attendance = 0;
  int sizeUp = 2, bonusPin = 2, noGutter = 2, twin = 2, ghost = 2;
  int clearLevel = 0, clearBonusLevel = 0;
  // One entry for each of the 1000 stages, so stage n is entry n counted from 1.
  std::string grades = joined("0", 1000), best = joined("0", 1000);
  int win = 0, draw = 0, lose = 0;
  int multiTotal = 0, multiBest = 0, multiStrike = 0, multiSpare = 0, multiPerfect = 0;
  int stageStrike = 0, stageSpare = 0, stagePerfect = 0;
  bool achi[10] = {};
  bool firstIngame = true;
  // The text of eng::DateTime::min(), which is what the store answers for a cool-down that was
  // never set.
  std::string cooldown[6] = {"0001-01-01 00:00:00", "0001-01-01 00:00:00", "0001-01-01 00:00:00",
                             "0001-01-01 00:00:00", "0001-01-01 00:00:00", "0001-01-01 00:00:00"};
  int bonusRewardLevel = 0;

  // Put together as plain text, not through a JSON library, so that key order, spacing and number
  // form are all pinned. Values go in unescaped: a string with a quote or a backslash would not
  // give valid JSON here. Each piece ends in a comma and the last one closes the object.
  std::string text() const {
    auto b = [](bool v) { return v ? "true" : "false"; };
    // Doubled braces print one brace, and the arguments fill the placeholders by position. Moving
    // a key in the text means moving its argument too, or two values of the same type trade places
    // unnoticed.
    std::string s = fmt::format(
        R"({{"save_version":{},"agree_info":{},"sound":{},"diamond":{},"gold":{},"equip_ball":{},"owned_ball":"{}",)"
        R"("uuid":"{}","first_time":{},"review_game_play_count":{},"review_visible_count":{},"attendance_day":{},)"
        R"("item_sizeup":{},"item_bonusPin":{},"item_nogutter":{},"item_twinball":{},"item_ghostball":{},)"
        R"("clear_level":{},"clear_bonus_level":{},"clear_grade":"{}","best_score":"{}",)"
        R"("win":{},"draw":{},"lose":{},"multi_total_score":{},"multi_best_score":{},"multi_strike":{},)"
        R"("multi_spare":{},"multi_perfect":{},"stage_strike":{},"stage_spare":{},"stage_perfect":{},)",
        saveVersion, b(agree), b(sound), diamond, gold, equipBall, owned, uuid, b(firstTime), reviewPlay,
        reviewVisible, attendance, sizeUp, bonusPin, noGutter, twin, ghost, clearLevel, clearBonusLevel, grades, best,
        win, draw, lose, multiTotal, multiBest, multiStrike, multiSpare, multiPerfect, stageStrike, stageSpare,
        stagePerfect);
    // The position in this list is the index into achi: 0 is achi_star_600, 4 is achi_chip_5b and
    // 9 is achi_perfect_1000.
    const char* achiKeys[10] = {"achi_star_600",  "achi_star_900", "achi_star_1200",   "achi_chip_100m",
                                "achi_chip_5b",   "achi_win_500",  "achi_lose_100",    "achi_strike_1000",
                                "achi_spare_1000", "achi_perfect_1000"};
    for (int i = 0; i < 10; ++i) s += fmt::format(R"("{}":{},)", achiKeys[i], b(achi[i]));
    s += fmt::format(R"("first_ingame":{},)", b(firstIngame));
    // The file names a pack by this number while the store's cool-down calls take its position, so
    // index 3 is written as inapp_cooldown_30000.
    const char* packs[6] = {"3000", "5000", "10000", "30000", "50000", "100000"};
    for (int i = 0; i < 6; ++i) s += fmt::format(R"("inapp_cooldown_{}":"{}",)", packs[i], cooldown[i]);
    s += fmt::format(R"("bonus_reward_level":{}}})", bonusRewardLevel);
    return s;
  }
};

// The members are built in this order: the harness has to exist before Instance() is asked for the
// store of its engine. The disk is mounted only in SetUp, after p is bound, and a test that wants
// a file read calls load() itself.
class PlayerFile : public ::testing::Test {
 protected:
  void SetUp() override { disk.mount(); }
  test::Harness h;
  MemoryDisk disk;
  PlayerInfo& p = PlayerInfo::Instance();
};

TEST(PlayerFileOnDisk, FirstChangeWritesTheDefaultsByteForByte) {
  test::Harness h;  // the machine's own file system
  PlayerInfo& p = PlayerInfo::Instance();
  EXPECT_FALSE(playerFileBytes()) << "a fresh install writes nothing before a change";
  p.setIsSound(true);  // marks the store changed although the value is the default
  auto bytes = playerFileBytes();
  ASSERT_TRUE(bytes);
  // One change gives one save, so Expected fits with its save_version of 1 left as it is.
  EXPECT_EQ(*bytes, container(Expected{}.text()));
}

// Each setter call stands beside the same change to the expected document. Neighbouring numbers
// differ (items 11, 12, 13, 14, 0), so two swapped keys show up in the bytes.
TEST_F(PlayerFile, ProgressedStoreIsWrittenByteForByte) {
  Expected e;
  p.setIsAgreeInfo(true), e.agree = true;
  p.setDiamond(1234), e.diamond = 1234;
  p.setGold(5'000'000'000), e.gold = 5'000'000'000;  // beyond 32 bits
  // Positions count from 0, so balls 3 and 9 are the fourth and the last digit. Ball 0 keeps its
  // 0, as no call sets it.
  p.setOwnedBall(3), p.setOwnedBall(9), e.owned = "0|0|0|1|0|0|0|0|0|1";
  p.setEquipBall(3), e.equipBall = 3;
  // Sixteen characters go in and the last twelve are kept, which drops the leading 0123.
  p.setUUID("0123456789ABCDEF"), e.uuid = "456789ABCDEF";
  p.setIsFirstTime(false), e.firstTime = false;
  p.setReviewGamePlayCount(7), e.reviewPlay = 7;
  // This counter only goes down, from its default of 2, so a larger number would be ignored and
  // the bytes would not match.
  p.setReviewVisibleCount(1), e.reviewVisible = 1;
  p.setAttendanceDay(738'940), e.attendance = 738'940;
  p.setItem_SizeUp(11), e.sizeUp = 11;
  p.setItem_BonusPin(12), e.bonusPin = 12;
  p.setItem_NoGutter(13), e.noGutter = 13;
  p.setItem_TwinBall(14), e.twin = 14;
  p.setItem_GhostBall(0), e.ghost = 0;
  p.setClearLevel(1000), e.clearLevel = 1000;
  p.setClearBonusLevel(40), e.clearBonusLevel = 40;
  std::string grades, best;
  for (int stage = 1; stage <= 1000; ++stage) {
    // Every seventh stage and both ends (each call is a whole save).
    bool played = stage % 7 == 0 || stage <= 2 || stage == 1000;
    // Grades run through 0 to 4 and scores grow with the stage: stage 7 gets grade 2 and score 21,
    // stage 1000 gets grade 0 and score 3000.
    if (played) p.setClearGrade(stage, stage % 5), p.setBestScore(stage, stage * 3);
    // The separator goes before every entry but the first, so 1000 entries have 999 bars and none
    // at the end. Stages that were not played are written as 0.
    grades += fmt::format("{}{}", stage > 1 ? "|" : "", played ? stage % 5 : 0);
    best += fmt::format("{}{}", stage > 1 ? "|" : "", played ? stage * 3 : 0);
  }
  e.grades = grades, e.best = best;
  p.setWin(5), p.setDraw(6), p.setLose(7), e.win = 5, e.draw = 6, e.lose = 7;
  p.setMultiTotalScore(900), p.setMultiBestScore(250), p.setMultiStrikeCount(31), p.setMultiSpareCount(32),
      p.setMultiPerfectCount(2);
  e.multiTotal = 900, e.multiBest = 250, e.multiStrike = 31, e.multiSpare = 32, e.multiPerfect = 2;
  p.setStageStrikeCount(41), p.setStageSpareCount(42), p.setStagePerfectCount(3);
  e.stageStrike = 41, e.stageSpare = 42, e.stagePerfect = 3;
  p.setAchi_star_600(true), p.setAchi_chip_5b(true), p.setAchi_perfect_1000(true);
  e.achi[0] = e.achi[4] = e.achi[9] = true;
  // The read itself changes the store: it answers true once and leaves the flag false, which is
  // why the file is expected to say false.
  EXPECT_TRUE(p.isFirstIngame());
  e.firstIngame = false;
  p.setInappCooldown(0, *eng::DateTime::make(2024, 2, 29, 23, 59, 58));
  // The last argument is milliseconds. The fraction is written only when there is one: .250 here,
  // nothing for the date above.
  p.setInappCooldown(5, *eng::DateTime::make(9999, 12, 31, 0, 0, 1, 250));
  e.cooldown[0] = "2024-02-29 23:59:58", e.cooldown[5] = "9999-12-31 00:00:01.250";
  p.setBonusRewardLevel(10), e.bonusRewardLevel = 10;
  p.setIsSound(false), e.sound = false;

  // Taken from the store because the count depends on the number of setter calls above, the loop
  // included. This test therefore does not check the counter itself; the five-change test below
  // does, with a fixed number.
  e.saveVersion = p.saveVersion();
  auto bytes = playerFileBytes();
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, container(e.text()));
}

TEST_F(PlayerFile, ProgressSurvivesARestart) {
  p.setDiamond(70);
  p.setOwnedBall(4);
  p.setEquipBall(4);
  p.setClearLevel(12);
  p.setClearGrade(12, 4);
  p.setBestScore(999, 187);
  p.setBonusRewardLevel(5);
  p.setIsSound(false);
  p.setInappCooldown(2, *eng::DateTime::make(2031, 7, 4, 8, 9, 10, 11));
  // This read turns the flag off and saves, so it has to come before the file bytes are taken.
  // Line by line, the later run can then see false.
  EXPECT_TRUE(p.isFirstIngame());
  auto file = playerFileBytes();
  ASSERT_TRUE(file);

  // The second harness is made while the first is still alive. Instance() now answers with the
  // store of the newer engine, and p stays readable, so the two counters can be compared at the
  // end.
  test::Harness next;  // the next run of the app
  MemoryDisk nextDisk;
  nextDisk.mount();
  putPlayerFile(*file);
  PlayerInfo& q = PlayerInfo::Instance();
  // Without two separate stores, the checks below would only read back what was set in memory.
  ASSERT_NE(&q, &p);
  q.load();
  EXPECT_EQ(q.Diamond(), 70);
  EXPECT_TRUE(q.isOwnedBall(4));
  EXPECT_EQ(q.equipBall(), 4);
  EXPECT_EQ(q.clearLevel(), 12);
  EXPECT_EQ(q.getClearGrade(12), 4);
  EXPECT_EQ(q.getBestScore(999), 187);
  EXPECT_EQ(q.bonusRewardLevel(), 5) << "the one-time stage rewards stay paid";
  EXPECT_FALSE(q.IsSound());
  EXPECT_TRUE(bowl::SoundManager::Instance().audioSource()->mute());
  EXPECT_EQ(q.getInappCooldown(2), *eng::DateTime::make(2031, 7, 4, 8, 9, 10, 11));
  // Only pack 2 was given a date; its neighbour must not have picked it up.
  EXPECT_EQ(q.getInappCooldown(1), eng::DateTime::min());
  EXPECT_EQ(q.saveVersion(), p.saveVersion());
  EXPECT_FALSE(q.isFirstIngame()) << "also in later runs";
  EXPECT_TRUE(q.isOwnedBall(0));
}

TEST_F(PlayerFile, LoadAppliesTheDocumentAndItsRules) {
  std::string doc = R"({"save_version":9,"sound":false,"diamond":15,"gold":3000000000,"equip_ball":1,)"
                    R"("owned_ball":"1|1|2","uuid":"ignored-by-the-reader","clear_grade":"3|4",)"
                    R"("best_score":"100|200|300","first_ingame":false,"bonus_reward_level":5})";
  putPlayerDocument(doc);
  std::vector<int> diamonds;
  std::vector<int64_t> golds;
  // Subscribed before the load, because load() itself raises both events, once each and with the
  // loaded amount.
  p.diamondDelegate.subscribe([&](int d) { diamonds.push_back(d); });
  p.goldDelegate.subscribe([&](int64_t g) { golds.push_back(g); });
  p.load();
  EXPECT_EQ(p.saveVersion(), 9);
  EXPECT_FALSE(p.IsSound());
  EXPECT_TRUE(bowl::SoundManager::Instance().audioSource()->mute());
  EXPECT_EQ(p.Gold(), 3'000'000'000);
  EXPECT_EQ(diamonds, std::vector<int>{15});
  EXPECT_EQ(golds, std::vector<int64_t>{3'000'000'000});
  // "1|1|2": balls 0 and 1 owned, 2 is not a 1, the rest are missing.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p.isOwnedBall(i), i < 2) << i;
  EXPECT_EQ(p.getOwnedBallSaveData(), "1|1|0|0|0|0|0|0|0|0") << "a load marks ball 0 owned";
  EXPECT_EQ(p.getClearGrade(1), 3);
  EXPECT_EQ(p.getClearGrade(2), 4);
  // The list has two entries, so stage 3 has none and reads as 0. A short list is accepted and not
  // treated as damage.
  EXPECT_EQ(p.getClearGrade(3), 0);
  EXPECT_EQ(p.getBestScore(3), 300);
  EXPECT_EQ(p.UUID(), "") << "the id is not read from the file";
  EXPECT_EQ(p.bonusRewardLevel(), 5);
  // Absent keys take their defaults.
  EXPECT_EQ(p.Item_GhostBall(), 2);
  EXPECT_EQ(p.reviewVisibleCount(), 2);
  EXPECT_TRUE(p.isFirstTime());
  EXPECT_FALSE(p.isFirstIngame());
  // A load is not a change: nothing is written until one comes.
  EXPECT_EQ(fileVersion(), 9);
  p.setDiamond(16);
  EXPECT_EQ(fileVersion(), 10);
}

TEST_F(PlayerFile, OlderFilesWithoutTheRewardLevelReadItAsZero) {
  putPlayerDocument(R"({"save_version":3,"diamond":4})");
  p.load();
  EXPECT_EQ(p.Diamond(), 4);
  EXPECT_EQ(p.bonusRewardLevel(), 0);
  // Raising the level from 0 is a change, so it writes a complete file, now with the key that the
  // old one lacked.
  p.setBonusRewardLevel(10);
  EXPECT_EQ(playerFileJson()["bonus_reward_level"], 10);
}

// Values that later serve as indices or counts are brought into range at load, each on its own.
TEST_F(PlayerFile, OutOfRangeValuesFallBackOneByOne) {
  putPlayerDocument(R"({"diamond":5,"equip_ball":12,"clear_level":5000,"clear_bonus_level":-3,)"
                    R"("item_sizeup":-4,"item_twinball":7,"clear_grade":"9|-1|2","bonus_reward_level":1001})");
  p.load();
  EXPECT_EQ(p.Diamond(), 5);
  // The fallback differs by key. A ball index outside 0..9 becomes 0, not the nearest end 9, while
  // clear_level 5000 becomes its upper end, 1000.
  EXPECT_EQ(p.equipBall(), 0);
  EXPECT_EQ(p.clearLevel(), 1000);
  EXPECT_EQ(p.clearBonusLevel(), 0);
  EXPECT_EQ(p.Item_SizeUp(), 0);
  // In range, so it is kept although item_sizeup beside it had to be corrected to 0.
  EXPECT_EQ(p.Item_TwinBall(), 7);
  // Grades are limited to 0..4 entry by entry: 9 becomes 4, -1 becomes 0 and 2 stays.
  EXPECT_EQ(p.getClearGrade(1), 4);
  EXPECT_EQ(p.getClearGrade(2), 0);
  EXPECT_EQ(p.getClearGrade(3), 2);
  EXPECT_EQ(p.bonusRewardLevel(), 1000);
  EXPECT_TRUE(h.log().contains("'equip_ball' 12 is outside 0..9; using 0"));
  EXPECT_TRUE(h.log().contains("'clear_level' 5000 is outside 0..1000; using 1000"));
  // Correcting single values does not make the file damaged, so it is not moved aside.
  EXPECT_FALSE(files().exists(bowl::ChecksumContainer::asideName(Def::SAVE_DATA)));
}

TEST_F(PlayerFile, AnUnreadableDateLosesOnlyThatCooldown) {
  // The first date is in another notation and the third names a day that does not exist, as
  // February 2024 ends on the 29th. Both are texts, so only their own cool-down is lost; a
  // cool-down that is not a text at all refuses the whole file, as a row of refusedFiles() shows.
  putPlayerDocument(R"({"diamond":8,"inapp_cooldown_3000":"3/1/2024 1:05:09 PM",)"
                    R"("inapp_cooldown_5000":"2024-03-01 13:05:09","inapp_cooldown_10000":"2024-02-30 00:00:00"})");
  p.load();
  EXPECT_EQ(p.Diamond(), 8);
  EXPECT_EQ(p.getInappCooldown(0), eng::DateTime::min());
  EXPECT_EQ(p.getInappCooldown(1), *eng::DateTime::make(2024, 3, 1, 13, 5, 9));
  EXPECT_EQ(p.getInappCooldown(2), eng::DateTime::min());
  EXPECT_TRUE(h.log().contains("'inapp_cooldown_3000' '3/1/2024 1:05:09 PM' is not a date"));
}

// ---- refused files --------------------------------------------------------------------------

struct Refused {
  const char* name;
  // A function, so the bytes are built when the row's test runs and not when the table is made.
  std::function<std::vector<uint8_t>()> bytes;
  const char* why;  // a piece of the log line
};

// GoogleTest finds this by argument type when it prints a parameter. Without it a row would be
// shown as a dump of its raw bytes.
void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

// Its counter of 4 is above the store's 3 in the test below, so a row made from it is refused for
// its container and not for its age. The sound flag, the 999 diamonds and the gold of 1 all differ
// from the store, so each would show if it were applied.
const std::string kGood = R"({"save_version":4,"sound":true,"diamond":999,"gold":1})";

std::vector<Refused> refusedFiles() {
  // The inner lambda keeps its own copy of the text, since the parameter is gone once doc() has
  // returned. The container around it has a correct length and sum, so these rows fail on the
  // document alone.
  auto doc = [](std::string text) { return [text] { return container(text); }; };
  // The rows go from the outside in: sum and length, then JSON, then the type of single keys, and
  // last the counter. The type rows with a save_version carry 4, which passes the counter check
  // against 3. In the row with the late key, diamond 5 comes before the wrong one and must still
  // not be applied, so everything is checked before anything is stored. List entries are counted
  // from 1 in the log, so the x in 1|x|2 is entry 2.
  return {
      {"bad sum", [] { return container(kGood, std::nullopt, 12345); }, "does not match"},
      {"empty file", [] { return std::vector<uint8_t>{}; }, "too short"},
      {"short length field", [] { return std::vector<uint8_t>{5, 0}; }, "too short"},
      {"cut before the sum", [] { auto b = container(kGood); b.resize(b.size() - 3); return b; }, "does not fit"},
      {"cut in the text", [] { auto b = container(kGood); b.resize(20); return b; }, "does not fit"},
      {"huge length", [] { return container(kGood, 0x7FFFFFFF); }, "length 2147483647 does not fit"},
      {"negative length", [] { return container(kGood, -1); }, "negative length"},
      {"empty document", doc(""), "empty"},
      {"not JSON", doc("{\"diamond\":"), "not JSON"},
      {"not UTF-8", doc("{\"uuid\":\"\xC3\x28\"}"), "not JSON"},
      {"an array", doc("[1,2]"), "expected a JSON object"},
      {"diamond as text", doc(R"({"save_version":4,"sound":true,"diamond":"10"})"), "'diamond'"},
      {"diamond beyond 32 bits", doc(R"({"save_version":4,"diamond":3000000000})"), "'diamond'"},
      {"diamond as a fraction", doc(R"({"save_version":4,"diamond":1.5})"), "'diamond'"},
      {"gold as a flag", doc(R"({"save_version":4,"gold":true})"), "'gold'"},
      {"sound as a number", doc(R"({"save_version":4,"sound":0})"), "'sound'"},
      {"owned balls as a number", doc(R"({"save_version":4,"owned_ball":1})"), "'owned_ball'"},
      {"grade entry not a number", doc(R"({"save_version":4,"clear_grade":"1|x|2"})"), "'clear_grade': entry 2"},
      {"empty score entry", doc(R"({"save_version":4,"best_score":"1||2"})"), "'best_score': entry 2"},
      {"late key of another type", doc(R"({"save_version":4,"sound":true,"diamond":5,"first_ingame":"no"})"),
       "'first_ingame'"},
      {"cool-down as a number", doc(R"({"save_version":4,"inapp_cooldown_50000":20240101})"),
       "'inapp_cooldown_50000'"},
      {"save_version as text", doc(R"({"save_version":"4"})"), "'save_version'"},
      {"lower save_version", doc(R"({"save_version":2,"diamond":5})"), "save_version 2 is below the store's 3"},
  };
}

class RefusedPlayerFile : public ::testing::TestWithParam<Refused> {};

// A refused file changes nothing (no field, no mute, no event), is logged, and is kept aside so
// that the next save cannot destroy it.
TEST_P(RefusedPlayerFile, ChangesNothingAndIsKeptAside) {
  test::Harness h;
  MemoryDisk disk;
  disk.mount();
  PlayerInfo& p = PlayerInfo::Instance();
  // Some progress of this run first: sound off, 77 diamonds, save counter 3.
  ASSERT_TRUE(p.jsonParse(R"({"save_version":3,"sound":false,"diamond":77,"equip_ball":2})"));
  // Makes sure the sound is really off first. Otherwise the later check for an unchanged mute
  // could pass without showing anything.
  ASSERT_TRUE(bowl::SoundManager::Instance().audioSource()->mute());
  const std::string before = p.getOwnedBallSaveData() + p.getClearGradeSaveData();
  // Counted from here, after the starting progress is in, so that only events raised by load()
  // would show.
  int events = 0;
  p.diamondDelegate.subscribe([&](int) { ++events; });
  p.goldDelegate.subscribe([&](int64_t) { ++events; });

  const auto bad = GetParam().bytes();
  putPlayerFile(bad);
  p.load();

  EXPECT_EQ(p.saveVersion(), 3);
  EXPECT_EQ(p.Diamond(), 77);
  // The starting document had no gold key, so this is the default of 5000.
  EXPECT_EQ(p.Gold(), 5000);
  EXPECT_EQ(p.equipBall(), 2);
  EXPECT_FALSE(p.IsSound());
  EXPECT_TRUE(bowl::SoundManager::Instance().audioSource()->mute());
  EXPECT_EQ(p.getOwnedBallSaveData() + p.getClearGradeSaveData(), before);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(h.log().contains("player file is damaged")) << GetParam().name;
  EXPECT_TRUE(h.log().contains(GetParam().why)) << GetParam().name;

  const std::string aside = bowl::ChecksumContainer::asideName(Def::SAVE_DATA);
  EXPECT_EQ(files().read(aside), bad);
  // The file is moved and not copied: its bytes are found under the aside name and the usual name
  // is free for the next save.
  EXPECT_FALSE(files().exists(Def::SAVE_DATA));
  // The next change writes a new file beside the kept one.
  p.setDiamond(78);
  // The refused file did not touch the counter, so the save goes from 3 to 4 whatever save_version
  // the bad file carried.
  EXPECT_EQ(fileVersion(), 4);
  EXPECT_EQ(files().read(aside), bad);
}

// A row's name as a test name.
template <class Row> std::string caseName(const ::testing::TestParamInfo<Row>& info) {
  // GoogleTest takes letters, digits and underscores in these names, so "bad sum" becomes bad_sum.
  // Names must stay unique after that: two rows differing only in punctuation would clash. The
  // cast below is needed because isalnum is undefined for a negative char.
  std::string n = info.param.name;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedPlayerFile, ::testing::ValuesIn(refusedFiles()), caseName<Refused>);

// ---- files that are too big, unreadable, or cannot be kept aside ------------------------------

// What a row leaves at "/data/player.dat" and around it; the player file found there (when it is
// a file) is compared afterwards.
struct Hardening {
  const char* name;
  // Runs after the disk is mounted and before the store is fetched. It can place files on the
  // disk, set faults, or both.
  std::function<void(MemoryDisk&)> setUp;
  const char* log;                 // a piece of the log line
  const char* keptAs = nullptr;    // where the file goes; none: it stays and this run saves nothing
  bool error = true;               // logged as an error (else a warning)
};

void PrintTo(const Hardening& r, std::ostream* os) { *os << r.name; }

// The path as the memory disk knows it, for steps that go past the engine's file service.
const char* kFile = "/data/player.dat";

// Fills the aside names from generation 0 up, which is player.dat.bad itself. Each file has its
// own text, so one that gets replaced or swapped shows in the comparison. With two taken, the next
// free name is player.dat.bad.2.
void putAside(MemoryDisk& d, int generations) {
  for (int g = 0; g < generations; ++g)
    d.disk->putFile("/data/" + bowl::ChecksumContainer::asideName("player.dat", g), fmt::format("earlier {}", g));
}

std::vector<Hardening> hardeningCases() {
  using eng::FsOp;
  // The rows come in two kinds. Where the file can be moved, keptAs names its new place, the log
  // has a warning and saving goes on. Where it can be neither read nor moved, keptAs is empty, the
  // log has an error and saving stops for the run. A new row has to set both fields to match.
  return {
      // A valid document padded past 1 MiB would load if it were read.
      {"over one MiB", [](MemoryDisk& d) { d.disk->putFile(kFile, container(kGood + std::string(1 << 20, ' '))); },
       "larger than 1048576 bytes and was not read", "player.dat.bad", false},
      {"bytes after the sum", [](MemoryDisk& d) { auto b = container(kGood); b.push_back(0); d.disk->putFile(kFile, b); },
       "1 bytes follow the sum", "player.dat.bad", false},
      {"a folder in its place", [](MemoryDisk& d) { d.disk->putFile("/data/player.dat/x", "x"); }, "cannot be read"},
      // Set by the fault layer: a test run as root reads a file whatever its mode.
      {"permission denied", [](MemoryDisk& d) {
         d.disk->putFile(kFile, container(kGood));
         d.faults->failOn(FsOp::ReadFile, 0, std::errc::permission_denied);
       }, "cannot be read (Permission denied)"},
      {"an I/O error", [](MemoryDisk& d) {
         d.disk->putFile(kFile, container(kGood));
         d.faults->failOn(FsOp::ReadFile, 0, std::errc::io_error);
       }, "cannot be read (Input/output error)"},
      {"damaged and cannot be moved", [](MemoryDisk& d) {
         // Four letters are no valid container, so the load refuses the file and tries to rename
         // it. The fault on the rename then leaves it where it is.
         d.disk->putFile(kFile, "junk");
         d.faults->failOn(FsOp::Rename, 0, std::errc::permission_denied);
       }, "could not be kept aside"},
      {"damaged beside earlier kept files", [](MemoryDisk& d) {
         putAside(d, 2);
         d.disk->putFile(kFile, "junk");
       }, "kept aside as '/player.dat.bad.2'", "player.dat.bad.2", false},
      {"damaged with every aside name taken", [](MemoryDisk& d) {
         // Takes every generation the container tries, from 0 to kAsideGenerations - 1, so there
         // is no free name left to move the file to.
         putAside(d, bowl::ChecksumContainer::kAsideGenerations);
         d.disk->putFile(kFile, "junk");
       }, "could not be kept aside"},
  };
}

class HardenedPlayerFile : public ::testing::TestWithParam<Hardening> {};

// A file that is not readable progress is never lost: it is kept aside, or it stays where it is
// and no save of the run writes over it. Files kept aside earlier are never replaced.
TEST_P(HardenedPlayerFile, NothingFoundIsLost) {
  const Hardening& c = GetParam();
  test::Harness h;
  MemoryDisk d;
  d.mount();
  c.setUp(d);
  // Reads the folder directly from the disk below the fault layer, so a fault that is still set
  // cannot disturb the comparison. A name whose read fails still appears, with empty bytes,
  // because all[n] creates the entry first.
  auto folder = [&] {
    std::map<std::string, std::vector<uint8_t>> all;
    std::vector<std::string> names;
    (void)d.disk->listFiles("/data", names);
    for (auto& n : names) (void)d.disk->readFile("/data/" + n, all[n]);
    return all;
  };
  const auto before = folder();
  std::error_code ec;
  // Needed for the row with a folder in the file's place, where comparing file contents alone
  // would not show that it had been replaced.
  const eng::FileKind kindBefore = d.disk->kind(kFile, ec);

  PlayerInfo& p = PlayerInfo::Instance();
  p.load();
  // Lifted before the next change. From here on a save that does not happen is the store's own
  // decision and not the fault's doing.
  d.faults->clearFaults();
  EXPECT_EQ(p.Diamond(), PlayerProgress()._diamond) << "the defaults";
  auto line = std::find_if(h.log().lines().begin(), h.log().lines().end(),
                           [&](const auto& l) { return l.text.find(c.log) != std::string::npos; });
  ASSERT_NE(line, h.log().lines().end()) << "no line with: " << c.log;
  EXPECT_EQ(line->level, c.error ? eng::LogLevel::Error : eng::LogLevel::Warning) << line->text;

  p.setDiamond(55);
  // Saves are written in the background, and folder() reads past the service, so the write has to
  // be finished first.
  files().flush();
  auto after = folder();
  if (!c.keptAs) {
    EXPECT_TRUE(p.savesBlocked());
    EXPECT_EQ(after, before) << "the run wrote over what it found";
    EXPECT_EQ(d.disk->kind(kFile, ec), kindBefore);
  } else {
    EXPECT_FALSE(p.savesBlocked());
    // A missing name would give an empty vector here, which differs from the original bytes, so a
    // file that was not kept fails the check too.
    EXPECT_EQ(after[c.keptAs], before.at("player.dat"));
    for (auto& [name, bytes] : before) {
      if (name != "player.dat") {
        EXPECT_EQ(after[name], bytes) << name << " was replaced";
      }
    }
    EXPECT_EQ(playerFileJson()["diamond"], 55) << "the run saves beside the kept file";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HardenedPlayerFile, ::testing::ValuesIn(hardeningCases()), caseName<Hardening>);

// ---- failed and cut writes --------------------------------------------------------------------


TEST(PlayerFileWrites, AFailedWriteKeepsTheOldFileAndTheNextChangeRetries) {
  test::Harness h;
  MemoryDisk d;
  d.mount();
  PlayerInfo& p = PlayerInfo::Instance();
  p.setDiamond(100);
  ASSERT_EQ(playerFileJson()["diamond"], 100);

  // The three points at which a save can fail: while writing the bytes, while syncing them, and
  // while renaming the result into place. After each of them the old file has to be intact.
  for (auto [op, error] : {std::pair{eng::FsOp::Write, std::errc::no_space_on_device},
                           std::pair{eng::FsOp::Sync, std::errc::io_error},
                           std::pair{eng::FsOp::Rename, std::errc::permission_denied}}) {
    SCOPED_TRACE(eng::fsOpName(op));
    files().flush();  // the fault is for the next write, not one still running
    // The same message is expected in every round, so a line left from the round before would hide
    // a missing one.
    h.log().clear();
    d.faults->failOn(op, 0, error);
    p.setDiamond(p.Diamond() + 1);
    files().flush();  // the write runs, and is reported, before the fault is lifted
    d.faults->clearFaults();
    EXPECT_TRUE(h.log().contains("the next change saves it again"));
    EXPECT_EQ(playerFileJson()["diamond"], 100) << "the old file stays";
    EXPECT_EQ(p.Diamond(), 101) << "the progress stays in memory";
    // From the second round on the gold is already 7. The call saves all the same, because a
    // changed store writes on every setter call.
    p.setGold(7);  // the next change writes everything, the failed change included
    EXPECT_EQ(playerFileJson()["diamond"], 101);
    // Puts 100 back in memory and in the file, so that the next round starts from the same
    // numbers.
    p.setDiamond(100);
  }
}

// Five changes in one frame: the writer may drop the older snapshots, but the file afterwards is
// byte for byte the one that saving each change in turn leaves, save counter included.
TEST(PlayerFileWrites, FiveChangesInAFrameLeaveTheFileOfTheLastOne) {
  // Both runs make the same five calls and differ only in the flush after each. With it every
  // snapshot reaches the disk; without it a newer one may replace an older one that is still
  // waiting.
  auto run = [](bool waitForEach) {
    test::Harness h;
    MemoryDisk d;
    d.mount();
    PlayerInfo& p = PlayerInfo::Instance();
    const std::function<void()> changes[] = {
        [&] { p.setDiamond(10); }, [&] { p.setGold(20); }, [&] { p.setClearLevel(3); },
        [&] { p.setBestScore(3, 150); }, [&] { p.setWin(1); }};
    for (auto& change : changes) {
      change();
      if (waitForEach) files().flush();
    }
    // In the run without flushes the last snapshot may still be waiting here, so the quit has to
    // come before the disk is read directly.
    h.engine().applicationQuit();
    std::vector<uint8_t> onDisk;  // past the service, which would wait for its writer
    EXPECT_FALSE(d.disk->readFile("/data/player.dat", onDisk));
    return onDisk;
  };
  const auto direct = run(true);
  EXPECT_EQ(run(false), direct);
  Expected e;
  // The counter is 5 in both runs: it moves with each save that is asked for, not with each write
  // that reaches the disk.
  e.saveVersion = 5, e.diamond = 10, e.gold = 20, e.clearLevel = 3, e.win = 1;
  // Stage 3 is the third entry: two zeros, 150, then 997 zeros make 1000.
  e.best = "0|0|150|" + joined("0", 997);
  EXPECT_EQ(direct, container(e.text()));
}

// The program dies at every step of a save in turn, with a power cut after it: the next run finds
// the old progress or the new one, never a damaged file or the defaults.
TEST(PlayerFileWrites, AWriteCutAtAnyStepNeverLosesTheOldProgress) {
  // The first pass only measures. It keeps the file with the old progress and counts the file
  // system calls of one save, so that the second pass can cut at each of them.
  std::vector<uint8_t> oldFile;
  size_t steps = 0;
  {
    test::Harness h;
    MemoryDisk d;
    d.mount();
    PlayerInfo& p = PlayerInfo::Instance();
    p.setDiamond(100);
    p.setClearLevel(30);
    // Reading through the service waits for its writer. The saves above are therefore done before
    // the call list is cleared, and only the next save is counted.
    oldFile = *playerFileBytes();
    d.faults->clearCalls();
    p.setDiamond(200);
    files().flush();
    steps = d.faults->calls().size();
  }
  // Guards the loop below: with no calls recorded it would run zero times and the test would pass
  // without cutting anything.
  ASSERT_GE(steps, 5u);

  for (size_t step = 0; step < steps; ++step) {
    // Each step is cut twice, once with nothing written and once with 50 bytes through, which
    // leaves a partly written file when the step is a write.
    for (size_t partial : {size_t(0), size_t(50)}) {
      SCOPED_TRACE(fmt::format("cut at step {} with {} bytes through", step, partial));
      MemoryDisk d;
      // Declared outside the inner block because the disk has to outlive the first engine: the
      // crash and the next run both work on it.
      d.disk->putFile("/data/player.dat", oldFile);
      {
        test::Harness h;
        d.mount();
        PlayerInfo& p = PlayerInfo::Instance();
        p.load();
        ASSERT_EQ(p.Diamond(), 100);
        // The load has made calls of its own. Clearing them makes step 0 the first call of the
        // save, as in the counting pass.
        d.faults->clearCalls();
        d.faults->cutAt(step, partial);
        p.setDiamond(200);
      }
      // Comes after the first engine has ended and before the next one mounts the disk, so the new
      // run sees only what survived.
      d.disk->crash();
      test::Harness next;
      d.mount(false);
      PlayerInfo& q = PlayerInfo::Instance();
      q.load();
      // Tested apart from the values, so a load that met a damaged file is reported as such and
      // not only as wrong numbers.
      EXPECT_FALSE(next.log().contains("damaged"));
      // Both are right: a cut before the new file takes its place leaves 100, a later one leaves
      // 200. The default of 0 would mean that the progress was lost.
      EXPECT_TRUE(q.Diamond() == 100 || q.Diamond() == 200) << q.Diamond();
      EXPECT_EQ(q.clearLevel(), 30);
    }
  }
}

// ---- the container ----------------------------------------------------------------------------

TEST(ChecksumContainer, WrapsAndUnwraps) {
  // The space also ends the hex escape. Without it the letters a, b and c would be read as more
  // digits of \x01.
  std::string text = "\xFF\x01 abc";
  auto bytes = bowl::ChecksumContainer::wrap(text);
  EXPECT_EQ(bytes, container(text));
  std::string error;
  auto frame = bowl::ChecksumContainer::unwrap(bytes, error);
  ASSERT_TRUE(frame) << error;
  EXPECT_TRUE(frame->sumMatches());
  // Bytes count as unsigned, so 0xFF adds 255 and not -1: 255 + 1 + 32 + 97 + 98 + 99 = 582.
  EXPECT_EQ(frame->sum, 0xFF + 0x01 + ' ' + 'a' + 'b' + 'c');
  EXPECT_EQ(std::string(frame->payload.begin(), frame->payload.end()), text);

  // A wrong sum is the caller's to judge; the payload is still there.
  bytes[4] ^= 1;
  // One flipped bit leaves the length fitting, so unwrap() still returns a frame. Only a container
  // whose parts do not fit gives none.
  frame = bowl::ChecksumContainer::unwrap(bytes, error);
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->sumMatches());
}

TEST(ChecksumContainer, SumsLargePayloadsWithoutWrapping) {
  // The total is 25,500,000, far more than 16 bits can hold.
  std::vector<uint8_t> payload(100'000, 0xFF);
  EXPECT_EQ(bowl::ChecksumContainer::byteSum(payload), int64_t(100'000) * 255);
}

}  // namespace
