#pragma once
// The power of the ten ball models, read once from the two ball tables: "GameData/BallPower"
// (power index, trigger radius, trigger radius on bonus lanes, hitting force) and
// "Gamedata/BallData" (ball index, power index). Both are comma-separated text with a header line.
//
// The tables ship with the game but are still outside input: a line with a missing, non-numeric
// or negative field is skipped, a ball named twice keeps its last line, a ball whose power index no
// line gives takes the default ball's power, and each of these is logged. Ball 0 is the default
// ball: any index outside 0 to 9 (a stored or received one) looks, sizes and hits as ball 0.
#include "core/game_types.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace bowl {

class Ball {
 public:
  static constexpr int32_t BALL_COUNT = 10;
  static constexpr int32_t DEFAULT_BALL = 0;
  static constexpr const char* POWER_TABLE = "GameData/BallPower";
  static constexpr const char* BALL_TABLE = "Gamedata/BallData";
  // What a ball hits with when even the default ball has no line.
  static constexpr BallData FALLBACK{0.55f, 0.9f, 60};

  // Ball index to its power, read from the resources on first use (once per engine; with no
  // engine every ball has the fallback power).
  static const std::map<int32_t, BallData>& data();
  // The power of ball `index`; outside 0 to 9 the default ball's (said by checkedIndex, where
  // the index comes in).
  static const BallData& get(int32_t index);
  // `index` itself when it names a ball, else the default ball, said in the log by `who`.
  static int32_t checkedIndex(int32_t index, std::string_view who);

  // Reads both tables (again) from the current engine's resources.
  static void loadBallData();
  // The power table by power index.
  static std::map<int32_t, BallData> loadPowerInfo(std::string_view text);
  // Both tables to ball index -> power.
  static std::map<int32_t, BallData> parseTables(std::string_view powerText, std::string_view ballText);
};

}  // namespace bowl
