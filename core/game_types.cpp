/*
 * Turns three power texts into the floats of a BallData, each parsed on its own, so a bad text
 * zeroes its own field and leaves the other two.
 */
#include "core/game_types.h"

#include "engine/base/log.h"

#include <charconv>
#include <cmath>
#include <string>

namespace bowl {

namespace {
float decimal(std::string_view text, const char* what) {
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars must consume the whole text, so "1.5f" is refused. It also accepts "inf" and "nan",
  // hence the isfinite test.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
    eng::logWarning("ball power: {} '{}' is not a number; using 0", what, text);
    return 0;
  }
  return v;
}
}  // namespace

BallData::BallData(std::string_view triggerSizeData, std::string_view bonusTriggerSizeData, std::string_view forceData)
    : triggerSize(decimal(triggerSizeData, "trigger size")),
      bonusTriggerSize(decimal(bonusTriggerSizeData, "bonus trigger size")),
      force(decimal(forceData, "force")) {}

}  // namespace bowl
