// Items of one ball, switched on from the item box and off again after every ball.
#include "play/referee/game.h"

#include "core/game_manager.h"
#include "engine/scene/engine.h"
#include "play/lane/lane.h"

#include <bit>

namespace bowl {

void Game::item_SizeUp(bool enable) {
  if (_ball) _ball->setScale(enable ? Def::BALL_SIZE_BIG : Def::BALL_SIZE_DEFAULT);
}

void Game::item_gutterBlocker(bool enable) {
  if (_gutterBlocker) _gutterBlocker->setActive(enable);
  if (_ground) {
    // A bonus lane keeps its own floor width whether the item is on or off, so `enable` changes
    // the width only on an ordinary lane.
    const float width = isBonusLane() ? lane::kGroundWidthBonus
                        : enable      ? lane::kGroundWidthBlocked
                                      : lane::kGroundWidth;
    _ground->transform().setLocalScale({width, 1.0f, lane::kFloorLength});
  }
}

// The HUD and the pin groups are sent the mask even when it did not change, so switching off sends
// them 0, which takes the marks away.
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
  // Only standing pins without a mark are added: with pins 1011 and marks 0001 in binary, `marked`
  // is 1010 and the marks become 1011.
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

void Game::item_pinSize(bool enable) {
  for (auto& group : _pinControls)
    if (group) group->setScale(enable ? Def::BALL_SIZE_BIG : Def::BALL_SIZE_DEFAULT);
}

void Game::resetItems() {
  item_SizeUp(false);
  item_twinBall(false);
  item_ghostBall(false);
  // This also sets the floor width again, so the blockers and the floor change together.
  item_gutterBlocker(false);
  item_randomBonusPin(false);
}

bool Game::isItemUseable() const {
  return _ball && _ball->ballStatus() == BallStatus::STAND_BY && _currentPlayer != Def::PLAYER_MULTI;
}

// True while some standing pin has no mark: pins 0110 with marks 0010 give true. With no pin
// standing both sides are 0, so the result is false.
bool Game::isBonusScorePinAble() const { return _pinBitmask != (_pinBitmask & _bonusPinBitmask); }

int32_t Game::getBonusAblePinBitmask() const { return _pinBitmask & ~_bonusPinBitmask; }

// Nothing is cached: the bits are read from the objects themselves, and without a ball its three
// items count as off.
int32_t Game::itemBits() const {
  auto bit = [](Def::ITEM_TYPE t) { return int32_t(1) << int32_t(t); };
  int32_t bits = 0;
  if (_ball) {
    if (_ball->size() != Def::BALL_SIZE_DEFAULT) bits |= bit(Def::ITEM_TYPE::SIZE_UP);
    if (eng::GameObject* twin = _ball->twinBall(); twin && twin->activeSelf()) bits |= bit(Def::ITEM_TYPE::TWIN_BALL);
    if (_ball->gameObject().layer() == engine().layers().nameToLayer("GhostBall"))
      bits |= bit(Def::ITEM_TYPE::GHOST_BALL);
  }
  if (_gutterBlocker && _gutterBlocker->activeSelf()) bits |= bit(Def::ITEM_TYPE::NO_GUTTER);
  if (_bonusPinBitmask != 0) bits |= bit(Def::ITEM_TYPE::BONUS_PIN);
  return bits;
}

// The order the items are switched on again differs from the order resetItems switches them off.
void Game::applyItems(int32_t bits) {
  // The shift binds tighter than `&`: for bits 5 and item 2, 5 >> 2 is 1, so the item is on.
  auto on = [bits](Def::ITEM_TYPE t) { return (bits >> int32_t(t) & 1) != 0; };
  item_SizeUp(on(Def::ITEM_TYPE::SIZE_UP));
  item_gutterBlocker(on(Def::ITEM_TYPE::NO_GUTTER));
  // The bit says only that the item is on, not which pins are marked. The marks come from
  // `_pinBitmask`, which must already hold this ball's standing pins.
  item_randomBonusPin(on(Def::ITEM_TYPE::BONUS_PIN));
  item_twinBall(on(Def::ITEM_TYPE::TWIN_BALL));
  item_ghostBall(on(Def::ITEM_TYPE::GHOST_BALL));
}

}  // namespace bowl
