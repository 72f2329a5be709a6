// A save as the player feels it: one atomic replace of a 20 KB file (the player file with its
// two arrays of 1000 numbers is of that size), on the real disk with every fsync.
#include "bench/support/temp_engine.h"

#include <benchmark/benchmark.h>

namespace {
using bench::TempEngine;

std::vector<uint8_t> payload(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t('0' + i % 10);
  return b;
}

void BM_AtomicWrite(benchmark::State& state) {
  TempEngine t;
  eng::Files& files = t.files();
  auto bytes = payload(size_t(state.range(0)));
  for (auto _ : state) {
    if (!files.write("player.dat", bytes)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AtomicWrite)->Arg(20 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same write without the disk, to show what the syncs cost.
void BM_AtomicWriteInMemory(benchmark::State& state) {
  TempEngine t(true);
  eng::Files& files = t.files();
  auto bytes = payload(size_t(state.range(0)));
  for (auto _ : state) {
    if (!files.write("player.dat", bytes)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AtomicWriteInMemory)->Arg(20 * 1024)->Unit(benchmark::kMicrosecond);
}  // namespace
