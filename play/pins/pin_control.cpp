/*
 * Judges a group's pins after a ball and carries them between the rack, the hit record and the
 * saved field. A ball entering the trigger either starts the pins' clocks or, on the remote
 * opponent's ball, plays the received record on them. organizationPin then decides which pins
 * stand, by the record or by the physics, and hides or resets each one; setPinInfo depends on
 * that, since it reads a shown pin as one that stood. The spots come from where the pins were
 * placed when the group woke, so awake must run before a pin moves.
 */
#include "play/pins/pin_control.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/utils_bowl.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/referee/game.h"

#include <cmath>

namespace bowl {

void PinControl::reflect(eng::TypeBuilder<PinControl>& t) {
  t.base("PinGroup").field("_pins", &PinControl::_pins).field("_firstPinNumber", &PinControl::_firstPinNumber);
}
ENG_REGISTER(PinControl);

namespace {

constexpr float kFallenFrom = 45, kFallenTo = 315;  // degrees of lean, either way
constexpr float kOffSpot = 0.2f;                    // floor-plane distance from the spot
// Pin numbers count from 1; far past any field's they would overflow the sums of numbers.
constexpr int32_t kMaxFirstPinNumber = 1 << 20;

// Both limits are exclusive. A lean of 50 degrees the other way reads as 310 and counts as over;
// one of 30 reads as 330 and does not.
bool leansOver(float degrees) {
  const float a = UtilsBowl::CLAMP_NUM(0, 360, degrees);
  return a > kFallenFrom && a < kFallenTo;
}

// The opponent's ball of an online match (not the computer's): its pins follow its record.
bool isRemoteBall() {
  // Without a referee in the scene this is false, and the pins are judged by the physics.
  const GameManager& gm = GameManager::Instance();
  const Game* game = Game::Instance();
  return gm.gameMode() == GameModeType::MULTI && game && game->currentPlayer() == Def::PLAYER_MULTI &&
         !gm.isComputer();
}

}  // namespace

void PinControl::awake() {
  if (_firstPinNumber < 1 || _firstPinNumber > kMaxFirstPinNumber) {
    eng::logWarning("pins '{}': first pin number {} is out of range; numbered from 1", name(), _firstPinNumber);
    _firstPinNumber = 1;
  }
  _defaultPosition.clear();
  // An unset link still gets an entry, so that a pin and its spot keep the same index.
  for (auto& p : _pins) _defaultPosition.push_back(p ? p->transform().localPosition() : eng::vec3(0));
}

eng::vec3 PinControl::spotOf(size_t index) const {
  if (index < _defaultPosition.size()) return _defaultPosition[index];
  const Pin* p = pin(index);
  return p ? p->transform().localPosition() : eng::vec3(0);
}

bool PinControl::isClearPin(int32_t index) const {
  const Pin* p = pin(size_t(index));
  // A pin that is not there counts as down; otherwise an unset link would keep the group from ever
  // being all clear.
  if (index < 0 || !p) return true;
  if (!p->gameObject().activeSelf()) return true;
  // Must come before the distance test: comparing with a NaN is false, so a pin without a valid
  // pose would pass there as standing.
  if (!p->poseFinite()) return true;
  const eng::vec3 e = p->transform().localEulerAngles();
  if (leansOver(e.x) || leansOver(e.z)) return true;
  const eng::vec3 at = p->transform().localPosition(), spot = spotOf(size_t(index));
  // Height is left out. Off by 0.15 in both x and z makes 0.21, which is down; 0.1 in both makes
  // 0.14, which stands.
  return std::hypot(at.x - spot.x, at.z - spot.z) > kOffSpot;
}

// True for a group without pins.
bool PinControl::isClearAllPins() const {
  for (size_t i = 0; i < _pins.size(); ++i)
    if (!isClearPin(int32_t(i))) return false;
  return true;
}

// Changes nothing, so it can be asked while pins are still falling. With numbers from 1 and only
// the pins at index 0 and 3 standing, the mask is 1 + 8 = 9.
int32_t PinControl::getPinBitmask() const {
  uint32_t mask = 0;
  for (size_t i = 0; i < _pins.size(); ++i)
    if (!isClearPin(int32_t(i))) mask |= pinBit(_firstPinNumber + int32_t(i));
  return int32_t(mask);
}

int32_t PinControl::organizationPin(int32_t& clearCount) {
  clearCount = 0;
  uint32_t mask = 0;
  const bool remote = isRemoteBall();
  for (size_t i = 0; i < _pins.size(); ++i) {
    Pin* p = pin(i);
    const int32_t n = _firstPinNumber + int32_t(i);
    bool standing;
    // On the remote ball the record overrules the local physics, so both sides count the same
    // pins. A number outside the record gives null and falls through to the physics.
    if (const PIN_INFO* record = remote ? receivedPin(n) : nullptr) standing = record->isKinematic();
    else standing = !isClearPin(int32_t(i));
    if (standing && p) {
      p->reset(spotOf(i));
      mask |= pinBit(n);
    } else {
      // Pins hidden by earlier balls count again: the count is of the rack since its last re-rack.
      hidePin(int32_t(i));
      ++clearCount;
    }
  }
  return int32_t(mask);
}

void PinControl::hidePin(int32_t index) {
  if (Pin* p = pin(size_t(index))) p->gameObject().setActive(false);
}

void PinControl::resetPin() {
  // Pins are shown before they are put back, so reset works on active objects.
  for (auto& p : _pins)
    if (p) p->gameObject().setActive(true);
  for (size_t i = 0; i < _pins.size(); ++i)
    if (Pin* p = pin(i)) p->reset(spotOf(i));
}

void PinControl::setScale(float scale) {
  for (auto& p : _pins)
    if (p) p->transform().setLocalScale(eng::vec3(scale));
}

void PinControl::setBonusPin(int32_t bonusPinBitmask) {
  // Pins whose bit is clear go back to the normal look, so one call replaces the earlier marking.
  // Numbers 1 and 33 share a bit and are marked together.
  for (size_t i = 0; i < _pins.size(); ++i)
    if (Pin* p = pin(i)) p->setBonusPin((uint32_t(bonusPinBitmask) & pinBit(_firstPinNumber + int32_t(i))) != 0);
}

void PinControl::noRecordFor(int32_t n) {
  if (_toldNoRecord) return;
  _toldNoRecord = true;
  eng::logWarning("pins '{}': pin {} has no place in the ten-pin hit record; it goes by the physics, unrecorded",
                  name(), n);
}

const PIN_INFO* PinControl::receivedPin(int32_t n) {
  if (n < 1 || n > 10) return noRecordFor(n), nullptr;
  // Pin numbers 1 to 10 map to places 0 to 9.
  return &GameManager::Instance()._receivePinInfo[size_t(n - 1)];
}

void PinControl::setPinInfo() {
  GameManager& gm = GameManager::Instance();
  for (size_t i = 0; i < _pins.size(); ++i) {
    const int32_t n = _firstPinNumber + int32_t(i);
    if (n < 1 || n > 10) {
      noRecordFor(n);
      continue;
    }
    if (Pin* p = pin(i)) gm._sendPinInfo[size_t(n - 1)] = p->getPinInfo();
  }
}

void PinControl::changedSound(bool isSound) {
  for (auto& p : _pins)
    if (p) p->changedSound(isSound);
}

// Bits are only added, so several groups can fill one array, and the caller must hand it over
// zeroed. Pin 27 has k = 26 and goes to bit 1 of element 1.
void PinControl::getPinBitmaskForTempsave(std::span<int32_t> bitmask) const {
  for (size_t i = 0; i < _pins.size(); ++i) {
    const Pin* p = pin(i);
    if (!p || !p->gameObject().activeSelf()) continue;
    const int32_t k = _firstPinNumber + int32_t(i) - 1;
    if (k < 0 || size_t(k / kTempsavePinsPerInt) >= bitmask.size()) {
      eng::logWarning("pins '{}': pin {} has no place in the saved field", name(), k + 1);
      continue;
    }
    bitmask[size_t(k / kTempsavePinsPerInt)] |= int32_t(1u << (k % kTempsavePinsPerInt));
  }
}

// Only hides pins, never shows one, so the group should be fully shown before the call.
void PinControl::setPinBitmaskForTempsave(std::span<const int32_t> bitmask) {
  for (size_t i = 0; i < _pins.size(); ++i) {
    const int32_t k = _firstPinNumber + int32_t(i) - 1;
    if (k < 0 || size_t(k / kTempsavePinsPerInt) >= bitmask.size()) {
      eng::logWarning("pins '{}': pin {} has no place in the saved field; left as it is", name(), k + 1);
      continue;
    }
    if ((uint32_t(bitmask[size_t(k / kTempsavePinsPerInt)]) & (1u << (k % kTempsavePinsPerInt))) == 0) hidePin(int32_t(i));
  }
}

void PinControl::onTriggerEnter(eng::Collider& other) {
  eng::Engine& e = engine();
  const std::string& layer = e.layers().layerToName(other.gameObject().layer());
  if (layer != "Ball" && layer != "GhostBall") return;
  const Game* game = Game::Instance();
  if (!game) return;
  if (game->currentPlayer() == Def::PLAYER_1) {
    // The clock starts as the ball enters the pin area. The replay below counts its delays from
    // the same event, which keeps the two sides comparable whatever time the ball took down the
    // lane.
    for (auto& p : _pins)
      if (p) p->resetDelayTime();
  } else if (isRemoteBall()) {
    const eng::vec3 ball = other.transform().position();
    for (size_t i = 0; i < _pins.size(); ++i) {
      Pin* p = pin(i);
      if (!p || !p->gameObject().activeSelf()) continue;
      const eng::Rigidbody* rb = p->getComponent<eng::Rigidbody>();
      // A kinematic pin, such as one an earlier entry held still, has nothing left to replay.
      if (!rb || rb->isKinematic()) continue;
      if (const PIN_INFO* record = receivedPin(_firstPinNumber + int32_t(i)))
        p->applyForce(record->delayTime(), record->isKinematic(), ball);
    }
  }
}

}  // namespace bowl
