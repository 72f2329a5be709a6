#pragma once
// The referee as the HUD sees it: the counts its panels read, the three steps its notices close
// into and what its buttons and the match popups ask. Game implements it; the screens reach it
// by type in the loaded scenes (Instance) and never include the referee itself, so a test's
// stand-in can count the calls.
#include "core/def.h"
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
  virtual int32_t getTotalScore(int32_t player) const = 0;
  // Strikes of the player in this match (not the current chain).
  virtual int32_t getStrikeCount(int32_t player) const = 0;
  virtual int32_t getBonusTotalPin() const = 0;
  // Every ball of the player's match a strike (the result panels grade it on its own).
  virtual bool isPerfectGame(int32_t player) const = 0;
  // The local ball waits and the turn is not the opponent's: items and the ball list may open.
  virtual bool isItemUseable() const = 0;

  // What the item box asks: an item on for the waiting ball, whether some standing pin can still
  // become a bonus pin, a bought item's button off for this ball, and the opponent told. Inert
  // by default, so a stand-in for screens that sell no item need not list them.
  virtual void item_SizeUp(bool) {}
  virtual void item_gutterBlocker(bool) {}
  virtual void item_randomBonusPin(bool) {}
  virtual void item_twinBall(bool) {}
  virtual void item_ghostBall(bool) {}
  virtual bool isBonusScorePinAble() const { return false; }
  virtual void disableItemButton(Def::ITEM_TYPE) {}
  virtual void sendUseItem(Def::ITEM_TYPE) {}

  // What the HUD's buttons ask: end the intro camera now; the tutorial hint took over.
  virtual void skipCamMove() = 0;
  virtual void setIsTutorial(bool v) = 0;
  // What the match popups ask: a paid continue adds a frame; the pause's control help.
  virtual void continueGame() = 0;
  virtual void showTutorial() = 0;

  // What the notices close into: the result notice, the turn notice, the frame notice.
  virtual void setNextRound() = 0;
  virtual void setFrameNotice() = 0;
  virtual void setPlayableBall() = 0;
};

}  // namespace bowl
