// The real stage map of "StageScene" dragged through the whole ladder and back, a finger move a
// frame: what the player's frame costs on the UI's side (the scroller's recycling and renumbering,
// layout, draw-list building), and the whole frame. The widget count is reported: the rows are
// renumbered, never made, so it stays the same however far the map goes.
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "screens/menus/scroll_controller.h"
#include "screens/menus/ui_stage_select.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <random>

namespace {

struct Map {
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  eng::ManualClock* clock = nullptr;
  eng::ui::UiSystem* ui = nullptr;
  bowl::ScrollController* scroll = nullptr;
  eng::vec2 finger{360, 600};
  float step = 40;  // pixels a frame; up reveals later rows
  int sweeps = 0;

  Map() {
    dir = std::filesystem::temp_directory_path() / ("bowl-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir);
    eng::EngineConfig cfg;
    cfg.resourceRoots = {BOWL_DATA_DIR, BOWL_GEN_DIR};
    cfg.dataDir = dir;
    auto c = std::make_unique<eng::ManualClock>();
    clock = c.get();
    cfg.clock = std::move(c);
    engine = std::make_unique<eng::Engine>(std::move(cfg));
    ui = &engine->service<eng::ui::UiSystem>();
    if (!engine->loadSceneNow("StageScene")) return;
    frame();
    auto* select = dynamic_cast<bowl::UIStageSelect*>(bowl::UIManager::Instance().find("StageSelectUI"));
    scroll = select ? select->scroll() : nullptr;
    ui->events().pointerDown(0, finger);
  }
  ~Map() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A frame as drawn: headless, the draw list is built only on demand.
  void frame() {
    clock->advance(1.0 / 60);
    engine->frame();
    ui->buildDrawList();
  }
  // One finger move; at either end of the ladder the finger lifts and drags the other way.
  void drag() {
    const bool atEnd = step > 0 ? scroll->index() == scroll->maxIndex() && scroll->isSpringBackMax()
                                : scroll->index() == 0 && scroll->isSpringBackZero();
    if (atEnd) {
      ui->events().pointerUp(0, finger);
      step = -step;
      ++sweeps;
      finger = {360, 600};
      ui->events().pointerDown(0, finger);
    }
    finger.y += step;
    ui->events().pointerMove(0, finger);
  }
  size_t widgets() const {
    size_t n = 0;
    std::function<void(eng::GameObject&)> walk = [&](eng::GameObject& g) {
      for (auto& c : g.components()) n += dynamic_cast<eng::ui::Graphic*>(c.get()) != nullptr;
      for (size_t i = 0; i < g.childCount(); ++i) walk(*g.child(i));
    };
    if (eng::GameObject* root = engine->find("UIScreen")) walk(*root);
    return n;
  }
};

void report(benchmark::State& state, Map& m, size_t before) {
  state.counters["widgets"] = double(m.widgets());
  state.counters["drawn"] = double(m.ui->drawList().graphicsDrawn);
  state.counters["sweeps"] = double(m.sweeps);
  if (m.widgets() != before) state.SkipWithError("the widget count changed while scrolling");
}

// The UI's share of a frame while the map is dragged: the scroller's step, layout, draw list.
void BM_StageMapDragLayoutAndDrawList(benchmark::State& state) {
  Map m;
  if (!m.scroll) return state.SkipWithError("StageScene did not load");
  const size_t before = m.widgets();
  for (auto _ : state) {
    m.drag();
    m.ui->updateLayout();
    m.scroll->update();
    m.ui->updateLayout();
    benchmark::DoNotOptimize(m.ui->buildDrawList().vertices.size());
  }
  report(state, m, before);
}
BENCHMARK(BM_StageMapDragLayoutAndDrawList)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The whole frame of the scene while the map is dragged.
void BM_StageMapDragFrame(benchmark::State& state) {
  Map m;
  if (!m.scroll) return state.SkipWithError("StageScene did not load");
  const size_t before = m.widgets();
  for (auto _ : state) {
    m.drag();
    m.frame();
  }
  report(state, m, before);
}
BENCHMARK(BM_StageMapDragFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
