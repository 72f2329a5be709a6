// A rendered frame of the lane demo at 720 x 1280 on whatever GL the machine has (Mesa's
// software renderer on CI), with frustum culling and draw sorting on, and the same frame with
// them off, so their benefit shows. Each frame ends with glFinish: the time is the whole frame,
// not only the commands queued for it.
#include "engine/render/gl.h"
#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

struct Demo {
  static constexpr int W = 720, H = 1280;
  eng::HeadlessContext context{W, H};
  eng::LogCapture quiet;
  std::unique_ptr<eng::Engine> engine;
  eng::RenderService* render = nullptr;

  Demo() {
    if (!context.ok()) return;
    eng::EngineConfig cfg;
    cfg.resourceRoots = {BOWL_DATA_DIR, BOWL_GEN_DIR};
    cfg.dataDir = std::filesystem::temp_directory_path() / "bowl-bench-render";
    std::filesystem::create_directories(cfg.dataDir);
    cfg.clock = std::make_unique<eng::ManualClock>();
    engine = std::make_unique<eng::Engine>(std::move(cfg));
    render = &engine->setService(std::make_unique<eng::RenderService>(*engine, W, H));
    render->setScreenFramebuffer(context.framebuffer());
    if (!engine->loadSceneNow("LaneDemo")) render = nullptr;
  }
  ~Demo() { engine.reset(); }
};

void BM_LaneFrame(benchmark::State& state) {
  static Demo demo;  // loading textures once, not per run
  if (!demo.render) {
    state.SkipWithError("no GL context or no demo scene");
    return;
  }
  demo.render->settings().frustumCulling = state.range(0) != 0;
  demo.render->settings().batching = state.range(1) != 0;
  demo.engine->step(1.0 / 60);  // uploads, shader builds: outside the timing
  glFinish();
  for (auto _ : state) {
    demo.engine->step(1.0 / 60);
    glFinish();
  }
  const auto& s = demo.render->stats();
  state.counters["draws"] = s.drawCalls;
  state.counters["culled"] = s.culled;
  state.counters["binds"] = s.stateChanges;
}

}  // namespace

BENCHMARK(BM_LaneFrame)
    ->ArgNames({"culling", "batching"})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
