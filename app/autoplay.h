#pragma once
// The developer's autoplay (--dev-autoplay SEED): the computer's routes throw every ball of every
// local player in the real game scene, the physics and the referee as in play. The intro is
// skipped and the two-player turn notice passed with a tap on the screen, through the platform's
// input as a finger would; the other notices close by themselves. The online opponent's balls are
// the referee's own (replayed from their messages). When the match is over the score sheet is
// ready to print; the same seed on the same build gives the same sheet.
//
// The sheet, a line each:
//   ball <player> <frame> <ball> down=<pins> standing=<mask> name=<result>
//   frame <player> <frame> total=<running total>
//   final <player> total=<total> game_seconds=<seconds>
// frames and balls counted from 1, the standing pins as the pin bitmask (bit i for pin i + 1).
#include "core/def.h"
#include "engine/base/math.h"
#include "engine/scene/engine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bowl {

class AutoPlay {
 public:
  // A match left unfinished in the data folder is neither resumed nor written over: the autoplay
  // plays a whole match of its own.
  explicit AutoPlay(eng::Engine& engine);

  // Before each engine frame: a finger lifted, a tap or a throw.
  void beforeFrame();
  // After each engine frame: the balls just judged are noted; true once the match is over.
  bool afterFrame();
  bool over() const { return _over; }

  std::string sheet() const;

  struct Ball {
    int32_t player, frame, round, pins, standing;
    Def::SPLIT_TYPE name;
  };
  const std::vector<Ball>& balls() const { return _balls; }

 private:
  void tap(eng::vec2 at);
  std::vector<int32_t> players() const;

  eng::Engine& _e;
  std::vector<Ball> _balls;
  size_t _mine = 0, _theirs = 0;  // balls of each side's list already noted
  std::optional<eng::vec2> _fingerDown;
  static constexpr double kNoticeReadSeconds = 0.5;
  std::optional<double> _noticeSince;  // game time the turn notice came up
  bool _started = false;  // the referee has had its first frame
  bool _over = false;
  double _seconds = 0;
};

}  // namespace bowl
