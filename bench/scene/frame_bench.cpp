// What the frame loop itself costs per frame: 1,000 objects with a few components each.
#include "engine/scene/engine.h"

#include <benchmark/benchmark.h>

namespace {

struct Spin : eng::Component {
  void update() override { transform().rotate({0, 1, 0}, 0.5f); }
};
// Overrides no hook, so it adds only what the loop spends on a component with nothing to run.
struct Idle : eng::Component {};
struct Ticker : eng::Component {
  int n = 0;
  void fixedUpdate() override { ++n; }
  void start() override { startRoutine(tick()); }
  eng::Routine tick() {
    // Never finishes: at 1/60 s a step, the 0.1 s wait brings each routine back about one frame in
    // six.
    for (;;) co_await eng::WaitSeconds{0.1f};
  }
};

void BM_FrameWith1000Objects(benchmark::State& state) {
  eng::EngineConfig cfg;
  auto clock = std::make_unique<eng::ManualClock>();
  cfg.clock = std::move(clock);
  eng::Engine e(std::move(cfg));
  for (int i = 0; i < 1000; ++i) {
    auto* go = e.createObject("o" + std::to_string(i));
    go->addComponent<Spin>();
    go->addComponent<Idle>();
    // Objects 0, 10, ... 990 get one: 100 tickers, 2,100 components in all.
    if (i % 10 == 0) go->addComponent<Ticker>();
  }
  for (auto _ : state) e.step(1.0 / 60.0);
  // An item is one object in one frame, not a component.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
