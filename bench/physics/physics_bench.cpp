// One physics step with a ball and a full rack (eleven bodies, lane, gutters, kickbacks), through
// the engine and through a bare Bullet world holding the same bodies; the ratio is what the
// engine's layer costs (transform sync, layers, contact scan and hooks).
#include "bench/support/bare_rack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace bench_rack;

// Items are steps; the world is built anew, untimed, for every throw.
template <class Rack> void throwSteps(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rack = std::make_unique<Rack>();
    state.ResumeTiming();
    for (int i = 0; i < kStepsPerThrow; ++i) rack->step();
    state.PauseTiming();
    rack.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kStepsPerThrow);
}

void BM_RackThrowStep_Engine(benchmark::State& state) { throwSteps<EngineRack>(state); }
void BM_RackThrowStep_BareBullet(benchmark::State& state) { throwSteps<BareRackDefault>(state); }

// Both in one loop, so that the ratio compares runs made under the same machine load.
void BM_RackThrowStep_LayerCostRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double ours = 0, bare = 0;
  for (auto _ : state) {
    EngineRack a;
    auto t0 = Clock::now();
    for (int i = 0; i < kStepsPerThrow; ++i) a.step();
    auto t1 = Clock::now();
    BareRackDefault b;
    auto t2 = Clock::now();
    for (int i = 0; i < kStepsPerThrow; ++i) b.step();
    auto t3 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t3 - t2).count();
  }
  const double steps = double(state.iterations()) * kStepsPerThrow;
  state.counters["engine_us_per_step"] = ours / steps * 1e6;
  state.counters["bare_us_per_step"] = bare / steps * 1e6;
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}

BENCHMARK(BM_RackThrowStep_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RackThrowStep_BareBullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RackThrowStep_LayerCostRatio)->Unit(benchmark::kMillisecond);

}  // namespace
