// Ten-pin scoring without a match: a bowler who throws balls at a rack, frame by frame as the
// ten-pin rules go, and the totals and names that come of them, worked out by hand.
#include "play/scoring/scoring.h"

#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <string>
#include <vector>

namespace sc = bowl::scoring;
using bowl::Score;
using SPLIT_TYPE = bowl::Def::SPLIT_TYPE;

namespace {

constexpr int32_t kFull = 1023;

int32_t mask(std::initializer_list<int> pins) {
  uint32_t m = 0;
  for (int n : pins) m |= 1u << ((n - 1) & 31);
  return int32_t(m);
}

Score ball(int32_t frame, int32_t round, int32_t pins) {
  Score s;
  s.setFrame(frame), s.setRound(round), s.setPinCount(pins);
  return s;
}

// One side of a one-player match: it keeps the rack and the frame as the referee does, counts each
// ball with ballPinCount and names it with classifyBall.
struct Bowler {
  int32_t defaultMaxFrame = 5, currentMaxFrame = 5;
  std::vector<Score> balls;
  sc::SideTally tally;
  SPLIT_TYPE last = SPLIT_TYPE::ERROR;
  std::vector<SPLIT_TYPE> names;
  int32_t standing = kFull;
  int32_t frame = 0, round = 0;

  explicit Bowler(int32_t frames = 5, int32_t continues = 0)
      : defaultMaxFrame(frames), currentMaxFrame(frames + continues) {}

  bool over() const { return frame >= currentMaxFrame; }

  // The ball leaves `leave` standing (only pins that stood can stay).
  SPLIT_TYPE leaves(int32_t leave, bool gutter = false) {
    standing &= leave;
    const int32_t pinsDown = 10 - std::popcount(uint32_t(standing));
    Score s = ball(frame, round, sc::ballPinCount(balls, round, pinsDown));
    balls.push_back(s);
    last = sc::classifyBall(balls, {standing, gutter, last, defaultMaxFrame, currentMaxFrame}, tally).name;
    names.push_back(last);
    next();
    return last;
  }
  // The ball knocks down `n` of the standing pins, the lowest numbers first; -1 is a gutter ball.
  SPLIT_TYPE knocks(int n) {
    if (n < 0) return leaves(standing, true);
    int32_t left = standing;
    for (; n > 0 && left; --n) left &= left - 1;
    return leaves(left);
  }
  void knocks(std::initializer_list<int> counts) {
    for (int n : counts) knocks(n);
  }

  void next() {
    const int32_t r = round;
    const bool cleared = standing == 0;
    bool turnOver;
    if (frame < defaultMaxFrame - 1) turnOver = cleared || r == 1;
    else if (r == 0) turnOver = false;
    else if (r == 1) turnOver = !cleared && balls[balls.size() - 2].pinCount() != 10;
    else turnOver = true;
    if (cleared || turnOver) standing = kFull;
    if (turnOver) frame += 1, round = 0;
    else round += 1;
  }

  int32_t total() const { return sc::totalScore(balls, 0); }
  bool perfect() const { return tally.strikeChains == sc::perfectGameLength(defaultMaxFrame, currentMaxFrame); }
};

constexpr int G = -1;  // a gutter ball

struct GameCase {
  const char* name;
  int32_t frames;
  std::vector<int> balls;  // pins down per ball, G for a gutter
  int32_t total;
  int32_t continues = 0;
};

void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

const GameCase kGames[] = {
    {"TenFramesOfStrikes", 10, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 300},
    {"FiveFramesOfStrikes", 5, {10, 10, 10, 10, 10, 10, 10}, 150},
    {"AllSparesWithAFill", 10, {9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9, 1, 9}, 190},
    {"FiveSparesWithAStrikeFill", 5, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 10}, 80},
    {"AllGutters", 5, {G, G, G, G, G, G, G, G, G, G}, 0},
    {"LastFrameStrikeThenASpare", 5, {3, 4, 3, 4, 3, 4, 3, 4, 10, 7, 3}, 48},
    {"LastFrameSpareThenAStrike", 5, {3, 4, 3, 4, 3, 4, 3, 4, 3, 7, 10}, 48},
    {"SpareThenOpen", 2, {9, 1, 5, 3}, 23},
    // X 7/ 9- X -8 8/ -6 X X X81
    {"MixedTenFrames", 10, {10, 7, 3, 9, 0, 10, 0, 8, 8, 2, 0, 6, 10, 10, 10, 8, 1}, 167},
    // The last frame's second ball on a new rack after a strike misses; the third ball is thrown
    // at the same full rack and counts its own pins.
    {"LastFrameStrikeNothingThenSeven", 1, {10, 0, 7}, 17},
    {"LastFrameStrikeNothingThenASpare", 1, {10, 0, 10}, 20},
    // A continue's frame is scored as a last frame of its own.
    {"SixFramesOfStrikesAfterAContinue", 5, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 180, 1},
};

class WholeGame : public testing::TestWithParam<GameCase> {};

TEST_P(WholeGame, TotalsAsTheTenPinRulesGo) {
  const GameCase& c = GetParam();
  Bowler b(c.frames, c.continues);
  for (int n : c.balls) {
    ASSERT_FALSE(b.over()) << "more balls than the match holds";
    b.knocks(n);
  }
  EXPECT_TRUE(b.over()) << "the match wants more balls";
  EXPECT_EQ(b.total(), c.total);
  EXPECT_EQ(sc::totalScore(b.balls, 4), c.total + 4) << "bonus-pin points add on top";
}

INSTANTIATE_TEST_SUITE_P(Scoring, WholeGame, testing::ValuesIn(kGames),
                         [](const testing::TestParamInfo<GameCase>& i) { return std::string(i.param.name); });

TEST(Scoring, StrikesAllTheWayArePerfectOnTheLastBallOnly) {
  for (int32_t frames : {5, 10}) {
    Bowler b(frames);
    while (!b.over()) {
      EXPECT_FALSE(b.perfect());
      b.knocks(10);
    }
    const size_t length = frames + 2;  // 7 balls in five frames, 12 in ten
    ASSERT_EQ(b.balls.size(), length);
    EXPECT_EQ(b.names.back(), SPLIT_TYPE::PERFECT_GAME) << frames << " frames";
    EXPECT_EQ(b.names[length - 2], SPLIT_TYPE(int(SPLIT_TYPE::STRIKE) + int(length) - 2));
    EXPECT_TRUE(b.perfect());
    EXPECT_EQ(b.tally.strikeCount, int32_t(length));
  }
}

TEST(Scoring, AfterOneContinueEightStrikesAreNotPerfectTenAre) {
  Bowler b(5, 1);
  for (int i = 0; i < 8; ++i) b.knocks(10);
  EXPECT_EQ(b.last, SPLIT_TYPE::EIGHT_CONSECUTIVE_STRIKE);
  EXPECT_FALSE(b.perfect());
  b.knocks({10, 10});
  EXPECT_EQ(b.last, SPLIT_TYPE::PERFECT_GAME);
  EXPECT_TRUE(b.perfect());
  EXPECT_TRUE(b.over());
  EXPECT_EQ(sc::perfectGameLength(5, 6), 10);
}

// Three continues make sixteen strikes perfect; the runs of twelve to fifteen have no name of
// their own.
TEST(Scoring, StrikeRunsAreNamedUpToElevenThenOther) {
  Bowler b(5, 3);
  while (!b.over()) b.knocks(10);
  ASSERT_EQ(b.names.size(), 16u);
  for (int run = 1; run <= 11; ++run)
    EXPECT_EQ(b.names[run - 1], SPLIT_TYPE(int(SPLIT_TYPE::STRIKE) + run - 1)) << "run " << run;
  for (int run = 12; run <= 15; ++run) EXPECT_EQ(b.names[run - 1], SPLIT_TYPE::OTHER_STRIKE) << "run " << run;
  EXPECT_EQ(b.names[15], SPLIT_TYPE::PERFECT_GAME);
}

TEST(Scoring, AGutterOrAnOpenRackEndsTheStrikeRun) {
  Bowler b(5);
  b.knocks({10, G, 0, 10});
  EXPECT_EQ(b.names, (std::vector{SPLIT_TYPE::STRIKE, SPLIT_TYPE::GUTTER, SPLIT_TYPE::MISS, SPLIT_TYPE::STRIKE}));
  b.knocks({9, 1, 10});
  EXPECT_EQ(b.last, SPLIT_TYPE::STRIKE) << "the 9 before the spare ended the run";
  EXPECT_EQ(b.tally.strikeCount, 3);
  EXPECT_EQ(b.tally.spareChains, 1);
}

// Pins a ball counts from the pins down since the last re-rack.
TEST(Scoring, APinCountLeavesOutWhatAnEarlierBallOfTheRackTook) {
  struct Case {
    const char* what;
    std::vector<Score> earlier;
    int32_t round, pinsDown, counts;
  };
  const Case cases[] = {
      {"first ball", {}, 0, 7, 7},
      {"second ball", {ball(0, 0, 3)}, 1, 8, 5},
      {"second ball after a last-frame strike", {ball(4, 0, 10)}, 1, 4, 4},
      {"third ball after a strike", {ball(4, 0, 10), ball(4, 1, 10)}, 2, 6, 6},
      {"third ball after X, 0", {ball(4, 0, 10), ball(4, 1, 0)}, 2, 7, 7},
      {"third ball after X, 3", {ball(4, 0, 10), ball(4, 1, 3)}, 2, 9, 6},
      {"third ball after a spare", {ball(4, 0, 3), ball(4, 1, 7)}, 2, 5, 5},
      {"second ball with no first on the list", {}, 1, 6, 6},
      {"third ball with one earlier ball", {ball(4, 0, 2)}, 2, 6, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(sc::ballPinCount(c.earlier, c.round, c.pinsDown), c.counts) << c.what;
}

TEST(Scoring, ATotalCountsBonusBallsOnlyAsFarAsTheyExist) {
  struct Case {
    const char* what;
    std::vector<Score> balls;
    int32_t total;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"a strike alone", {ball(0, 0, 10)}, 10},
      {"two strikes", {ball(0, 0, 10), ball(1, 0, 10)}, 30},
      {"a strike and a first ball", {ball(0, 0, 10), ball(1, 0, 3)}, 16},
      {"a first ball alone", {ball(0, 0, 6)}, 6},
      {"a spare with nothing after", {ball(0, 0, 6), ball(0, 1, 4)}, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(sc::totalScore(c.balls, 0), c.total) << c.what;
  EXPECT_EQ(sc::totalScore({}, 3), 3) << "an empty list totals its bonus-pin points";
}

struct SplitCase {
  std::initializer_list<int> standing;
  SPLIT_TYPE name;
};

TEST(Scoring, TheSplitTableNamesItsLeavesAndNothingElse) {
  const SplitCase table[] = {
      {{2, 7}, SPLIT_TYPE::BABY_SPLIT},         {{2, 7, 8}, SPLIT_TYPE::BABY_SPLIT},
      {{3, 4, 7, 8}, SPLIT_TYPE::BABY_SPLIT},   {{3, 9, 10}, SPLIT_TYPE::BABY_SPLIT},
      {{7, 10}, SPLIT_TYPE::BEAD_POST},         {{4, 6, 7, 10}, SPLIT_TYPE::BIG_FOUR},
      {{5, 7, 10}, SPLIT_TYPE::LILY},           {{2, 7, 10}, SPLIT_TYPE::CHARLTY},
      {{3, 7, 10}, SPLIT_TYPE::CHARLTY},        {{8, 10}, SPLIT_TYPE::CINNCINNATI},
      {{1, 2, 4, 7}, SPLIT_TYPE::CLOTHES_LINE}, {{1, 3, 6, 10}, SPLIT_TYPE::CLOTHES_LINE},
      {{5, 7}, SPLIT_TYPE::DIME_STORE},         {{5, 10}, SPLIT_TYPE::DIME_STORE},
      {{4, 6, 7, 8, 10}, SPLIT_TYPE::GREEK_CHURCH}, {{4, 6, 7, 9, 10}, SPLIT_TYPE::GREEK_CHURCH},
      {{3, 7}, SPLIT_TYPE::HEAVY_SPLIT},        {{2, 10}, SPLIT_TYPE::HEAVY_SPLIT},
      {{3, 6, 10}, SPLIT_TYPE::POISON_IVY},     {{4, 6}, SPLIT_TYPE::TOAD_EYE},
      {{1, 5}, SPLIT_TYPE::DOUBLE_WOOD},        {{2, 8}, SPLIT_TYPE::DOUBLE_WOOD},
      {{3, 9}, SPLIT_TYPE::DOUBLE_WOOD},        {{2, 4, 6, 7, 10}, SPLIT_TYPE::BIG_FIVE},
      {{3, 4, 6, 7, 10}, SPLIT_TYPE::BIG_FIVE},
  };
  for (const SplitCase& c : table) {
    Bowler b;
    EXPECT_EQ(b.leaves(mask(c.standing)), c.name) << "leave " << mask(c.standing);
    EXPECT_EQ(b.leaves(0), SPLIT_TYPE::SPLIT_MADE) << "converting leave " << mask(c.standing);
  }
  // Unlisted leaves, the untouched rack, and names no ball is given.
  for (int32_t leave : {mask({1, 2, 3}), mask({10}), mask({7, 9}), kFull}) EXPECT_EQ(sc::splitName(leave), SPLIT_TYPE::ERROR);
  for (int32_t leave = 0; leave <= kFull; ++leave) {
    const SPLIT_TYPE n = sc::splitName(leave);
    EXPECT_NE(n, SPLIT_TYPE::NONE);
    EXPECT_NE(n, SPLIT_TYPE::CHRISTMAS_TREE);
  }
}

TEST(Scoring, SecondBallNames) {
  struct Case {
    const char* what;
    int32_t firstLeave;
    bool firstGutter;
    int32_t secondLeave;
    bool secondGutter;
    SPLIT_TYPE first, second;
  };
  const int32_t f = kFull;
  const Case cases[] = {
      {"a split converted", mask({7, 10}), false, 0, false, SPLIT_TYPE::BEAD_POST, SPLIT_TYPE::SPLIT_MADE},
      {"an unnamed leave converted", mask({1, 2, 3}), false, 0, false, SPLIT_TYPE::ERROR, SPLIT_TYPE::SPARE},
      {"ten after a gutter ball", f, true, 0, false, SPLIT_TYPE::GUTTER, SPLIT_TYPE::SPARE},
      {"ten after a miss", f, false, 0, false, SPLIT_TYPE::ERROR, SPLIT_TYPE::SPARE},
      {"nothing twice", f, false, f, false, SPLIT_TYPE::ERROR, SPLIT_TYPE::MISS},
      {"nothing, then the gutter", f, false, f, true, SPLIT_TYPE::ERROR, SPLIT_TYPE::GUTTER},
      {"some of a leave", mask({1, 2, 3}), false, mask({3}), false, SPLIT_TYPE::ERROR, SPLIT_TYPE::ERROR},
      {"a split left alone", mask({7, 10}), false, mask({7, 10}), false, SPLIT_TYPE::BEAD_POST, SPLIT_TYPE::ERROR},
  };
  for (const Case& c : cases) {
    Bowler b;
    EXPECT_EQ(b.leaves(c.firstLeave, c.firstGutter), c.first) << c.what;
    EXPECT_EQ(b.leaves(c.secondLeave, c.secondGutter), c.second) << c.what;
    EXPECT_EQ(b.tally.spareChains, c.secondLeave == 0 ? 1 : 0) << c.what;
  }
}

// In the last frame a ball after a strike or a spare is a first ball of a new rack. (An open
// first frame keeps these spares from being all the match's.)
TEST(Scoring, LastFrameBallsOnANewRackAreNamedAsFirstBalls) {
  Bowler b(2);
  b.knocks({3, 4, 3, 7});
  EXPECT_EQ(b.leaves(mask({7, 10})), SPLIT_TYPE::BEAD_POST);
  Bowler c(2);
  c.knocks({3, 4, 10});
  EXPECT_EQ(c.leaves(mask({2, 7})), SPLIT_TYPE::BABY_SPLIT);
  EXPECT_EQ(c.leaves(0), SPLIT_TYPE::SPLIT_MADE);
  Bowler d(2);
  d.knocks({3, 4, 10, 0});
  EXPECT_EQ(d.names[3], SPLIT_TYPE::ERROR) << "the second ball missed a new rack";
  EXPECT_EQ(d.knocks(10), SPLIT_TYPE::SPARE) << "X, 0, then ten is a spare";
}

TEST(Scoring, TheSpareThatMakesAsManySparesAsFramesIsAllSpare) {
  Bowler b;
  b.knocks({5, 5, 5, 5, 5, 5, 5, 5, 5});
  EXPECT_EQ(b.names[7], SPLIT_TYPE::SPARE);
  EXPECT_EQ(b.knocks(5), SPLIT_TYPE::ALL_SPARE);
  EXPECT_EQ(b.knocks(10), SPLIT_TYPE::STRIKE);

  // The fifth spare may come as the last frame's third ball.
  Bowler late;
  late.knocks({1, 9, 1, 9, 1, 9, 1, 9, 10, 4});
  EXPECT_EQ(late.knocks(6), SPLIT_TYPE::ALL_SPARE);

  // Counted against the frames the match now has: after a continue five spares are not all.
  Bowler continued(5, 1);
  continued.knocks({5, 5, 5, 5, 5, 5, 5, 5, 5});
  EXPECT_EQ(continued.knocks(5), SPLIT_TYPE::SPARE);
}

TEST(Scoring, TheBonusLaneTotal) {
  auto balls = [](std::initializer_list<int> downs) {
    std::vector<Score> out;
    int32_t f = 0;
    for (int d : downs) out.push_back(ball(f++, 0, d));
    return out;
  };
  EXPECT_EQ(sc::bonusTotalPin(balls({30, 70, 100, 15})), 115);
  EXPECT_EQ(sc::bonusTotalPin(balls({100, 100, 5})), 205);
  EXPECT_EQ(sc::bonusTotalPin(balls({40})), 40);
  EXPECT_EQ(sc::bonusTotalPin({}), 0);
}

}  // namespace
