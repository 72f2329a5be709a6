// The reader of the opponent's ball message on arbitrary bytes. A message it takes holds only
// what a replay can use (finite numbers on the lane, delays in range, a route a ball can roll),
// and what the writer makes of it reads back the same.
#include "play/referee/match_message.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

namespace mm = bowl::match_message;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string note;
  auto m = mm::decode(std::span<const uint8_t>(data, size), note);
  if (!m) {
    check(!note.empty());
    return 0;
  }
  check(m->items >= 0 && m->items <= mm::kItemMask);
  check(m->route.size() <= mm::kMaxRoutePoints && (!m->isSkipRound || m->route.empty()));
  const mm::Box box = mm::laneBox();
  for (const auto& p : m->pins) check(std::isfinite(p.delayTime()) && p.delayTime() >= 0 && p.delayTime() <= mm::kMaxDelay);
  for (const auto& p : m->route) check(p.x >= box.minX && p.x <= box.maxX && p.y >= box.minZ && p.y <= box.maxZ);
  const auto sent = mm::encode(*m);
  auto again = mm::decode(std::span<const uint8_t>(sent).subspan(1), note);
  check(again && *again == *m && note.empty());
  return 0;
}
