// A save as the player feels it: one atomic replace of a 20 KB file (the player file with its
// two arrays of 1000 numbers is of that size), on the real disk with every fsync.
#include "engine/platform/files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {
struct TempEngine {
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  TempEngine() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("bowl-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    eng::EngineConfig cfg;
    cfg.dataDir = dir;
    engine = std::make_unique<eng::Engine>(std::move(cfg));
  }
  ~TempEngine() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

std::vector<uint8_t> payload(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t('0' + i % 10);
  return b;
}

void BM_AtomicWrite(benchmark::State& state) {
  TempEngine t;
  auto& files = t.engine->service<eng::Files>();
  auto bytes = payload(size_t(state.range(0)));
  for (auto _ : state) {
    if (!files.write("player.dat", bytes)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AtomicWrite)->Arg(20 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same write without the disk, to show what the syncs cost.
void BM_AtomicWriteInMemory(benchmark::State& state) {
  TempEngine t;
  eng::Files files(*t.engine, "/data", std::make_shared<eng::MemoryFileSystem>());
  auto bytes = payload(size_t(state.range(0)));
  for (auto _ : state) {
    if (!files.write("player.dat", bytes)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AtomicWriteInMemory)->Arg(20 * 1024)->Unit(benchmark::kMicrosecond);
}  // namespace
