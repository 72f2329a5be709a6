// A screen of 1,000 widgets (a scrolling map of buttons, as the stage select has): the UI's own
// share of a frame (layout, hit-test input and draw-list building), still and while scrolling.
#include "engine/scene/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

namespace {

using namespace eng;
using namespace eng::ui;

struct Screen {
  std::unique_ptr<Engine> engine;
  ManualClock* clock = nullptr;
  UiSystem* ui = nullptr;
  ScrollRect* scroll = nullptr;

  Screen() {
    EngineConfig cfg;
    cfg.resourceRoots = {BOWL_DATA_DIR, BOWL_GEN_DIR};
    auto c = std::make_unique<ManualClock>();
    clock = c.get();
    cfg.clock = std::move(c);
    engine = std::make_unique<Engine>(std::move(cfg));
    ui = &engine->service<UiSystem>();
    GameObject* canvas = engine->createObject("Canvas");
    ensureRect(*canvas);
    canvas->addComponent<CanvasScaler>();
    canvas->addComponent<Canvas>();
    auto sprite = engine->resources().load<Sprite>("sprites/ui/button_blue");
    auto star = engine->resources().load<Sprite>("sprites/ui/star_full");

    GameObject* view = engine->createObject("Map", canvas);
    ensureRect(*view).setSizeDelta({720, 1100});
    view->addComponent<Image>()->setColor(Color(0, 0, 0, 0.2f));
    view->addComponent<RectMask>();
    scroll = view->addComponent<ScrollRect>();
    GameObject* content = engine->createObject("Content", view);
    auto& crt = ensureRect(*content);
    crt.setAnchors({0, 1}, {1, 1});
    crt.setPivot({0.5f, 1});
    crt.setAnchoredPosition({0, 0});
    auto* grid = content->addComponent<GridLayoutGroup>();
    grid->cellSize = {130, 130};
    grid->spacing = {10, 10};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 5;
    content->addComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    scroll->content = &crt;
    // 250 stage buttons, each a sliced frame, a number and two stars: 1,000 widgets.
    for (int i = 0; i < 250; ++i) {
      GameObject* b = engine->createObject("Stage" + std::to_string(i + 1), content);
      ensureRect(*b);
      auto* img = b->addComponent<Image>();
      img->setSprite(sprite);
      img->setType(ImageType::Sliced);
      b->addComponent<Button>();
      GameObject* label = engine->createObject("Number", b);
      ensureRect(*label).stretch();
      auto* t = label->addComponent<Text>();
      t->setText(std::to_string(i + 1));
      t->setFontSize(40);
      t->setAlignment(TextAnchor::MiddleCenter);
      t->setRaycastTarget(false);
      for (int s = 0; s < 2; ++s) {
        GameObject* st = engine->createObject("Star", b);
        auto& srt = ensureRect(*st);
        srt.setSizeDelta({36, 36});
        srt.setAnchoredPosition({-20.0f + 40.0f * float(s), -50});
        auto* si = st->addComponent<Image>();
        si->setSprite(star);
        si->setRaycastTarget(false);
      }
    }
    frame();
  }
  // A frame as drawn: headless, the draw list is built only on demand.
  void frame() {
    clock->advance(1.0 / 60);
    engine->frame();
    ui->buildDrawList();
  }
};

// Layout and draw list of the still screen, as the render step builds them.
void BM_LayoutAndDrawList(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.ui->updateLayout();
    benchmark::DoNotOptimize(s.ui->buildDrawList().vertices.size());
  }
  state.counters["drawn"] = double(s.ui->drawList().graphicsDrawn);
  state.counters["batches"] = double(s.ui->drawList().batches.size());
}
BENCHMARK(BM_LayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// A whole frame of the still screen (every component's update included).
void BM_FrameStill(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.frame();
}
BENCHMARK(BM_FrameStill)->Unit(benchmark::kMicrosecond);

// The map gliding under inertia: the content moves every frame, so every child's rect moves.
void BM_FrameScrolling(benchmark::State& state) {
  Screen s;
  float dir = 1;
  for (auto _ : state) {
    if (s.scroll->velocity().y == 0) {
      s.scroll->setVelocity({0, 3000 * dir});
      dir = -dir;
    }
    s.frame();
  }
  state.counters["drawn"] = double(s.ui->drawList().graphicsDrawn);
}
BENCHMARK(BM_FrameScrolling)->Unit(benchmark::kMicrosecond);

// A finger dragging across the map: a hit test at every move.
void BM_FrameDragging(benchmark::State& state) {
  Screen s;
  auto& ev = s.ui->events();
  float y = 300;
  ev.pointerDown(0, {360, y});
  for (auto _ : state) {
    y = y > 1000 ? 300 : y + 7;
    ev.pointerMove(0, {360, y});
    s.frame();
  }
  ev.pointerUp(0, {360, y});
}
BENCHMARK(BM_FrameDragging)->Unit(benchmark::kMicrosecond);

}  // namespace
