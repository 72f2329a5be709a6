/*
 * Turns a side's ordered balls into pin counts, totals and result names. ballPinCount works on the
 * list before the new ball; classifyBall expects that ball to be in the list already, as its last
 * element. Totals are summed afresh from the whole list on each call, so no running sum can drift.
 * The one thing changed is the caller's SideTally, which classifyBall advances, so it must run
 * once per ball.
 */
#include "play/scoring/scoring.h"

#include <array>
#include <utility>

namespace bowl::scoring {

namespace {

constexpr int32_t kRack = 10;
// The ten low bits set, 2^10 - 1: all pins standing.
constexpr int32_t kFullRack = 1023;

// The leaves with a name, as the game has always named them (CHARLTY and CINNCINNATI spelt so,
// the 1-5 leave counted a double wood).
constexpr std::array<std::pair<int32_t, SPLIT_TYPE>, 25> kSplits{{
    {66, SPLIT_TYPE::BABY_SPLIT},     // 2, 7
    {194, SPLIT_TYPE::BABY_SPLIT},    // 2, 7, 8
    {204, SPLIT_TYPE::BABY_SPLIT},    // 3, 4, 7, 8
    {772, SPLIT_TYPE::BABY_SPLIT},    // 3, 9, 10
    {576, SPLIT_TYPE::BEAD_POST},     // 7, 10
    {616, SPLIT_TYPE::BIG_FOUR},      // 4, 6, 7, 10
    {592, SPLIT_TYPE::LILY},          // 5, 7, 10
    {578, SPLIT_TYPE::CHARLTY},       // 2, 7, 10
    {580, SPLIT_TYPE::CHARLTY},       // 3, 7, 10
    {640, SPLIT_TYPE::CINNCINNATI},   // 8, 10
    {75, SPLIT_TYPE::CLOTHES_LINE},   // 1, 2, 4, 7
    {549, SPLIT_TYPE::CLOTHES_LINE},  // 1, 3, 6, 10
    {80, SPLIT_TYPE::DIME_STORE},     // 5, 7
    {528, SPLIT_TYPE::DIME_STORE},    // 5, 10
    {744, SPLIT_TYPE::GREEK_CHURCH},  // 4, 6, 7, 8, 10
    {872, SPLIT_TYPE::GREEK_CHURCH},  // 4, 6, 7, 9, 10
    {68, SPLIT_TYPE::HEAVY_SPLIT},    // 3, 7
    {514, SPLIT_TYPE::HEAVY_SPLIT},   // 2, 10
    {548, SPLIT_TYPE::POISON_IVY},    // 3, 6, 10
    {40, SPLIT_TYPE::TOAD_EYE},       // 4, 6
    {17, SPLIT_TYPE::DOUBLE_WOOD},    // 1, 5
    {130, SPLIT_TYPE::DOUBLE_WOOD},   // 2, 8
    {260, SPLIT_TYPE::DOUBLE_WOOD},   // 3, 9
    {618, SPLIT_TYPE::BIG_FIVE},      // 2, 4, 6, 7, 10
    {620, SPLIT_TYPE::BIG_FIVE},      // 3, 4, 6, 7, 10
}};

// The name of a run of strikes that is not a perfect game.
SPLIT_TYPE strikeRunName(int32_t run) {
  // Counts up from STRIKE, so the enumerators for runs 1 to 11 must stay consecutive: a run of 3
  // is STRIKE + 2.
  if (run >= 1 && run <= 11) return SPLIT_TYPE(int32_t(SPLIT_TYPE::STRIKE) + run - 1);
  return SPLIT_TYPE::OTHER_STRIKE;
}

// Whether the last ball was thrown at what a first ball left: a later ball of a frame, unless the
// ball before it brought a new rack (a strike, or a spare made by the two balls before it).
bool isSpareAttempt(std::span<const Score> balls) {
  // The list must not be empty, or n - 1 wraps; classifyBall returns before calling with an empty
  // one.
  const size_t n = balls.size();
  const int32_t round = balls[n - 1].round();
  if (round == 0 || n < 2) return false;
  const int32_t previous = balls[n - 2].pinCount();
  if (previous == kRack) return false;
  // A strike followed by 0 also sums to ten but brings no new rack, hence the test for 0: after
  // 10, 0 the third ball is still a spare attempt.
  const bool spareBefore = round == 2 && previous != 0 && n >= 3 && balls[n - 3].pinCount() + previous == kRack;
  return !spareBefore;
}

}  // namespace

int32_t ballPinCount(std::span<const Score> earlier, int32_t round, int32_t pinsDown) {
  const size_t n = earlier.size();
  if (round == 0 || n == 0) return pinsDown;
  const int32_t previous = earlier[n - 1].pinCount();
  if (previous == kRack) return pinsDown;
  // After 10, 0 this holds too, which does no harm: subtracting 0 would give the same count. After
  // 10, 3 with 8 pins down, the last line gives 5.
  if (round == 2 && n >= 2 && earlier[n - 2].pinCount() + previous == kRack) return pinsDown;
  return pinsDown - previous;
}

std::vector<FrameTotal> runningTotals(std::span<const Score> balls) {
  std::vector<FrameTotal> out;
  int32_t total = 0;
  const size_t n = balls.size();
  auto pins = [&](size_t from, size_t count) {
    int32_t sum = 0;
    for (size_t i = from; i < from + count && i < n; ++i) sum += balls[i].pinCount();
    return sum;
  };
  for (size_t i = 0; i < n; ++i) {
    if (balls[i].round() != 0) continue;
    // A strike or spare takes three balls from its first: 7, 3, 5 gives 15. Balls of round 1 and 2
    // start no entry, so the last frame's extra balls count once, within that frame. The test for
    // the end of the list must come before balls[i + 1] is read.
    if (balls[i].pinCount() == kRack) total += pins(i, 3);
    else if (i + 1 == n) total += balls[i].pinCount();
    else if (balls[i].pinCount() + balls[i + 1].pinCount() == kRack) total += pins(i, 3);
    else total += pins(i, 2);
    out.push_back({balls[i].frame(), total});
  }
  return out;
}

int32_t totalScore(std::span<const Score> balls, int32_t bonusPoints) {
  const std::vector<FrameTotal> frames = runningTotals(balls);
  return bonusPoints + (frames.empty() ? 0 : frames.back().total);
}

SPLIT_TYPE splitName(int32_t pinBitmask) {
  // Only an exact mask matches: 66 is 2 + 64, pins 2 and 7, and one more pin standing makes it
  // another leave.
  for (const auto& [mask, name] : kSplits)
    if (mask == pinBitmask) return name;
  return SPLIT_TYPE::ERROR;
}

int32_t perfectGameLength(int32_t defaultMaxFrame, int32_t currentMaxFrame) {
  // With 5 frames the length is 7; one added frame makes it 10.
  return defaultMaxFrame + 2 + 3 * (currentMaxFrame - defaultMaxFrame);
}

int32_t bonusTotalPin(std::span<const Score> balls) {
  if (balls.empty()) return 0;
  int32_t total = balls.back().pinCount();
  // Stops before the last ball, whose pins are already in the total: 40, 100, 30 gives 130.
  for (size_t i = 0; i + 1 < balls.size(); ++i)
    if (balls[i].pinCount() >= 100) total += 100;
  return total;
}

BallResult classifyBall(std::span<const Score> balls, const BallFacts& facts, SideTally& tally) {
  BallResult result;
  if (balls.empty()) return result;
  const Score& ball = balls.back();

  // A gutter ball that still felled pins is not caught here and is named by what it left.
  if (facts.isGutter && ball.pinCount() == 0) {
    tally.strikeChains = 0;
    result.name = SPLIT_TYPE::GUTTER;
    return result;
  }

  if (isSpareAttempt(balls)) {
    if (facts.pinBitmask != 0) {
      // MISS needs all ten pins standing, so the ball before felled nothing either.
      result.name = facts.pinBitmask == kFullRack ? SPLIT_TYPE::MISS : SPLIT_TYPE::ERROR;
      return result;
    }
    tally.spareChains += 1;
    result.spare = true;
    // The ball before left the pins just cleared; if its name is none of GUTTER, MISS and ERROR,
    // it was a named leave and the spare counts as SPLIT_MADE.
    const SPLIT_TYPE first = facts.lastSplitState;
    if (tally.spareChains == facts.currentMaxFrame) result.name = SPLIT_TYPE::ALL_SPARE;
    else if (first == SPLIT_TYPE::GUTTER || first == SPLIT_TYPE::MISS || first == SPLIT_TYPE::ERROR)
      result.name = SPLIT_TYPE::SPARE;
    else result.name = SPLIT_TYPE::SPLIT_MADE;
    return result;
  }

  // A first ball of a rack.
  if (facts.pinBitmask != 0) {
    tally.strikeChains = 0;
    result.name = splitName(facts.pinBitmask);
    return result;
  }
  tally.strikeChains += 1;
  tally.strikeCount += 1;
  result.strike = true;
  // Tested before the run's own name: in a 5-frame match the seventh strike in a row is
  // PERFECT_GAME, not the name for a run of seven.
  result.name = tally.strikeChains == perfectGameLength(facts.defaultMaxFrame, facts.currentMaxFrame)
                    ? SPLIT_TYPE::PERFECT_GAME
                    : strikeRunName(tally.strikeChains);
  return result;
}

}  // namespace bowl::scoring
