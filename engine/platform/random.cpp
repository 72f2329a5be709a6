/*
 * Draws numbers from one 64-bit state that nextU32() advances; range() and value() reduce its
 * 32-bit output. ScriptedRandom answers from its queues first, which leaves that state unmoved,
 * and otherwise uses the same generator.
 */
#include "engine/platform/random.h"

#include "engine/base/log.h"

#include <random>

namespace eng {

Random::Random(Engine& engine) : Service(engine) {
  std::random_device rd;
  seed(uint64_t(rd()) << 32 | rd());
}

void Random::seed(uint64_t s) {
  // PCG32 initialisation (O'Neill), with a fixed stream.
  _state = 0;
  _inc = (0xda3e39cb94b95bdbULL << 1) | 1;
  nextU32();
  _state += s;
  nextU32();
}

uint32_t Random::nextU32() {
  uint64_t old = _state;
  _state = old * 6364136223846793005ULL + _inc;
  uint32_t xorshifted = uint32_t(((old >> 18) ^ old) >> 27);
  uint32_t rot = uint32_t(old >> 59);
  // Masking with 31 keeps the shift legal when rot is 0, where a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  uint32_t span = uint32_t(int64_t(maxExclusive) - min);
  // Lemire's multiply-and-reject: no modulo bias.
  uint64_t m = uint64_t(nextU32()) * span;
  uint32_t low = uint32_t(m);
  if (low < span) {
    // This is 2^32 mod span, 4 for a span of 6: a draw of 0x80000000 gives low 0 and is redrawn,
    // while 0xC0000000 is kept and gives min + 4.
    uint32_t threshold = uint32_t(-span) % span;
    while (low < threshold) {
      m = uint64_t(nextU32()) * span;
      low = uint32_t(m);
    }
  }
  return int(int64_t(min) + int64_t(m >> 32));
}

float Random::value() { return float(nextU32() >> 8) * (1.0f / 16777216.0f); }

int ScriptedRandom::range(int min, int maxExclusive) {
  // A value outside the range is used up and the next queued one is tried: 9 then 3 for range(0,
  // 6) gives 3.
  while (!_ints.empty()) {
    int v = _ints.front();
    _ints.pop_front();
    if (v >= min && (v < maxExclusive || (maxExclusive <= min && v == min))) return v;
    logWarning("random: scripted {} is outside [{}, {}); drawing instead", v, min, maxExclusive);
  }
  return Random::range(min, maxExclusive);
}

float ScriptedRandom::value() {
  if (!_floats.empty()) {
    float v = _floats.front();
    _floats.pop_front();
    return v;
  }
  return Random::value();
}

}  // namespace eng
