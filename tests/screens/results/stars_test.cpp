// The stage result's timed parts on a small panel of its own: when each star and the perfect
// mark appear and settle, the bonus count, stars kept behind the bonus panel, a star hidden
// half-way, a second showing of the panel, an empty star slot, and the reward texts.
#include "result_fixture.h"

#include "core/def.h"
#include "screens/results/result_stage_manager.h"
#include "screens/results/result_star_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace resulttest {
namespace {

using bowl::ResultStageManager;
constexpr double kFrame = test::Harness::kFrame;
const std::string kRoot = SmallPanel::kRoot;
const std::string kStage = SmallPanel::kStage;
const std::string kPanel = kStage + "/Panel";
// Indexes 0 to 2 are the stars from first to third, and index 3 is the perfect mark.
const std::string kStars[] = {kPanel + "/Star1/Image", kPanel + "/Star2/Image", kPanel + "/Star3/Image",
                              kPanel + "/Perfect/Image"};

using Panel = SmallPanel;

// Steps frame by frame from the showing and notes, for each path, the time it first showed and
// the time it was hidden again after that.
struct Timeline {
  struct Seen {
    std::optional<double> shown, hidden;
    float firstScale = 0;
    std::optional<double> settled;  // scale back at 1
  };
  std::map<std::string, Seen> seen;
  // Time counts from the call and not from the showing, so call it right after the panel appears.
  // The small addition to the limit keeps the last frame from being lost to the rounding of the
  // summed steps.
  void run(Panel& p, double seconds, const std::vector<std::string>& paths) {
    for (double t = kFrame; t <= seconds + 1e-9; t += kFrame) {
      p.h.step();
      for (const std::string& path : paths) {
        Seen& s = seen[path];
        const bool v = p.shows(path);
        // The scale is taken in the same frame as the first sighting, before later frames shrink
        // it further.
        if (v && !s.shown) s.shown = t, s.firstScale = p.scale(path);
        if (v && s.shown && !s.settled && std::abs(p.scale(path) - 1.0f) < 1e-4f) s.settled = t;
        // Notes the first disappearance after a showing; a path that was never visible keeps both
        // times empty.
        if (!v && s.shown && !s.hidden) s.hidden = t;
      }
    }
  }
};

// Takes an optional time: an empty one fails instead of being read, and a time may be one frame
// off either way.
MATCHER_P(AtFrame, seconds, "") { return arg && std::abs(*arg - seconds) <= kFrame + 1e-6; }

TEST(StageStars, EachStarShowsOnItsBeatAndShrinksIntoPlace) {
  struct Case {
    int32_t total;
    bool perfect;
    int lit;  // stars shown
  };
  // With the default targets 100, 150 and 200, a total of 100 just reaches one star and 250 lights
  // all three. The perfect game lights three with only 90, below the first target.
  for (Case c : {Case{100, false, 1}, Case{250, false, 3}, Case{90, true, 3}}) {
    SCOPED_TRACE(testing::Message() << "total " << c.total << (c.perfect ? " perfect" : ""));
    Panel p;
    p.preset({}, c.total, c.perfect);
    p.show();
    Timeline line;
    line.run(p, 3.5, {kStars[0], kStars[1], kStars[2], kStars[3]});
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const Timeline::Seen& s = line.seen[kStars[i]];
      if (i >= c.lit) {
        EXPECT_FALSE(s.shown);
        continue;
      }
      // Star i is due at 1.0, 1.5 and 2.0 s, and is at its own size 0.2 s later.
      EXPECT_THAT(s.shown, AtFrame(1.0 + 0.5 * i));
      // The limit is below 4 because the first frame in which the star is seen may already have
      // shrunk it a little.
      EXPECT_GT(s.firstScale, 3.5f) << "it comes in four times too big";
      EXPECT_THAT(s.settled, AtFrame(1.2 + 0.5 * i));
      if (c.perfect) {
        EXPECT_THAT(s.hidden, AtFrame(2.7));
      } else {
        EXPECT_FALSE(s.hidden);
      }
    }
    const Timeline::Seen& mark = line.seen[kStars[3]];
    if (c.perfect) {
      EXPECT_THAT(mark.shown, AtFrame(2.5));
      EXPECT_THAT(mark.settled, AtFrame(2.7)) << "the stars go as the mark has settled";
      EXPECT_FALSE(mark.hidden);
    } else {
      EXPECT_FALSE(mark.shown);
    }
  }
}

TEST(StageStars, TheBackgroundShowsWhileItsStarWaits) {
  Panel p;
  // A total of exactly 150 reaches the second target, so star 2 is earned and due at 1.5 s. One
  // frame in, its background must still hold the place.
  p.preset({}, 150);
  p.show();
  const std::string bg = kPanel + "/Star2/Bg";
  p.h.step();
  EXPECT_TRUE(p.shows(bg));
  EXPECT_FALSE(p.shows(kStars[1]));
  p.h.stepSeconds(1.5);
  EXPECT_FALSE(p.shows(bg));
  EXPECT_TRUE(p.shows(kStars[1]));
}

TEST(StageStars, AStarHiddenHalfWayStaysAsItWas) {
  Panel p;
  p.preset({}, 250);
  p.show();
  // The shrink runs from 1.0 to 1.2 s, so this stops about a quarter of the way through it.
  p.h.stepSeconds(1.05);  // the first star is shrinking
  const float scale = p.scale(kStars[0]);
  ASSERT_GT(scale, 1.0f);
  ASSERT_LT(scale, 4.0f);
  p.at(kPanel + "/Star1")->setActive(false);
  // Long enough for the shrink to have ended had it gone on while hidden. The two seconds after
  // the star returns would likewise reveal a shrink that starts again.
  p.h.stepSeconds(1.0);
  p.at(kPanel + "/Star1")->setActive(true);
  p.h.stepSeconds(2.0);
  EXPECT_FLOAT_EQ(p.scale(kStars[0]), scale);
  EXPECT_TRUE(p.shows(kStars[0]));
  EXPECT_FLOAT_EQ(p.scale(kStars[1]), 1.0f) << "the others went on";
}

TEST(StageBonus, TheCountWaitsThenRisesToTheBonus) {
  Panel p;
  p.preset({.level = 5}, 120);
  p.show();
  const std::string count = kStage + "/BonusPanel/Count";
  ASSERT_TRUE(p.shows(count));
  EXPECT_FALSE(p.shows(kPanel));
  int last = 0;
  bool rose = false;
  // The text stays at "+ 0" until 0.8 s and reaches the full bonus at 1.8 s. The checks leave a
  // frame of slack around both times.
  for (double t = kFrame; t < 2.2; t += kFrame) {
    p.h.step();
    const std::string text = p.ui.text(count);
    if (t < 0.8 - kFrame) {
      ASSERT_EQ(text, "+ 0") << t;
      continue;
    }
    ASSERT_EQ(text.rfind("+ ", 0), 0u) << text;
    // The count can be "+ " without digits at its very start, which std::stoi would reject with an
    // exception, so that reads as 0.
    const int shown = text.size() > 2 ? std::stoi(text.substr(2)) : 0;
    EXPECT_GE(shown, last) << t;
    // Needs at least one value strictly between nothing and the full bonus, so a count that jumps
    // straight to its end fails.
    rose |= shown > 0 && shown < 10000;
    last = shown;
    if (t > 1.8 + kFrame) {
      EXPECT_EQ(text, "+ 10000") << t;
    }
  }
  EXPECT_TRUE(rose);
}

TEST(StageBonus, StarsAskedBehindTheBonusPanelPlayWhenThePlayerComesBack) {
  Panel p;
  p.preset({.level = 5}, 160);
  p.show();
  // Longer than all the star beats together, so stars that ran behind the bonus panel would be
  // active by now. A total of 160 earns two.
  p.h.stepSeconds(3.0);
  EXPECT_FALSE(p.at(kStars[0])->activeSelf()) << "nothing ran behind the panel";
  ASSERT_TRUE(p.ui.tap(kStage + "/BonusPanel/Back"));
  EXPECT_EQ(p.playing("sounds/button"), 1);
  EXPECT_TRUE(p.shows(kPanel));
  EXPECT_FALSE(p.shows(kStage + "/BonusPanel"));
  Timeline line;
  line.run(p, 2.5, {kStars[0], kStars[1], kStars[2]});
  // The tap took two frames (down, up) before the panel came back.
  EXPECT_TRUE(line.seen[kStars[0]].shown && line.seen[kStars[1]].shown);
  // The gap between the stars is checked apart from the start, so the half-second beat must hold
  // whatever the tap cost.
  EXPECT_NEAR(*line.seen[kStars[1]].shown - *line.seen[kStars[0]].shown, 0.5, kFrame + 1e-6);
  EXPECT_THAT(line.seen[kStars[0]].shown, AtFrame(1.0));
  EXPECT_FALSE(line.seen[kStars[2]].shown);
}

TEST(StageResultShownAgain, RepeatsNothingAndPutsTheStarsAtTheirEnd) {
  Panel p;
  p.preset({.level = 5}, 90, true);
  p.show();
  // The bonus count is then about 0.4 of the way through its rise, so the second showing has
  // something unfinished to bring to its end.
  p.h.stepSeconds(1.2);
  bowl::PlayerInfo& pi = p.player();
  const int64_t gold = pi.Gold();
  const int32_t perfects = pi.stagePerfectCount(), grade = pi.getClearGrade(5), cleared = pi.clearLevel();
  const int clearSounds = p.playing("sounds/stage_perfect");
  ASSERT_EQ(clearSounds, 1);
  // 5000 at the start, 10000 for stage 5 and 999999 for the perfect game: everything is paid while
  // the count is still running.
  ASSERT_EQ(gold, 5000 + 10000 + 999999);

  // A popup above it closes: the panel is shown again.
  p.at(kRoot)->setActive(false);
  p.h.step();
  p.at(kRoot)->setActive(true);
  p.h.step();
  EXPECT_EQ(pi.Gold(), gold);
  EXPECT_EQ(pi.stagePerfectCount(), perfects);
  EXPECT_EQ(pi.getClearGrade(5), grade);
  EXPECT_EQ(pi.clearLevel(), cleared);
  EXPECT_EQ(p.playing("sounds/stage_perfect"), clearSounds);
  EXPECT_EQ(p.ui.text(kStage + "/BonusPanel/Count"), "+ 10000");
  // Still on the bonus panel; back on the ordinary one the stars are where they end.
  ASSERT_TRUE(p.ui.tap(kStage + "/BonusPanel/Back"));
  // Enough time for a replay to run to its end. The end state of a perfect game is the mark alone,
  // with its three stars hidden.
  p.h.stepSeconds(3.0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(p.shows(kStars[i])) << i;
  EXPECT_TRUE(p.shows(kStars[3]));
  EXPECT_FLOAT_EQ(p.scale(kStars[3]), 1.0f);
}

// This template has no second star. The third must still play, and the gap is logged once rather
// than in every frame.
TEST(StageStars, AnEmptySlotIsSkippedWithALogLine) {
  Panel p("templates/results/stage_panel_gap");
  p.preset({}, 250);
  p.show();
  p.h.stepSeconds(2.5);
  EXPECT_TRUE(p.shows(kStars[0]));
  EXPECT_TRUE(p.shows(kStars[2]));
  EXPECT_EQ(p.h.log().count("no star 2"), 1);
}

TEST(StageRewardText, TheUnitLetterIsDrawnSmaller) {
  struct Case {
    int64_t reward;
    const char* text;
  };
  // The number is rounded after its unit is chosen: 999999 stays in thousands and becomes 1000K
  // rather than 1M, and 1234567 becomes 1.23M.
  for (Case c : {Case{0, "+ 0"}, Case{500, "+ 500"}, Case{999, "+ 999"}, Case{1000, "+ 1<size=30>K</size>"},
                 Case{1500, "+ 1.5<size=30>K</size>"}, Case{999999, "+ 1000<size=30>K</size>"},
                 Case{1234567, "+ 1.23<size=30>M</size>"}})
    EXPECT_EQ(ResultStageManager::rewardText(c.reward), c.text) << c.reward;
}

TEST(StageRewardText, TheCountShowsNoDigitsForNothing) {
  struct Case {
    float t;
    const char* text;
  };
  // Fractions are cut: 10000 x 0.33333 shows 3333, and 10000 x 0.00001 is 0.1, which leaves no
  // digits. Past 1 the count stays at the full bonus.
  for (Case c : {Case{0, "+ "}, Case{0.00001f, "+ "}, Case{0.5f, "+ 5000"}, Case{0.33333f, "+ 3333"},
                 Case{1, "+ 10000"}, Case{1.5f, "+ 10000"}})
    EXPECT_EQ(ResultStageManager::bonusCountText(10000, c.t), c.text) << c.t;
}

}  // namespace
}  // namespace resulttest
