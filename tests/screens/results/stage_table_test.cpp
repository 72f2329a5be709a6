// The stage result on the real game-over popup at the end of a stage match (an empty game scene,
// a referee that answers the total a test sets): grade, texts and colours, gold, the records the
// store keeps, the next-stage button, the sound, the new-best tag, which panel shows, and the
// unfinished-match file gone, for each kind of ending.
#include "stage_end.h"

#include <gtest/gtest.h>

namespace resulttest {
namespace {

// A new StageEnd for each row keeps the endings apart: the perfect count is compared as an
// absolute number, so the rows after the perfect game expect 0 again.
TEST(StageResultTable, EachEndingGradesRecordsPaysAndShowsAsItShould) {
  struct Row {
    const char* what;
    int32_t level, total;
    bool perfect;
    // In the order of Stored's fields: {3, 2, 170} means cleared up to stage 3, two stars and a
    // best of 170 on the stage being played, and no bonus mark.
    Stored before;
    std::array<int32_t, 3> targets;
    // what follows
    int32_t grade;
    // The whole change of the balance, bonus included: stage 5 the first time pays 500 for the
    // grade and 10000 for the bonus, so 10500, while the reward text still reads "+ 500".
    int64_t gold;
    // What the store holds afterwards, which can differ from the match's own grade: a failure
    // after two stars has grade 0 but leaves a stored grade of 2.
    int32_t storedGrade, clearLevel, perfects, bonusMark;
    bool next, highGame, bonusPanel;
    const char* sound;
    const char* reward;  // "" when hidden
    const char* best;
  };
  const std::array<int32_t, 3> t{100, 150, 200};
  // The total of 120 earns one star even on stages 0 and 1001, so those rows show a clear with its
  // sound, yet expect no gold, no reward text and no record.
  const Row rows[] = {
      {"on the first target, the first time", 3, 100, false, {2}, t,  //
       1, 500, 1, 3, 0, 0, true, true, false, "sounds/stage_clear", "+ 500", "BEST 100"},
      {"below it, never cleared", 3, 99, false, {2}, t,  //
       0, 0, 0, 2, 0, 0, false, true, false, "sounds/stage_fail", "", "BEST 99"},
      {"a first match of nothing", 3, 0, false, {2}, t,  //
       0, 0, 0, 2, 0, 0, false, false, false, "sounds/stage_fail", "", "BEST 0"},
      {"below it after two stars", 3, 99, false, {3, 2, 170}, t,  //
       0, 0, 2, 3, 0, 0, true, false, false, "sounds/stage_fail", "", "BEST 170"},
      {"between the second and third targets", 3, 170, false, {2}, t,  //
       2, 1500, 2, 3, 0, 0, true, true, false, "sounds/stage_clear", "+ 1.5<size=30>K</size>", "BEST 170"},
      {"a perfect game under all its targets", 3, 300, true, {2}, {400, 450, 500},  //
       4, 999999, 4, 3, 1, 0, true, true, false, "sounds/stage_perfect", "+ 1000<size=30>K</size>", "BEST 300"},
      {"stage 5 the first time", 5, 120, false, {4}, t,  //
       1, 10500, 1, 5, 0, 5, true, true, true, "sounds/stage_clear", "+ 500", "BEST 120"},
      {"stage 5 again", 5, 120, false, {5, 1, 120, 5}, t,  //
       1, 500, 1, 5, 0, 5, true, false, false, "sounds/stage_clear", "+ 500", "BEST 120"},
      {"stage 10 the first time", 10, 120, false, {9, 0, 0, 5}, t,  //
       1, 20500, 1, 10, 0, 10, true, true, true, "sounds/stage_clear", "+ 500", "BEST 120"},
      {"stage 998 cleared", 998, 120, false, {997}, t,  //
       1, 500, 1, 998, 0, 0, true, true, false, "sounds/stage_clear", "+ 500", "BEST 120"},
      {"stage 999 cleared", 999, 120, false, {998}, t,  //
       1, 500, 1, 999, 0, 0, false, true, false, "sounds/stage_clear", "+ 500", "BEST 120"},
      {"stage 0", 0, 120, false, {}, t,  //
       1, 0, 0, 0, 0, 0, true, false, false, "sounds/stage_clear", "", "BEST 0"},
      {"stage 1001", 1001, 120, false, {}, t,  //
       1, 0, 0, 0, 0, 0, false, false, false, "sounds/stage_clear", "", "BEST 0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    StageEnd g;
    // Read before the match ends, because the payment is checked as a difference and not against a
    // fixed starting balance.
    const int64_t gold = g.player().Gold();
    g.end(r.level, r.total, r.perfect, r.before, r.targets);
    const bool clear = r.grade > 0;
    EXPECT_EQ(g.label(kPanel + "/ResultPlate/StageResult"), clear ? "CLEAR !" : "FAILURE");
    EXPECT_EQ(g.colour(kPanel + "/ResultPlate/StageResult"), clear ? kClear : kFail);
    EXPECT_EQ(g.label(kPanel + "/ScoreBox/TotalScore"), std::to_string(r.total));
    EXPECT_EQ(g.colour(kPanel + "/ScoreBox/TotalScore"), clear ? kClearTotal : kFailTotal);
    EXPECT_EQ(g.label(kPanel + "/BestScore"), r.best);
    EXPECT_EQ(g.player().Gold() - gold, r.gold);
    EXPECT_EQ(g.player().getClearGrade(r.level), r.storedGrade);
    EXPECT_EQ(g.player().clearLevel(), r.clearLevel);
    EXPECT_EQ(g.player().stagePerfectCount(), r.perfects);
    EXPECT_EQ(g.player().bonusRewardLevel(), r.bonusMark);
    EXPECT_EQ(g.w.ui.interactable(kPopup + "/BottomWithNext/Next"), r.next);
    // One voice of the expected clip and none of the other two. The std::string makes this a
    // comparison of text rather than of pointers.
    for (const char* sound : kSounds) EXPECT_EQ(g.playing(sound), sound == std::string(r.sound)) << sound;
    // Read by the object's own flag, since on a first bonus the whole panel is hidden and a
    // visibility check would miss a tag that is set.
    EXPECT_EQ(g.w.object(kPanel + "/ScoreBox/HighGame")->activeSelf(), r.highGame);
    EXPECT_EQ(g.shows(kStage + "/BonusPanel"), r.bonusPanel);
    EXPECT_EQ(g.shows(kPanel), !r.bonusPanel);
    EXPECT_EQ(g.w.object(kPanel + "/RewardText")->activeSelf(), *r.reward != 0);
    EXPECT_EQ(g.w.object(kPanel + "/RewardIcon")->activeSelf(), *r.reward != 0);
    if (*r.reward) {
      EXPECT_EQ(g.label(kPanel + "/RewardText"), r.reward);
    }
    EXPECT_EQ(g.w.object(kPanel + "/RequireScore")->activeSelf(), !clear);
    // The failing rows all use the default targets, so the score asked for is the first of them,
    // 100.
    if (!clear) {
      EXPECT_EQ(g.label(kPanel + "/RequireScore"), "CLEAR 100");
    }
    // StageEnd::end writes this file just before the popup opens, so its absence shows that the
    // ending removed it.
    EXPECT_FALSE(g.w.fileExists(kStageFile));
    // Stages 1 to 1000 can be recorded. Outside them one log line is expected, inside them none.
    const bool outside = r.level < 1 || r.level > 1000;
    EXPECT_EQ(g.w.h.log().count("nothing is recorded or paid"), outside ? 1 : 0);
  }
}

}  // namespace
}  // namespace resulttest
