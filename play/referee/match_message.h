#pragma once
// The message of one ball for the online opponent, and the codec between the two. No scene is
// involved: the referee fills a message from the live state and replays one it receives, the
// fuzz target feeds the reader anything.
//
// As sent (little-endian, no alignment):
//   byte 0        kind, 3 (MESSAGE DATA)
//   byte 1        item bits: bit i for ITEM_TYPE i (0 size-up ... 4 ghost ball), bit 5 the turn
//                 timer ended the turn before a throw; bits 6 and 7 are not used
//   bytes 2-51    ten pin records, pins 1 to 10: float32 delay of the first contact (0 = none),
//                 one byte 1 when the pin still stood after the ball, else 0
//   bytes 52-     the route, each point float32 x, float32 z
// so 52 + 8 bytes a point. The opponent's side receives it without the kind byte: items at 0,
// pin records from 1, the route from 51.
//
// What comes in is checked whole before any of it is used, since a peer may send anything: a
// length that is not 51 + 8 a point, more points than a ball can roll, a float that is not
// finite, a standing byte that is not 0 or 1, or a point off the lane's box by more than
// kBoxTolerance refuse the message. A point within the tolerance is put onto the box and a
// delay into [0, kMaxDelay]; the note says so.
#include "core/def.h"
#include "core/game_types.h"
#include "engine/base/math.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bowl {

struct BallMessage {
  int32_t items = 0;  // bits 0 to 4, ITEM_TYPE order
  bool isSkipRound = false;
  std::array<PIN_INFO, 10> pins{};
  std::vector<eng::vec2> route;  // (x, z) of each point

  bool operator==(const BallMessage&) const = default;
};

namespace match_message {

// The first byte of a sent message: its kind from the game's one table of message kinds.
inline constexpr uint8_t kKindData = uint8_t(Def::MESSAGE::DATA);
inline constexpr uint8_t kKindUseItem = uint8_t(Def::MESSAGE::USE_ITEM);
inline constexpr uint8_t kKindBallChanged = uint8_t(Def::MESSAGE::BALL_CHANGED);
inline constexpr int kSkipRoundBit = 5;
inline constexpr int32_t kItemMask = 0x1F;
inline constexpr size_t kPinRecordBytes = 5;
inline constexpr size_t kReceivedHeadBytes = 1 + 10 * kPinRecordBytes;  // 51
inline constexpr size_t kPointBytes = 8;
// A ball records a point at its throw and every 0.2 s until it is ended, at the latest after
// 30 s of rolling; one point more for the rounding of the last wait.
inline constexpr size_t kMaxRoutePoints = 152;
// A pin's fall waits on its delay: longer than this no ball takes to reach the back row.
inline constexpr float kMaxDelay = 5;
// How far a point may lie off the lane's box (lane and gutters across, floor start to pit along)
// and still be taken, put onto the box: a ball rolls a little over the pit's edge before it drops.
inline constexpr float kBoxTolerance = 2;

// The lane's box a route must keep to.
struct Box {
  float minX, maxX, minZ, maxZ;
};
Box laneBox();

// The message as sent, kind byte first.
std::vector<uint8_t> encode(const BallMessage& m);
// The message as received (no kind byte), or nothing with `note` saying why. A message taken
// with changes (points put onto the box, delays into range, the route of a skipped ball left
// out) is returned changed and `note` says what changed; otherwise `note` is empty.
std::optional<BallMessage> decode(std::span<const uint8_t> received, std::string& note);

// The two-byte messages of a match: the local player's new ball, an item used.
std::vector<uint8_t> ballChanged(int32_t index);
std::vector<uint8_t> useItem(int32_t itemType);

}  // namespace match_message
}  // namespace bowl
