#pragma once
// A time-based (version 1) identifier in the standard 8-4-4-4-12 text form, uppercase hex.
// Nothing in the game needs one today; it is kept for tools and services that may.
#include <array>
#include <cstdint>
#include <string>

namespace bowl {

class UUID {
 public:
  UUID() = delete;

  struct zant_uuid_t {
    uint32_t time_low = 0;
    uint16_t time_mid = 0;
    uint16_t time_hi_and_version = 0;
    uint8_t clock_seq_hi_and_reserved = 0;
    uint8_t clock_seq_low = 0;
    std::array<uint8_t, 6> node{};
  };

  // A new identifier from the local clock (the current engine's, when there is one).
  static std::string M_Create_UUID();
  // The same from a given clock reading: 100-nanosecond intervals since 1970 on the local clock.
  static std::string M_Create_UUID(uint64_t localIntervalsSince1970);

  // 100-nanosecond intervals since 15 October 1582, from intervals since 1970.
  static uint64_t get_system_time(uint64_t localIntervalsSince1970);
  // Sixteen bytes: 0 to 13 random, 14 and 15 zero; the multicast bit of byte 0 set, as a random
  // node must have it.
  static std::array<uint8_t, 16> get_random(uint64_t seed);
  // Whole seconds since 1970 on the local clock.
  static uint64_t time();
  // Reseeds from `seconds` and returns 15 random bits.
  static uint32_t _rand(uint64_t seconds);

  static zant_uuid_t make(uint64_t timestamp, uint32_t clockSeq, const std::array<uint8_t, 16>& random);
  static std::string text(const zant_uuid_t& id);

  // 100-nanosecond intervals from the Gregorian reform to 1970.
  static constexpr uint64_t kGregorianOffset = 0x01B21DD213814000ull;

 private:
  static inline uint64_t g_nSeed = 0;
};

}  // namespace bowl
