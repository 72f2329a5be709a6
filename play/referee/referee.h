#pragma once
// The referee as the HUD sees it: the counts its panels read and the three steps its notices
// close into. Game implements it; the screens reach it by type in the loaded scenes (Instance)
// and never include the referee itself, so a test's stand-in can count the calls.
#include "core/singleton.h"

#include <cstdint>

namespace bowl {

class Referee {
 public:
  virtual ~Referee() = default;

  // The referee of the loaded scenes, or null.
  static Referee* Instance() { return SceneInstance<Referee>::get(); }

  virtual int32_t currentPlayer() const = 0;
  virtual int32_t currentFrame() const = 0;     // 0-based
  virtual int32_t defaultMaxFrame() const = 0;  // frames of the match before any continue
  virtual int32_t currentMaxFrame() const = 0;  // with the frames continues added
  virtual int32_t myBonusScore() const = 0;
  virtual int32_t enemyBonusScore() const = 0;
  // Strikes of the player in this match (not the current chain).
  virtual int32_t getStrikeCount(int32_t player) const = 0;
  virtual int32_t getBonusTotalPin() const = 0;

  // What the notices close into: the result notice, the turn notice, the frame notice.
  virtual void setNextRound() = 0;
  virtual void setFrameNotice() = 0;
  virtual void setPlayableBall() = 0;
};

}  // namespace bowl
