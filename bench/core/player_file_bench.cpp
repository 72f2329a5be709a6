// One save of a fully progressed store (1,000 grades and best scores): what every change of
// progress costs the player. On the machine's disk (with its syncs) and on a memory disk (the
// store's own work: building and encoding the document).
#include "core/player_info.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

struct Rig {
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  explicit Rig(bool memoryDisk) {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("bowl-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    eng::EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.clock = std::make_unique<eng::ManualClock>();
    engine = std::make_unique<eng::Engine>(std::move(cfg));
    if (memoryDisk)
      engine->setService(std::make_unique<eng::Files>(*engine, "/data", std::make_shared<eng::MemoryFileSystem>()));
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
  ~Rig() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_SaveFullStore(benchmark::State& state) {
  Rig rig(state.range(0) == 1);
  bowl::PlayerInfo& p = bowl::PlayerInfo::Instance();
  for (auto _ : state) p.save();
  state.SetLabel(state.range(0) == 1 ? "memory disk" : "machine disk");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.getJsonSaveData().size()));
}
BENCHMARK(BM_SaveFullStore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
