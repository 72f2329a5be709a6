// The player-file reader on arbitrary bytes, as a whole file and as the bare JSON document. An
// accepted document holds only values in range, and what the writer makes of it reads back the
// same.
#include "core/player_info.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using bowl::PlayerInfo;
using bowl::PlayerProgress;

void check(bool ok) {
  if (!ok) std::abort();
}

void checkRanges(const PlayerProgress& p) {
  check(p._equipBall >= 0 && p._equipBall < PlayerProgress::kBallCount);
  check(p._ownedBall[0]);
  for (int32_t lv : {p._clearLevel, p._clearBonusLevel, p._bonusRewardLevel}) check(lv >= 0 && lv <= 1000);
  for (int32_t n : {p._item_sizeUp, p._item_noGutter, p._item_bonusPin, p._item_twinBall, p._item_ghostBall})
    check(n >= 0);
  for (int32_t g : p._clearGrade) check(g >= 0 && g <= 4);
}

eng::Engine& engine() {
  static std::unique_ptr<eng::Engine> e = [] {
    eng::EngineConfig cfg;
    cfg.clock = std::make_unique<eng::ManualClock>();
    auto made = std::make_unique<eng::Engine>(std::move(cfg));
    made->setService(std::make_unique<eng::Files>(*made, "/data", std::make_shared<eng::MemoryFileSystem>()));
    return made;
  }();
  return *e;
}

// Applies an accepted document to a store, writes it and reads the writing back.
void roundTrip(std::string_view json, const PlayerProgress& accepted) {
  eng::GameObject* go = engine().createObject("PlayerInfo");
  PlayerInfo* store = go->addComponent<PlayerInfo>();
  check(store->jsonParse(json));
  std::string written = store->getJsonSaveData();
  PlayerProgress again;
  std::vector<std::string> notes;
  std::string error;
  check(PlayerInfo::parseDocument(written, accepted, again, notes, error));
  check(notes.empty());
  PlayerProgress expected = accepted;
  if (expected._saveVersion < std::numeric_limits<int32_t>::max()) expected._saveVersion += 1;
  check(again == expected);
  engine().destroyImmediate(go);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;  // refusals are expected; keep them off the fuzzer's output
  const PlayerProgress fresh{};
  PlayerProgress out;
  std::vector<std::string> notes;
  std::string error;

  if (PlayerInfo::readPlayerFile(std::span(data, size), fresh, out, notes, error)) checkRanges(out);

  std::string_view text(reinterpret_cast<const char*>(data), size);
  notes.clear();
  if (PlayerInfo::parseDocument(text, fresh, out, notes, error)) {
    checkRanges(out);
    roundTrip(text, out);
  }
  return 0;
}
