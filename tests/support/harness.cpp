/*
 * Builds the headless engine a test runs in, steps it by fixed amounts of time and clears up after
 * it. Log capture starts before the engine is made, so its start-up lines are caught too.
 */
#include "tests/support/harness.h"

#include <random>

namespace test {

std::filesystem::path Harness::dataRoot() { return BOWL_DATA_DIR; }
std::filesystem::path Harness::genRoot() { return BOWL_GEN_DIR; }
std::filesystem::path Harness::testRoot() { return BOWL_TEST_DATA_DIR; }

Harness::Harness(HarnessOptions options) {
  if (options.captureLog) _log = std::make_unique<eng::LogCapture>();
  else _log = std::make_unique<eng::LogCapture>(true);
  std::random_device rd;
  if (!options.dataDir.empty()) {
    _dataDir = options.dataDir;
    _ownsDataDir = false;
  } else {
    _dataDir = std::filesystem::temp_directory_path() / ("bowl-test-" + std::to_string(rd()) + std::to_string(rd()));
  }
  std::filesystem::create_directories(_dataDir);
  eng::EngineConfig cfg;
  cfg.resourceRoots = {dataRoot(), genRoot()};
  if (options.testData) cfg.resourceRoots.push_back(testRoot());
  if (!options.fixtures.empty()) cfg.resourceRoots.push_back(testRoot() / options.fixtures);
  cfg.dataDir = _dataDir;
  auto clock = std::make_unique<eng::ManualClock>();
  // The config takes the clock over on the next line, so this plain pointer is kept for the tests.
  _clock = clock.get();
  cfg.clock = std::move(clock);
  cfg.headless = true;
  _engine = std::make_unique<eng::Engine>(std::move(cfg));
}

Harness::~Harness() {
  // The engine goes first, so nothing it does while closing meets a removed folder.
  _engine.reset();
  std::error_code ec;
  if (_ownsDataDir) std::filesystem::remove_all(_dataDir, ec);
}

void Harness::step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) _engine->step(dt);
}

void Harness::stepSeconds(double seconds, double dt) {
  // Rounds to the nearest frame: 0.04 s at 1/60 is 2.4 frames and runs 2.
  int n = int(seconds / dt + 0.5);
  step(n < 1 ? 1 : n, dt);
}

}  // namespace test
