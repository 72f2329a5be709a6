/*
 * Builds an identifier from one local clock reading. The reading is cut to whole seconds to seed
 * both the node bytes and the clock sequence, while the full reading, moved to the Gregorian
 * epoch, fills the time fields; make() packs the parts and text() prints them. Identifiers made
 * within the same second therefore differ only in their time fields.
 */
#include "core/uuid.h"

#include "engine/platform/local_clock.h"
#include "engine/scene/engine.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>

namespace bowl {

namespace {

// Milliseconds since 1970 on the local clock: the engine's local clock when an engine runs (tests
// fix it), else the machine's.
int64_t localMillisSince1970() {
  if (eng::Engine* e = eng::Engine::current()) {
    static const int64_t epoch = eng::DateTime::make(1970, 1, 1)->ticks();
    return e->service<eng::LocalClock>().now().ticks() - epoch;
  }
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // tm_gmtoff is the offset in seconds east of UTC, so UTC+9 adds 32,400,000 ms.
  return ms + int64_t(local.tm_gmtoff) * 1000;
}

uint64_t splitmix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

uint64_t UUID::get_system_time(uint64_t localIntervalsSince1970) { return localIntervalsSince1970 + kGregorianOffset; }

std::array<uint8_t, 16> UUID::get_random(uint64_t seed) {
  std::array<uint8_t, 16> bytes{};
  uint64_t state = seed;
  for (int i = 0; i < 7; ++i) {
    auto v = uint16_t(splitmix(state) % 65535);  // 0 to 65534
    bytes[size_t(2 * i)] = uint8_t(v & 0xFF);
    bytes[size_t(2 * i + 1)] = uint8_t(v >> 8);
  }
  bytes[0] |= 0x01;
  return bytes;
}

uint64_t UUID::time() {
  int64_t ms = localMillisSince1970();
  return ms < 0 ? 0 : uint64_t(ms / 1000);
}

uint32_t UUID::_rand(uint64_t seconds) {
  g_nSeed = seconds;
  g_nSeed = g_nSeed * 214013u + 2531011u;
  // Bits 16 to 30 of the state are kept: for seconds 0 the state becomes 2531011, and 2531011 >>
  // 16 is 38.
  return uint32_t((g_nSeed >> 16) & 0x7FFF);
}

UUID::zant_uuid_t UUID::make(uint64_t timestamp, uint32_t clockSeq, const std::array<uint8_t, 16>& random) {
  zant_uuid_t id;
  id.time_low = uint32_t(timestamp & 0xFFFFFFFFu);
  id.time_mid = uint16_t((timestamp >> 32) & 0xFFFF);
  // The version digit 1 goes above the top 12 bits of the time. For a reading of 0 the timestamp
  // is the offset itself, and the first three groups print as 13814000-1DD2-11B2.
  id.time_hi_and_version = uint16_t(((timestamp >> 48) & 0x0FFF) + 0x1000);
  // Only 14 bits of clockSeq fit: the mask drops bit 14 of what _rand() returns, and adding 0x80
  // sets the variant bits, so this byte lies between 80 and BF.
  id.clock_seq_hi_and_reserved = uint8_t(((clockSeq >> 8) & 0x3F) + 0x80);
  id.clock_seq_low = uint8_t(clockSeq & 0xFF);
  for (size_t i = 0; i < 6; ++i) id.node[i] = random[i];
  return id;
}

std::string UUID::text(const zant_uuid_t& id) {
  return fmt::format("{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}", id.time_low, id.time_mid,
                     id.time_hi_and_version, id.clock_seq_hi_and_reserved, id.clock_seq_low, id.node[0], id.node[1],
                     id.node[2], id.node[3], id.node[4], id.node[5]);
}

std::string UUID::M_Create_UUID(uint64_t localIntervalsSince1970) {
  uint64_t seconds = localIntervalsSince1970 / 10000000u;
  g_nSeed = seconds;
  auto random = get_random(g_nSeed);
  uint32_t clockSeq = _rand(seconds);
  return text(make(get_system_time(localIntervalsSince1970), clockSeq, random));
}

std::string UUID::M_Create_UUID() {
  int64_t ms = localMillisSince1970();
  return M_Create_UUID(ms < 0 ? 0 : uint64_t(ms) * 10000u);
}

}  // namespace bowl
