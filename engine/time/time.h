#pragma once
// Frame time as components read it. All durations in seconds.
#include <cstdint>
#include <memory>

namespace eng {

struct Time {
  float deltaTime = 0;           // scaled; the fixed step while inside a fixed step
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;           // 0 stops fixed steps and scaled waits
  float maximumDeltaTime = 1.0f / 3.0f;  // long frames are clamped to this
  double time = 0;               // scaled time since start
  double unscaledTime = 0;
  double fixedTime = 0;
  double realtimeSinceStartup = 0;
  double sceneLoadTime = 0;      // scaled time at the last scene load
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  double timeSinceLevelLoad() const { return time - sceneLoadTime; }
};

// Source of real time for the frame loop.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() = 0;  // seconds, monotonic
};

class SteadyClock : public Clock {
 public:
  double now() override;
};

// Time moves only when told: tests and the headless game drive the loop frame by frame.
class ManualClock : public Clock {
 public:
  double now() override { return _now; }
  void advance(double seconds) { _now += seconds; }

 private:
  double _now = 0;
};

}  // namespace eng
