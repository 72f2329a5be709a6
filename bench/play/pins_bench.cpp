// The rack settling after the ball has gone through it, per physics step: the game's rack (its
// template's bodies with the pins' contact hooks, the pin area trigger and the contact scan)
// against a bare Bullet world of the same bodies from the same data.
#include "bench/support/bare_rack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace bench_rack;

// Up to the ball's arrival at the head pin, untimed; then four seconds of hit and settling.
constexpr int kStepsToRack = int((lane::kHeadPinZ - 2) / lane::kThrowSpeed / kStep);
constexpr int kSettleSteps = 4 * 50;

template <class Rack> std::unique_ptr<Rack> atTheRack() {
  auto rack = std::make_unique<Rack>();
  for (int i = 0; i < kStepsToRack; ++i) rack->step();
  return rack;
}

template <class Rack> void settleSteps(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rack = atTheRack<Rack>();
    state.ResumeTiming();
    for (int i = 0; i < kSettleSteps; ++i) rack->step();
    state.PauseTiming();
    rack.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSettleSteps);
}

void BM_RackSettleStep_Game(benchmark::State& state) { settleSteps<EngineRack>(state); }
void BM_RackSettleStep_BareBullet(benchmark::State& state) { settleSteps<BareRackDefault>(state); }

// Both in one loop, so that the ratio compares runs made under the same machine load.
void BM_RackSettleStep_Ratio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double ours = 0, bare = 0;
  for (auto _ : state) {
    auto a = atTheRack<EngineRack>();
    auto t0 = Clock::now();
    for (int i = 0; i < kSettleSteps; ++i) a->step();
    auto t1 = Clock::now();
    auto b = atTheRack<BareRackDefault>();
    auto t2 = Clock::now();
    for (int i = 0; i < kSettleSteps; ++i) b->step();
    auto t3 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t3 - t2).count();
  }
  const double steps = double(state.iterations()) * kSettleSteps;
  state.counters["game_us_per_step"] = ours / steps * 1e6;
  state.counters["bare_us_per_step"] = bare / steps * 1e6;
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}

BENCHMARK(BM_RackSettleStep_Game)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RackSettleStep_BareBullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RackSettleStep_Ratio)->Unit(benchmark::kMillisecond);

}  // namespace
