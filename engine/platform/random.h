#pragma once
// The game's random numbers: one seedable generator (PCG32), the same sequence for the same seed
// on every machine. Seeded from the system at start; tests call seed(), or put a ScriptedRandom
// in its place to fix single draws: engine.setServiceAs<Random>(...).
#include "engine/scene/engine.h"

#include <cstdint>
#include <deque>

namespace eng {

class Random : public Service {
 public:
  explicit Random(Engine& engine);
  void seed(uint64_t seed);

  virtual uint32_t nextU32();
  // An integer in [min, max); min when max <= min. Unbiased.
  virtual int range(int min, int maxExclusive);
  // A float in [0, 1).
  virtual float value();
  // A float in [min, max].
  float range(float min, float max) { return min + (max - min) * value(); }

 private:
  uint64_t _state = 0, _inc = 1;
};

// Gives the queued integers to range() first (each must lie in the asked range, or it is skipped
// and the generator answers), then falls back to the seeded generator.
class ScriptedRandom : public Random {
 public:
  explicit ScriptedRandom(Engine& engine, uint64_t seedValue = 1) : Random(engine) { seed(seedValue); }
  void queue(int value) { _ints.push_back(value); }
  void queueValue(float v) { _floats.push_back(v); }
  int range(int min, int maxExclusive) override;
  float value() override;
  using Random::range;

 private:
  std::deque<int> _ints;
  std::deque<float> _floats;
};

}  // namespace eng
