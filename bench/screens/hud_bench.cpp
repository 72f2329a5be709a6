// The in-game screen of "GameScene" as a ball's result comes in, without GL: the boards rewritten
// from the whole list of balls, the pin diagram set, then the layout and the draw list the frame
// hands to the renderer. A stage match (one board, the gauges) and a two-player match (two
// boards, one mirrored); each frame of the loop alternates between two sheets, so every label
// changes and nothing is left to a cache.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/score.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"
#include "play/ingame_hud.h"
#include "play/referee/game.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

namespace {

// Two sheets of a match of `frames` frames: strikes, spares and open frames, and a three-ball
// last frame.
std::vector<bowl::Score> sheet(int variant, int32_t frames) {
  const std::vector<std::vector<int32_t>> open =
      variant == 0 ? std::vector<std::vector<int32_t>>{{10}, {7, 3}, {9, 0}, {10}}
                   : std::vector<std::vector<int32_t>>{{8, 1}, {10}, {6, 4}, {5, 3}};
  const std::vector<int32_t> last = variant == 0 ? std::vector<int32_t>{10, 8, 2} : std::vector<int32_t>{9, 1, 10};
  std::vector<bowl::Score> out;
  for (int32_t f = 0; f < frames; ++f) {
    const std::vector<int32_t>& balls = f == frames - 1 ? last : open[size_t(f) % open.size()];
    for (size_t b = 0; b < balls.size(); ++b) {
      bowl::Score s;
      s.setFrame(f);
      s.setRound(int32_t(b));
      s.setPinCount(balls[b]);
      out.push_back(s);
    }
  }
  return out;
}

struct Hud {
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  eng::ui::UiSystem* ui = nullptr;
  bowl::IngameHud* hud = nullptr;
  std::vector<bowl::Score> sheets[2];
  int next = 0;

  explicit Hud(bowl::GameModeType mode) {
    dir = std::filesystem::temp_directory_path() / ("bowl-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir);
    eng::EngineConfig cfg;
    cfg.resourceRoots = {BOWL_DATA_DIR, BOWL_GEN_DIR};
    cfg.dataDir = dir;
    cfg.headless = true;
    cfg.clock = std::make_unique<eng::ManualClock>();
    engine = std::make_unique<eng::Engine>(std::move(cfg));
    ui = &engine->service<eng::ui::UiSystem>();
    bowl::GameManager::Instance().setGameMode(mode);
    bowl::PlayerInfo::Instance().setLevel(10);
    if (!engine->loadSceneNow("GameScene")) return;
    engine->frame();
    hud = bowl::IngameHud::Instance();
    const bowl::Game* game = bowl::Game::Instance();
    const int32_t frames = game ? game->currentMaxFrame() : 5;
    sheets[0] = sheet(0, frames);
    sheets[1] = sheet(1, frames);
  }
  ~Hud() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A ball's result reaches the screen: both boards, the pin diagram.
  void result() {
    const std::vector<bowl::Score>& s = sheets[next];
    hud->setScore(1, s);
    hud->setScore(2, sheets[1 - next]);
    hud->setPinVisualizer(next ? 0b1001000000 : 0b0000110011);
    next = 1 - next;
  }
};

void run(benchmark::State& state, bowl::GameModeType mode) {
  Hud h(mode);
  if (!h.hud) return state.SkipWithError("GameScene and its in-game screen did not load");
  for (auto _ : state) {
    h.result();
    h.ui->updateLayout();
    benchmark::DoNotOptimize(h.ui->buildDrawList().vertices.size());
  }
  state.counters["drawn"] = double(h.ui->drawList().graphicsDrawn);
}

void BM_HudStageLayoutAndDrawList(benchmark::State& state) { run(state, bowl::GameModeType::STAGE); }
BENCHMARK(BM_HudStageLayoutAndDrawList)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_HudTwoPlayerLayoutAndDrawList(benchmark::State& state) { run(state, bowl::GameModeType::OFFLINE); }
BENCHMARK(BM_HudTwoPlayerLayoutAndDrawList)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
