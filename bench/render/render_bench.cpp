// A rendered frame of the lane demo at 720 x 1280 on whatever GL the machine has (Mesa's
// software renderer on CI), with frustum culling and draw sorting on, and the same frame with
// them off, so their benefit shows; then the same scene seen by three cameras (the main one and
// two small views over it, as the reflection and side cameras will be), where finding what to
// draw is paid once per camera; at a tenth of the size too, where the software rasteriser no
// longer hides what the frame costs the CPU; and the lookups of such a frame alone, walking the
// scenes against asking the engine's index. Last, the game scene's frame once the intro has handed
// on, with the lane's mirror and without it (the mirror's extra pass is the difference). Each
// frame ends with glFinish: the time is the whole frame, not only the commands queued for it.
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"
#include "play/cameras/mirror_reflection.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

struct Demo {
  static constexpr int W = 720, H = 1280;
  eng::HeadlessContext context{W, H};
  eng::LogCapture quiet;
  std::unique_ptr<eng::Engine> engine;
  eng::RenderService* render = nullptr;

  explicit Demo(const char* scene) {
    if (!context.ok()) return;
    eng::EngineConfig cfg;
    cfg.resourceRoots = {BOWL_DATA_DIR, BOWL_GEN_DIR};
    cfg.dataDir = std::filesystem::temp_directory_path() / (std::string("bowl-bench-render-") + scene);
    std::filesystem::create_directories(cfg.dataDir);
    cfg.clock = std::make_unique<eng::ManualClock>();
    engine = std::make_unique<eng::Engine>(std::move(cfg));
    render = &engine->setService(std::make_unique<eng::RenderService>(*engine, W, H));
    render->setScreenFramebuffer(context.framebuffer());
    if (!engine->loadSceneNow(scene)) {
      render = nullptr;
      for (const auto& line : quiet.lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
    }
  }
  ~Demo() { engine.reset(); }
};

Demo& theDemo() {
  static Demo demo("LaneDemo");  // loading textures once, not per run
  demo.context.makeCurrent();
  return demo;
}

Demo& theGame() {
  static Demo game("GameScene");
  static bool handedOn = false;
  game.context.makeCurrent();
  // The intro waits a second and flies three: time it once the play camera has taken over.
  if (game.render && !handedOn)
    for (int f = 0; f < 6 * 60; ++f) game.engine->step(1.0 / 60);
  handedOn = true;
  return game;
}

// One untimed frame first (uploads, shader builds), then the timed ones.
void timeFrames(benchmark::State& state, Demo& demo) {
  demo.engine->step(1.0 / 60);
  glFinish();
  for (auto _ : state) {
    demo.engine->step(1.0 / 60);
    glFinish();
  }
}

void BM_LaneFrame(benchmark::State& state) {
  Demo& demo = theDemo();
  if (!demo.render) {
    state.SkipWithError("no GL context or no demo scene");
    return;
  }
  demo.render->settings().frustumCulling = state.range(0) != 0;
  demo.render->settings().batching = state.range(1) != 0;
  timeFrames(state, demo);
  const auto& s = demo.render->stats();
  state.counters["draws"] = s.drawCalls;
  state.counters["culled"] = s.culled;
  state.counters["binds"] = s.stateChanges;
}

// Two more cameras beside the main one: one looking back from where it stands, one looking down
// on the lane, each in a corner of the screen over the main view.
std::vector<eng::GameObject*> addSideCameras(eng::Engine& engine) {
  std::vector<eng::GameObject*> made;
  eng::Camera* main = eng::Camera::main();
  if (!main) return made;
  const eng::vec3 at = main->transform().position();
  const eng::vec3 turns[2] = {{0, 180, 0}, {90, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    eng::GameObject* go = engine.createObject("BenchCamera" + std::to_string(i));
    go->transform().setPosition(at);
    go->transform().setRotation(main->transform().rotation() * eng::eulerToQuat(turns[i]));
    auto* cam = go->addComponent<eng::Camera>();
    cam->depth = float(1 + i);
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    cam->rect = {i == 0 ? 0.0f : 0.6f, 0.7f, 0.4f, 0.3f};
    cam->fieldOfView = main->fieldOfView;
    cam->farClipPlane = main->farClipPlane;
    made.push_back(go);
  }
  return made;
}

void BM_LaneFrameThreeCameras(benchmark::State& state) {
  Demo& demo = theDemo();
  if (!demo.render) {
    state.SkipWithError("no GL context or no demo scene");
    return;
  }
  auto extra = addSideCameras(*demo.engine);
  const int w = Demo::W / int(state.range(0)), h = Demo::H / int(state.range(0));
  demo.context.resize(w, h);
  demo.render->setScreenSize(w, h);
  demo.render->settings().frustumCulling = true;
  demo.render->settings().batching = true;
  timeFrames(state, demo);
  const auto& s = demo.render->stats();
  state.counters["cameras"] = s.cameras;
  state.counters["draws"] = s.drawCalls;
  for (eng::GameObject* go : extra) demo.engine->destroyImmediate(go);
  demo.context.resize(Demo::W, Demo::H);
  demo.render->setScreenSize(Demo::W, Demo::H);
}

// What a frame with three cameras asks for before it draws, without the drawing: the cameras,
// then for each camera the renderers, the light, the environment and the contact shadows. Once
// by walking every object of the scenes, once from the engine's index of shown components.
template <class T> size_t lookUp(eng::Engine& e, bool walk) {
  return walk ? e.findObjectsOfType<T>().size() : e.componentIndex().all<T>().size();
}

void BM_LookupsOfAFrame(benchmark::State& state) {
  Demo& demo = theDemo();
  if (!demo.render) {
    state.SkipWithError("no GL context or no demo scene");
    return;
  }
  auto extra = addSideCameras(*demo.engine);
  eng::Engine& e = *demo.engine;
  const bool walk = state.range(0) == 0;
  for (auto _ : state) {
    size_t found = lookUp<eng::Camera>(e, walk);
    for (int cam = 0; cam < 3; ++cam)
      found += lookUp<eng::MeshRenderer>(e, walk) + lookUp<eng::Light>(e, walk) +
               lookUp<eng::RenderEnvironment>(e, walk) + lookUp<eng::BlobShadow>(e, walk);
    benchmark::DoNotOptimize(found);
  }
  for (eng::GameObject* go : extra) demo.engine->destroyImmediate(go);
}

// The game scene's frame as the player sees it before the throw, the lane's mirror on or off.
void BM_GameSceneFrame(benchmark::State& state) {
  Demo& game = theGame();
  if (!game.render) {
    state.SkipWithError("no GL context or no game scene");
    return;
  }
  const bool mirror = state.range(0) != 0;
  for (bowl::MirrorReflection* m : game.engine->findObjectsOfType<bowl::MirrorReflection>(true)) m->setEnabled(mirror);
  timeFrames(state, game);
  const auto& s = game.render->stats();
  state.counters["cameras"] = s.cameras;
  state.counters["draws"] = s.drawCalls;
}

}  // namespace

BENCHMARK(BM_GameSceneFrame)->ArgName("mirror")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_LookupsOfAFrame)->ArgName("index")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_LaneFrameThreeCameras)->ArgName("shrink")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_LaneFrame)
    ->ArgNames({"culling", "batching"})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
