#pragma once
// The record of a match left unfinished, as its file holds it, and the codec between the two. No
// scene is involved: the referee fills a record and applies one, the choice popup reads the first
// two fields to pick the scene, and the fuzz target feeds the reader anything.
//
// The file is the checksummed container (core/checksum_container.h) around the payload below,
// little-endian, no alignment:
//   int32 level, bool isBonusStage (one byte, 0 or 1), int32 background, int32 lane,
//   int32 myCount, myCount balls, int32 myBonusScore,
//   int32 enemyCount, enemyCount balls, int32 enemyBonusScore,
//   int32 items, continueCount, currentFrame, defaultMaxFrame, currentMaxFrame, currentTurn,
//   currentRound, mySpareChains, myStrikeChains, myStrikeCount, enemySpareChains,
//   enemyStrikeChains, enemyStrikeCount, currentPlayer, enemyBallType
// where a ball is int32 frame, round, pinCount, bonusScore: 89 + 16 bytes a ball. A bonus stage
// keeps its field after that: int32 K and K words of shown pins (pin n is bit (n - 1) mod 25 of
// word (n - 1) / 25), at most the hundred-pin field's 4 words. K = 0, or no bytes left after the
// record, is a full rack (files of older writers, whose padding is zero).
//
// The writer pads the payload with zero bytes to the smallest of 256, 512, 1024 ... that holds
// it; the length and the sum cover the padding. The reader takes any length that holds the
// record, and refuses the whole file at the first field it cannot take: a record is read into a
// scratch copy and checked whole before any of it is applied.
#include "core/score.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bowl {

struct MatchRecord {
  int32_t level = 1;
  bool isBonusStage = false;
  int32_t background = 0;
  int32_t lane = 0;
  std::vector<Score> myScore;
  int32_t myBonusScore = 0;
  std::vector<Score> enemyScore;
  int32_t enemyBonusScore = 0;
  int32_t items = 0;
  int32_t continueCount = 0;
  int32_t currentFrame = 0;
  int32_t defaultMaxFrame = 5;
  int32_t currentMaxFrame = 5;
  int32_t currentTurn = 0;
  int32_t currentRound = 0;
  int32_t mySpareChains = 0, myStrikeChains = 0, myStrikeCount = 0;
  int32_t enemySpareChains = 0, enemyStrikeChains = 0, enemyStrikeCount = 0;
  int32_t currentPlayer = 1;
  int32_t enemyBallType = 0;
  // A bonus stage's shown pins, 25 to a word; empty on a full rack. Written only on a bonus stage.
  std::vector<int32_t> bonusField;

  bool operator==(const MatchRecord&) const = default;
};

namespace match_record {

inline constexpr size_t kFixedBytes = 89;
inline constexpr size_t kBallBytes = 16;
inline constexpr size_t kFirstCapacity = 256;
inline constexpr int32_t kBonusFieldWords = 4;
inline constexpr int32_t kPinsPerWord = 25;
// Where a file comes from: the stage file names a stage; the two-player file keeps whatever stage
// the run last chose, which may be none (0).
enum class Kind { Stage, TwoPlayer };

// Bytes of the record itself, the bonus field included, and the payload the writer makes of it.
size_t recordBytes(const MatchRecord& r);
size_t capacityFor(size_t bytes);

// The payload, padded.
std::vector<uint8_t> encode(const MatchRecord& r);
// The whole file: the container around the payload.
std::vector<uint8_t> encodeFile(const MatchRecord& r);

// The record in a payload, or nothing with `error` naming the first field refused.
std::optional<MatchRecord> decode(std::span<const uint8_t> payload, Kind kind, std::string& error);
// The record in a whole file: the container unwrapped and its sum checked, then decode.
std::optional<MatchRecord> decodeFile(std::span<const uint8_t> file, Kind kind, std::string& error);

// The first two fields of a stage file, for the choice popup to pick the scene of a resumed
// stage. The whole file is checked as the referee will check it, so a file the referee would
// refuse does not send the player to a scene for it.
struct StageHead {
  int32_t level = 0;
  bool isBonusStage = false;
};
std::optional<StageHead> readStageHead(std::span<const uint8_t> file, std::string& error);

}  // namespace match_record
}  // namespace bowl
