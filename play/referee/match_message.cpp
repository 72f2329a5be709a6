/*
 * Turns one ball into bytes for the opponent and turns received bytes back into a checked ball.
 * encode puts a kind byte first while decode expects a span without it, so the output of one fits
 * the other only after its first byte is dropped. decode judges the length before it reads a
 * field, then refuses or adjusts the values one by one, and reports either outcome through the
 * note.
 */
#include "play/referee/match_message.h"

#include "engine/platform/binary.h"
#include "play/lane/lane.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>

namespace bowl::match_message {

Box laneBox() {
  const float half = lane::kLaneWidth / 2 + lane::kGutterWidth;
  return {-half, half, lane::kFloorStartZ, lane::kPitZ};
}

std::vector<uint8_t> encode(const BallMessage& m) {
  eng::BinaryWriter w(kReceivedHeadBytes + 1 + kPointBytes * m.route.size());
  w.writeU8(kKindData);
  // Items 17 (bits 0 and 4) with a skipped round give 0x11 | 0x20 = 0x31. The mask keeps a stray
  // higher item bit from being read as the skip flag.
  w.writeU8(uint8_t((m.items & kItemMask) | (m.isSkipRound ? 1 << kSkipRoundBit : 0)));
  for (const PIN_INFO& p : m.pins) {
    w.writeFloat(p.delayTime());
    w.writeBool(p.isKinematic());
  }
  for (const eng::vec2& p : m.route) {
    w.writeFloat(p.x);
    w.writeFloat(p.y);
  }
  return w.take();
}

namespace {

// Takes a coordinate within the tolerance of [lo, hi] onto it; false when it lies further out.
bool ontoBox(float& v, float lo, float hi, int& moved) {
  // A NaN makes both comparisons false and would pass as near, so the caller has to rule it out
  // first.
  if (v < lo - kBoxTolerance || v > hi + kBoxTolerance) return false;
  const float c = std::clamp(v, lo, hi);
  if (c != v) ++moved, v = c;
  return true;
}

}  // namespace

std::optional<BallMessage> decode(std::span<const uint8_t> received, std::string& note) {
  note.clear();
  auto refuse = [&note](std::string why) -> std::optional<BallMessage> {
    note = std::move(why);
    return std::nullopt;
  };
  const size_t n = received.size();
  // Tested before the subtraction below, which is unsigned and would wrap for a shorter message.
  if (n < kReceivedHeadBytes) return refuse(fmt::format("{} bytes, fewer than the {} of the pin records", n, kReceivedHeadBytes));
  // 59 bytes hold one point; 60 are refused.
  if ((n - kReceivedHeadBytes) % kPointBytes != 0)
    return refuse(fmt::format("{} bytes: the route's {} bytes are not whole points of {}", n, n - kReceivedHeadBytes,
                              kPointBytes));
  const size_t points = (n - kReceivedHeadBytes) / kPointBytes;
  if (points > kMaxRoutePoints)
    return refuse(fmt::format("{} route points, more than the {} a ball can roll", points, kMaxRoutePoints));

  // The length is right, so no read below can run short.
  eng::BinaryReader r(received);
  BallMessage m;
  const uint8_t bits = *r.readU8();
  m.items = bits & kItemMask;
  m.isSkipRound = (bits >> kSkipRoundBit & 1) != 0;
  int clamped = 0;
  for (size_t i = 0; i < m.pins.size(); ++i) {
    float delay = *r.readFloat();
    const uint8_t standing = *r.readU8();
    // Comes ahead of the clamp, since a NaN is neither below 0 nor above kMaxDelay and would slip
    // through it.
    if (!std::isfinite(delay)) return refuse(fmt::format("pin {}: the delay is not a finite number", i + 1));
    if (standing > 1) return refuse(fmt::format("pin {}: the standing byte is {}, not 0 or 1", i + 1, standing));
    if (delay < 0 || delay > kMaxDelay) ++clamped, delay = std::clamp(delay, 0.0f, kMaxDelay);
    m.pins[i] = PIN_INFO(delay, standing == 1);
  }
  const Box box = laneBox();
  int moved = 0;
  m.route.resize(points);
  for (size_t i = 0; i < points; ++i) {
    eng::vec2& p = m.route[i];
    p.x = *r.readFloat();
    p.y = *r.readFloat();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return refuse(fmt::format("route point {} is not a finite number", i));
    if (!ontoBox(p.x, box.minX, box.maxX, moved) || !ontoBox(p.y, box.minZ, box.maxZ, moved))
      return refuse(fmt::format("route point {} ({}, {}) is off the lane", i, p.x, p.y));
  }

  std::vector<std::string> changes;
  if (clamped) changes.push_back(fmt::format("{} delays put into 0 to {} s", clamped, kMaxDelay));
  if (moved) changes.push_back(fmt::format("{} coordinates put onto the lane", moved));
  // The route is dropped only after its points were checked, so a skipped ball with a point off
  // the lane is still refused.
  if (m.isSkipRound && !m.route.empty()) {
    changes.push_back(fmt::format("the skipped ball's {} route points left out", m.route.size()));
    m.route.clear();
  }
  // Joining no changes gives an empty string, which tells the caller that the ball was taken as
  // received.
  note = fmt::format("{}", fmt::join(changes, "; "));
  return m;
}

std::vector<uint8_t> ballChanged(int32_t index) { return {kKindBallChanged, uint8_t(index)}; }
std::vector<uint8_t> useItem(int32_t itemType) { return {kKindUseItem, uint8_t(itemType)}; }

}  // namespace bowl::match_message
