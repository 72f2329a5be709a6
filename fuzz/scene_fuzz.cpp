// The scene and template loader on arbitrary text, with every component type of the game
// registered: a scene ({"objects": [...]}), a template ({"object": node}) or a bare list of
// nodes is built, its hooks run, and it is taken down again. Whatever the file says, the loader
// builds it or refuses it with a logged error; it never crashes and leaves nothing behind.
#include "engine/base/log.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/platform/json_read.h"
#include "engine/scene/engine.h"
#include "engine/scene/loader.h"
#include "engine/scene/scene.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

eng::Engine& engine() {
  static std::unique_ptr<eng::Engine> e = [] {
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.clock = std::make_unique<eng::ManualClock>();
    // Instances of the shipped templates resolve against the game's own data.
    cfg.resourceRoots = {BOWL_DATA_DIR, BOWL_GEN_DIR};
    auto made = std::make_unique<eng::Engine>(std::move(cfg));
    // Components that save do it in memory.
    made->setService(std::make_unique<eng::Files>(*made, "/data", std::make_shared<eng::MemoryFileSystem>()));
    return made;
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;  // refusals are expected; keep them off the fuzzer's output
  auto doc = eng::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc) return 0;
  eng::Json nodes;
  if (doc->is_object() && doc->contains("objects")) nodes = (*doc)["objects"];
  else if (doc->is_object() && doc->contains("object")) nodes = eng::Json::array({(*doc)["object"]});
  else nodes = std::move(*doc);

  eng::Engine& e = engine();
  auto roots = eng::buildObjects(e, nodes, nullptr, "fuzz/input");
  // A refused file leaves nothing half-built.
  if (!roots && !e.activeScene().roots().empty()) std::abort();
  // Hooks may have made objects of their own, in any scene: everything goes before the next input.
  for (eng::Scene* s : e.loadedScenes())
    while (!s->roots().empty()) e.destroyImmediate(s->roots().back().get());
  return 0;
}
