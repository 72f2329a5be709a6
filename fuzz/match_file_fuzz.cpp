// The unfinished-match reader on arbitrary bytes, as a whole file and as a bare payload, for both
// kinds of file. A record it takes holds only values in range, and what the writer makes of it
// reads back the same.
#include "play/referee/match_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

namespace mr = bowl::match_record;

void check(bool ok) {
  if (!ok) std::abort();
}

void checkRecord(const bowl::MatchRecord& r, mr::Kind kind) {
  check(r.level >= (kind == mr::Kind::Stage ? 1 : 0) && r.level <= 1000);
  check(r.background >= 0 && r.background <= 5 && r.lane >= 0 && r.lane <= 5);
  check(1 <= r.defaultMaxFrame && r.defaultMaxFrame <= r.currentMaxFrame && r.currentMaxFrame <= 99);
  check(r.currentFrame >= 0 && r.currentFrame < r.currentMaxFrame);
  check(r.currentPlayer == 1 || r.currentPlayer == 2);
  check(r.items >= 0 && r.items <= 31);
  for (const auto* side : {&r.myScore, &r.enemyScore})
    for (const bowl::Score& s : *side)
      check(s.frame() >= 0 && s.frame() < r.currentMaxFrame && s.round() >= 0 && s.round() <= 2 &&
            s.pinCount() >= 0 && s.pinCount() <= 100 && s.bonusScore() >= 0);
  check(r.bonusField.size() <= size_t(mr::kBonusFieldWords));
  check(r.isBonusStage || r.bonusField.empty());

  const auto payload = mr::encode(r);
  check(payload.size() >= mr::recordBytes(r) && payload.size() % mr::kFirstCapacity == 0);
  std::string error;
  auto again = mr::decodeFile(mr::encodeFile(r), kind, error);
  check(again && *again == r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  for (mr::Kind kind : {mr::Kind::Stage, mr::Kind::TwoPlayer}) {
    std::string error;
    if (auto r = mr::decodeFile(bytes, kind, error)) checkRecord(*r, kind);
    if (auto r = mr::decode(bytes, kind, error)) checkRecord(*r, kind);
  }
  std::string error;
  (void)mr::readStageHead(bytes, error);
  return 0;
}
