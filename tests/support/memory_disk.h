#pragma once
// A data folder in memory behind a fault-injecting layer, for any test that saves: saves cost
// nothing, and a test may fail or cut any step of a write, or throw away what was never synced
// (crash).
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"

#include <memory>

namespace test {

struct MemoryDisk {
  std::shared_ptr<eng::MemoryFileSystem> disk = std::make_shared<eng::MemoryFileSystem>();
  std::shared_ptr<eng::FaultInjectingFileSystem> faults = std::make_shared<eng::FaultInjectingFileSystem>(disk);
  // Puts the data folder of the current engine on this disk.
  void mount(bool withFaults = true) {
    eng::Engine& e = eng::engine();
    std::shared_ptr<eng::FileSystem> fs = withFaults ? std::shared_ptr<eng::FileSystem>(faults) : disk;
    e.setService(std::make_unique<eng::Files>(e, "/data", fs));
  }
};

}  // namespace test
