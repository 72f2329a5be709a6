// The game's own thrown ball, per physics step, from the throw to a settled rack: the ball's own
// step (steering, extra gravity, the watchdog), its power triggers, its and the pins' contact
// hooks and the frame around them, against a bare Bullet world of the same bodies, both in one
// loop. And a whole stage match played headless through the input, with the game's own in-game
// screen pacing it as in play, against the clock.
#include "bench/support/bare_rack.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/base/log.h"
#include "play/ball/move_ball.h"
#include "tests/game/match_player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace bench_rack;
using Clock = std::chrono::steady_clock;

// An engine of the game's data on a manual clock in a data folder of its own.
struct BenchEngine {
  std::filesystem::path dataDir;
  eng::LogCapture log;  // the bench's output stays the figures
  std::unique_ptr<eng::Engine> engine;
  BenchEngine() {
    std::random_device rd;
    dataDir = std::filesystem::temp_directory_path() / ("bowl-bench-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dataDir);
    eng::EngineConfig cfg;
    cfg.resourceRoots = {BOWL_DATA_DIR, BOWL_GEN_DIR};
    cfg.dataDir = dataDir;
    cfg.clock = std::make_unique<eng::ManualClock>();
    cfg.headless = true;
    engine = std::make_unique<eng::Engine>(std::move(cfg));
  }
  ~BenchEngine() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
};

// The rack bench's lane and rack with the game's ball rig in place of the plain ball, thrown at
// the pocket; every step is a whole frame of the engine.
struct GameBallRack : BenchEngine {
  GameBallRack() {
    lane::Rack rack = lane::buildRack(*engine);
    rack.ball->setActive(false);
    engine->instantiate("templates/lane/ball");
    engine->step(kStep);
    bowl::MoveBall* ball = bowl::MoveBall::Instance();
    ball->transform().setPosition({kAimX, lane::kBallRadius, 0});
    ball->setBallStatus(bowl::BallStatus::STAND_BY);
    ball->startBall(0);
  }
  void step() { engine->step(kStep); }
};

void BM_ThrownBallStep_Ratio(benchmark::State& state) {
  double ours = 0, bare = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto a = std::make_unique<GameBallRack>();
    auto b = std::make_unique<BareRackDefault>();
    state.ResumeTiming();
    auto t0 = Clock::now();
    for (int i = 0; i < kStepsPerThrow; ++i) a->step();
    auto t1 = Clock::now();
    for (int i = 0; i < kStepsPerThrow; ++i) b->step();
    auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    a.reset();
    b.reset();
    state.ResumeTiming();
  }
  const double steps = double(state.iterations()) * kStepsPerThrow;
  state.counters["game_us_per_step"] = ours / steps * 1e6;
  state.counters["bare_us_per_step"] = bare / steps * 1e6;
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}

// A stage match from the scene's load to its game over, the scene's own HUD closing its notices:
// how many times faster than it would play on a phone.
void BM_StageMatch_RealTime(benchmark::State& state) {
  constexpr double kFrame = 1.0 / 60;
  double played = 0, wall = 0;
  int balls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<BenchEngine>();
    eng::Engine& e = *rig->engine;
    bowl::GameManager::Instance().setGameMode(bowl::GameModeType::STAGE);
    bowl::PlayerInfo::Instance().setLevel(10);
    bowl::PlayerInfo::Instance().isFirstIngame();
    e.service<eng::Random>().seed(20);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    e.loadSceneNow("GameScene");
    e.step(kFrame);
    test::MatchPlayer play(e, kFrame);
    const double start = e.time().time;
    while (!play.over() && e.time().time - start < 600) play.frame();
    if (!play.over()) state.SkipWithError("the match did not reach its end");
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    played += e.time().time - start;
    balls += play.throws();
    state.PauseTiming();
    rig.reset();
    state.ResumeTiming();
  }
  state.counters["played_s"] = played / double(state.iterations());
  state.counters["balls"] = double(balls) / double(state.iterations());
  state.counters["times_real_time"] = wall > 0 ? played / wall : 0;
}

BENCHMARK(BM_ThrownBallStep_Ratio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageMatch_RealTime)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
