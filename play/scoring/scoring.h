#pragma once
// Ten-pin scoring over one side's balls: how many pins a ball counts, the match total with strike
// and spare bonuses, the name of each ball's result, the perfect-game length and the pin total of
// the bonus lanes. Plain functions over the ball records, so the rules are tested without a match;
// the referee keeps the counters and hands them in.
//
// A side's list holds its balls in order; `round` is the ball within its frame. In the last frame
// (and in every frame a continue adds) a strike or a spare brings a new rack, so a ball there may
// be a first ball of a rack although its round is 1 or 2. Only balls that exist are read: a round
// that claims an earlier ball the list does not hold is taken as a first ball of a rack.
#include "core/def.h"
#include "core/score.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bowl::scoring {

using SPLIT_TYPE = Def::SPLIT_TYPE;

// Pins a new ball counts, from the pins down since the last re-rack (earlier balls' included).
// `earlier` is the side's list before this ball.
int32_t ballPinCount(std::span<const Score> earlier, int32_t round, int32_t pinsDown);

// The running total at the end of each frame, in the order of the frames' first balls: the pins
// with their strike and spare bonuses as far as the balls after them exist, without bonus-pin
// points.
struct FrameTotal {
  int32_t frame = 0;
  int32_t total = 0;
};
std::vector<FrameTotal> runningTotals(std::span<const Score> balls);

// The side's total: its bonus-pin points, plus every frame's pins with its strike or spare bonus
// as far as the balls after it exist.
int32_t totalScore(std::span<const Score> balls, int32_t bonusPoints);

// The name of a leave after a first ball of a rack: a split's name, else ERROR. Masks hold pin
// n in bit n - 1.
SPLIT_TYPE splitName(int32_t pinBitmask);

// Balls in a match of nothing but strikes: one per ordinary frame, three in the last frame and in
// each frame a continue added.
int32_t perfectGameLength(int32_t defaultMaxFrame, int32_t currentMaxFrame);

// A bonus lane's pins: each ball counts every pin down since the field was re-racked, so the last
// ball counts, plus a hundred for every earlier ball that cleared a field of a hundred.
int32_t bonusTotalPin(std::span<const Score> balls);

// What a side has made in this match.
struct SideTally {
  int32_t strikeChains = 0;  // the current run of strikes
  int32_t strikeCount = 0;   // strikes
  int32_t spareChains = 0;   // spares, never set back within a match
};

struct BallFacts {
  int32_t pinBitmask = 0;         // pins standing after the ball
  bool isGutter = false;          // the ball went into a gutter
  SPLIT_TYPE lastSplitState = SPLIT_TYPE::ERROR;  // the name of the ball before (of either side)
  int32_t defaultMaxFrame = 5;
  int32_t currentMaxFrame = 5;
};

struct BallResult {
  SPLIT_TYPE name = SPLIT_TYPE::ERROR;
  bool strike = false;
  bool spare = false;
};

// Names the last ball of `balls` and counts it into `tally`.
BallResult classifyBall(std::span<const Score> balls, const BallFacts& facts, SideTally& tally);

}  // namespace bowl::scoring
