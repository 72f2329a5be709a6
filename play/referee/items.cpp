// Items of one ball, switched on from the item box and off again after every ball.
#include "play/referee/game.h"

#include "core/game_manager.h"
#include "play/lane/lane.h"

#include <bit>

namespace bowl {

void Game::item_SizeUp(bool enable) {
  if (_ball) _ball->setScale(enable ? Def::BALL_SIZE_BIG : Def::BALL_SIZE_DEFAULT);
}

void Game::item_gutterBlocker(bool enable) {
  if (_gutterBlocker) _gutterBlocker->setActive(enable);
  if (_ground) {
    const float width = isBonusLane() ? lane::kGroundWidthBonus
                        : enable      ? lane::kGroundWidthBlocked
                                      : lane::kGroundWidth;
    _ground->transform().setLocalScale({width, 1.0f, lane::kFloorLength});
  }
}

void Game::item_randomBonusPin(bool enable) {
  if (enable) {
    if (isBonusScorePinAble()) setRandomBonusPin();
  } else {
    _bonusPinBitmask = 0;
  }
  if (IngameHud* h = hud()) h->setPinVisualizerBonusPin(_bonusPinBitmask);
  for (auto& group : _pinControls)
    if (group) group->setBonusPin(_bonusPinBitmask);
}

// Every standing pin becomes a bonus pin.
void Game::setRandomBonusPin() {
  const int32_t marked = _pinBitmask & FULL_RACK & ~_bonusPinBitmask;
  _bonusPinBitmask |= marked;
  if (marked != 0)
    if (IngameHud* h = hud()) h->setPinVisualizerBonusPin(_bonusPinBitmask);
}

void Game::item_twinBall(bool enable) {
  if (_ball) _ball->setTwinBall(enable);
}

void Game::item_ghostBall(bool enable) {
  if (_ball) _ball->setGhostBall(enable);
}

void Game::resetItems() {
  item_SizeUp(false);
  item_twinBall(false);
  item_ghostBall(false);
  item_gutterBlocker(false);
  item_randomBonusPin(false);
}

bool Game::isItemUseable() const {
  return _ball && _ball->ballStatus() == BallStatus::STAND_BY && _currentPlayer != Def::PLAYER_MULTI;
}

bool Game::isBonusScorePinAble() const { return _pinBitmask != (_pinBitmask & _bonusPinBitmask); }

}  // namespace bowl
