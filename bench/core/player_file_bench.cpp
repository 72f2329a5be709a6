// One save of a fully progressed store (1,000 grades and best scores): what every change of
// progress costs the player's frame. On the machine's disk and on a memory disk; the disk's
// syncs happen on the writer thread, so both show the store's own work (building and encoding
// the document) plus handing it over.
#include "core/player_info.h"
#include "bench/support/temp_engine.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

namespace {

// A store as far as a player gets: every stage cleared, with grades and best scores.
struct Rig : bench::TempEngine {
  explicit Rig(bool memoryDisk) : TempEngine(memoryDisk) {
    bowl::PlayerInfo& p = bowl::PlayerInfo::Instance();
    std::string grades, best;
    for (int stage = 1; stage <= 1000; ++stage) {
      grades += (stage > 1 ? "|" : "") + std::to_string(stage % 4 + 1);
      best += (stage > 1 ? "|" : "") + std::to_string(100000 + stage * 37);
    }
    p.jsonParse(R"({"save_version":1,"diamond":123456,"gold":9876543210,"clear_level":1000,"clear_grade":")" +
                grades + R"(","best_score":")" + best + R"("})");
    p.setDiamond(123457);  // a change of this run: from now on every save writes
  }
};

void BM_SaveFullStore(benchmark::State& state) {
  Rig rig(state.range(0) == 1);
  bowl::PlayerInfo& p = bowl::PlayerInfo::Instance();
  for (auto _ : state) p.save();
  rig.files().flush();
  state.SetLabel(state.range(0) == 1 ? "memory disk" : "machine disk");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.getJsonSaveData().size()));
}
BENCHMARK(BM_SaveFullStore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The end of a match: five changes of progress in one frame, on the machine's disk. Timed is
// what the main thread spends; the writes finish outside the timing, and the file they leave
// must hold the last state.
void BM_FiveChangesInOneFrame(benchmark::State& state) {
  Rig rig(false);
  bowl::PlayerInfo& p = bowl::PlayerInfo::Instance();
  eng::Files& files = rig.files();
  int32_t n = 0;
  for (auto _ : state) {
    ++n;
    p.setGold(p.Gold() + 100);
    p.setDiamond(p.Diamond() + 1);
    p.setWin(n);
    p.setStageStrikeCount(n);
    p.setBestScore(1 + n % 1000, 200000 + n);
    state.PauseTiming();
    files.flush();
    state.ResumeTiming();
  }
  auto doc = files.readText("player.dat");
  std::string want = fmt::format(R"("save_version":{},)", p.saveVersion());
  if (!doc || doc->find(want) == std::string::npos || doc->find(fmt::format(R"("diamond":{},)", p.Diamond())) == std::string::npos)
    state.SkipWithError("the file does not hold the last state");
}
BENCHMARK(BM_FiveChangesInOneFrame)->Iterations(40)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
