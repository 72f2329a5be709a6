#pragma once
// Unfinished-match files built by hand from the file's field table, not by the game's writer:
// every field put at its own offset in a zeroed payload, then the length and the sum spelled out
// byte by byte. The writer must make these bytes; the reader must take them.
#include "play/referee/match_record.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace golden {

struct Ball {
  int32_t frame, round, pins, bonus;
};

struct Match {
  int32_t level = 3;
  uint8_t isBonusStage = 0;
  int32_t background = 0, lane = 0;
  std::vector<Ball> mine;
  int32_t myBonus = 0;
  std::vector<Ball> theirs;
  int32_t theirBonus = 0;
  // Fields 11 to 25, in the table's order.
  int32_t items = 0, continueCount = 0, currentFrame = 0, defaultMaxFrame = 5, currentMaxFrame = 5,
          currentTurn = 0, currentRound = 0;
  int32_t mySpares = 0, myStrikeChain = 0, myStrikes = 0, theirSpares = 0, theirStrikeChain = 0, theirStrikes = 0;
  int32_t currentPlayer = 1, enemyBallType = 0;
  // A bonus stage's field after field 25: the word count K, then the words; none: nothing written.
  std::optional<std::vector<int32_t>> field;
};

inline void put32(std::vector<uint8_t>& p, size_t at, int32_t v) {
  for (size_t i = 0; i < 4; ++i) p[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

// The payload, `n` bytes long (0: the smallest of 256, 512, 1024 ... that holds the record).
inline std::vector<uint8_t> payload(const Match& m, size_t n = 0) {
  const size_t mine = m.mine.size(), theirs = m.theirs.size();
  const size_t fieldBytes = m.field ? 4 + 4 * m.field->size() : 0;
  const size_t record = 89 + 16 * (mine + theirs) + fieldBytes;
  if (n == 0)
    for (n = 256; n < record; n *= 2) {
    }
  std::vector<uint8_t> p(n, 0);
  put32(p, 0, m.level);
  p[4] = m.isBonusStage;
  put32(p, 5, m.background);
  put32(p, 9, m.lane);
  put32(p, 13, int32_t(mine));
  auto balls = [&](size_t at, const std::vector<Ball>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      put32(p, at + 16 * i, list[i].frame);
      put32(p, at + 16 * i + 4, list[i].round);
      put32(p, at + 16 * i + 8, list[i].pins);
      put32(p, at + 16 * i + 12, list[i].bonus);
    }
  };
  balls(17, m.mine);
  const size_t myBonusAt = 17 + 16 * mine;
  put32(p, myBonusAt, m.myBonus);
  put32(p, myBonusAt + 4, int32_t(theirs));
  balls(myBonusAt + 8, m.theirs);
  const size_t theirBonusAt = myBonusAt + 8 + 16 * theirs;
  put32(p, theirBonusAt, m.theirBonus);
  const int32_t rest[15] = {m.items,        m.continueCount,   m.currentFrame, m.defaultMaxFrame, m.currentMaxFrame,
                            m.currentTurn,  m.currentRound,    m.mySpares,     m.myStrikeChain,   m.myStrikes,
                            m.theirSpares,  m.theirStrikeChain, m.theirStrikes, m.currentPlayer,   m.enemyBallType};
  for (size_t i = 0; i < 15; ++i) put32(p, theirBonusAt + 4 + 4 * i, rest[i]);
  if (m.field) {
    const size_t at = theirBonusAt + 64;
    put32(p, at, int32_t(m.field->size()));
    for (size_t i = 0; i < m.field->size(); ++i) put32(p, at + 4 + 4 * i, (*m.field)[i]);
  }
  return p;
}

// The container around a payload: int32 length, the bytes, int64 sum of them as unsigned bytes.
inline std::vector<uint8_t> file(const std::vector<uint8_t>& payload, std::optional<int32_t> length = std::nullopt,
                                 std::optional<int64_t> sum = std::nullopt) {
  int64_t s = 0;
  for (uint8_t b : payload) s += b;
  const uint32_t n = uint32_t(length.value_or(int32_t(payload.size())));
  const uint64_t total = uint64_t(sum.value_or(s));
  std::vector<uint8_t> out;
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
  out.insert(out.end(), payload.begin(), payload.end());
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(total >> (8 * i)));
  return out;
}
inline std::vector<uint8_t> file(const Match& m, size_t n = 0) { return file(payload(m, n)); }

// The record the game's side should hold for a match.
inline bowl::MatchRecord record(const Match& m) {
  bowl::MatchRecord r;
  r.level = m.level;
  r.isBonusStage = m.isBonusStage != 0;
  r.background = m.background;
  r.lane = m.lane;
  auto scores = [](const std::vector<Ball>& list) {
    std::vector<bowl::Score> out;
    for (const Ball& b : list) {
      bowl::Score s;
      s.setFrame(b.frame), s.setRound(b.round), s.setPinCount(b.pins), s.setBonusScore(b.bonus);
      out.push_back(s);
    }
    return out;
  };
  r.myScore = scores(m.mine);
  r.myBonusScore = m.myBonus;
  r.enemyScore = scores(m.theirs);
  r.enemyBonusScore = m.theirBonus;
  r.items = m.items, r.continueCount = m.continueCount, r.currentFrame = m.currentFrame;
  r.defaultMaxFrame = m.defaultMaxFrame, r.currentMaxFrame = m.currentMaxFrame;
  r.currentTurn = m.currentTurn, r.currentRound = m.currentRound;
  r.mySpareChains = m.mySpares, r.myStrikeChains = m.myStrikeChain, r.myStrikeCount = m.myStrikes;
  r.enemySpareChains = m.theirSpares, r.enemyStrikeChains = m.theirStrikeChain, r.enemyStrikeCount = m.theirStrikes;
  r.currentPlayer = m.currentPlayer, r.enemyBallType = m.enemyBallType;
  if (m.field) r.bonusField = *m.field;
  return r;
}

// A two-player match after player 1's turn in frame 2 (index 2): both sides' balls, counters,
// lane 3 on background 3, player 2's ball 7 to come.
inline Match offlineMidMatch() {
  Match m;
  m.level = 12;
  m.background = 3, m.lane = 3;
  m.mine = {{0, 0, 10, 0}, {1, 0, 7, 2}, {1, 1, 3, 1}, {2, 0, 4, 0}, {2, 1, 5, 0}};
  m.myBonus = 3;
  m.theirs = {{0, 0, 9, 0}, {0, 1, 0, 0}, {1, 0, 10, 0}};
  m.theirBonus = 0;
  m.continueCount = 0;
  m.currentFrame = 2, m.currentTurn = 1, m.currentRound = 0;
  m.mySpares = 1, m.myStrikeChain = 0, m.myStrikes = 1;
  m.theirSpares = 0, m.theirStrikeChain = 1, m.theirStrikes = 1;
  m.currentPlayer = 2, m.enemyBallType = 7;
  return m;
}

// A bonus stage of three frames after two balls, 30 and then 70 pins down of the hundred; the
// field's words hold the pins still shown.
inline Match bonusStage(std::optional<std::vector<int32_t>> field) {
  Match m;
  m.level = 10;
  m.isBonusStage = 1;
  m.mine = {{0, 0, 30, 0}, {1, 0, 70, 0}};
  m.currentFrame = 2, m.defaultMaxFrame = 3, m.currentMaxFrame = 3;
  m.enemyBallType = 0;
  m.field = std::move(field);
  return m;
}

}  // namespace golden
