#pragma once
// A headless engine in a fresh temporary data folder, driven by a manual clock frame by frame.
// Every test makes its own; nothing survives from one to the next.
#include "engine/scene/engine.h"
#include "engine/base/log.h"

#include <filesystem>
#include <memory>

namespace test {

struct HarnessOptions {
  bool testData = true;   // also read tests/data as a resource root (fixtures win over data/)
  std::string fixtures;   // also read tests/data/<fixtures> as a root, e.g. "scene"
  // Use this data folder instead of a fresh temporary one, and leave it in place afterwards (a
  // second run of the game over the files of a first).
  std::filesystem::path dataDir;
  bool captureLog = true; // keep log lines in `log` instead of printing them
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();

  eng::Engine& engine() { return *_engine; }
  eng::ManualClock& clock() { return *_clock; }
  const std::filesystem::path& dataDir() const { return _dataDir; }
  eng::LogCapture& log() { return *_log; }

  static constexpr double kFrame = 1.0 / 60.0;
  // Runs `frames` frames of `dt` seconds each.
  void step(int frames = 1, double dt = kFrame);
  // Runs frames of `dt` until `seconds` of real clock time have passed.
  void stepSeconds(double seconds, double dt = kFrame);
  // Runs frames until the condition holds; false when `maxSeconds` ran out first.
  template <class F> bool stepUntil(F&& cond, double maxSeconds = 30, double dt = kFrame) {
    for (double t = 0; t < maxSeconds; t += dt) {
      if (cond()) return true;
      step(1, dt);
    }
    return cond();
  }

  static std::filesystem::path dataRoot();  // the game's data/
  static std::filesystem::path genRoot();   // what the build made
  static std::filesystem::path testRoot();  // tests/data fixtures

 private:
  std::unique_ptr<eng::LogCapture> _log;
  std::filesystem::path _dataDir;
  bool _ownsDataDir = true;
  eng::ManualClock* _clock = nullptr;
  std::unique_ptr<eng::Engine> _engine;
};

}  // namespace test
