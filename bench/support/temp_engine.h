#pragma once
// An engine on a manual clock over a data folder of its own in the machine's temporary folder,
// removed again afterwards; with `memoryDisk` the data folder is on a memory disk instead, to
// show what the disk's syncs cost.
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace bench {

struct TempEngine {
  std::filesystem::path dir;
  std::unique_ptr<eng::Engine> engine;
  explicit TempEngine(bool memoryDisk = false) {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("bowl-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    eng::EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.clock = std::make_unique<eng::ManualClock>();
    engine = std::make_unique<eng::Engine>(std::move(cfg));
    if (memoryDisk)
      engine->setService(std::make_unique<eng::Files>(*engine, "/data", std::make_shared<eng::MemoryFileSystem>()));
  }
  ~TempEngine() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  eng::Files& files() { return engine->service<eng::Files>(); }
};

}  // namespace bench
