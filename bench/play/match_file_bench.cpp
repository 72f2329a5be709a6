// One save of an unfinished match between two turns, as the player's frame feels it: the record
// of a two-player match near its end (twenty balls, every counter set) built from the referee,
// encoded and handed to the writer thread. On the machine's disk and on a memory disk; set beside
// the atomic-write bench (bench/platform), which times the replace itself.
#include "bench/support/temp_engine.h"
#include "core/game_manager.h"
#include "play/referee/game.h"

#include <benchmark/benchmark.h>


namespace {

struct Rig : bench::TempEngine {
  bowl::Game* game = nullptr;
  explicit Rig(bool memoryDisk) : TempEngine(memoryDisk) {
    bowl::GameManager::Instance().setGameMode(bowl::GameModeType::OFFLINE);
    game = engine->createObject("Game")->addComponent<bowl::Game>();
    std::vector<bowl::Score> mine, theirs;
    for (int32_t i = 0; i < 11; ++i) {
      bowl::Score s;
      s.setFrame(i / 2), s.setRound(i % 2), s.setPinCount(4 + i % 3), s.setBonusScore(i % 2);
      mine.push_back(s);
      if (i < 9) theirs.push_back(s);
    }
    game->restore({2, 4, 5, 5, 0, 1, 6, 4, 2, 0, 3, 1, 1, 2}, mine, theirs);
  }
};

void BM_SaveTempBetweenTurns(benchmark::State& state) {
  Rig rig(state.range(0) == 1);
  for (auto _ : state) rig.game->saveTemp();
  eng::Files& files = rig.files();
  files.flush();
  if (!files.exists(bowl::Def::TEMP_DATA_OFFLINE)) state.SkipWithError("nothing was written");
  state.SetLabel(state.range(0) == 1 ? "memory disk" : "machine disk");
}
BENCHMARK(BM_SaveTempBetweenTurns)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
