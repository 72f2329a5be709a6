#pragma once
// A group of pins: the ten-pin rack of a lane, or one part of a bonus field. Its object carries the
// pin area, a trigger around its pins. After a ball the group judges its pins, hides the fallen
// ones and puts the standing ones back on their spots.
//
// A pin is down when it is hidden, leans past 45 degrees about x or about z, or stands more than
// 0.2 from its spot in the floor plane. Pin number n (`_firstPinNumber` + its index) has bit
// (n - 1) mod 32 of a mask, so in a field of more than 32 pins several share a bit.
#include "engine/base/math.h"
#include "play/pins/pin.h"
#include "play/referee/match_links.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bowl {

class PinControl : public PinGroup {
 public:
  static void reflect(eng::TypeBuilder<PinControl>& t);

  // The bit of pin number `n`.
  static uint32_t pinBit(int32_t n) { return 1u << (uint32_t(n - 1) & 31u); }
  // Pins per element of the save arrays of a big field.
  static constexpr int32_t kTempsavePinsPerInt = 25;

  int32_t organizationPin(int32_t& clearCount) override;
  int32_t getPinBitmask() const override;
  bool isClearPin(int32_t index) const;
  bool isClearAllPins() const override;
  void hidePin(int32_t index);
  void resetPin() override;
  void setScale(float scale) override;
  void setBonusPin(int32_t bonusPinBitmask) override;
  void setPinInfo() override;
  void changedSound(bool isSound) override;
  int32_t getFirstPinNum() const { return _firstPinNumber - 1; }
  // A field's shown pins, 25 to an element; and back (pins whose bit is clear are hidden).
  void getPinBitmaskForTempsave(std::span<int32_t> bitmask) const override;
  void setPinBitmaskForTempsave(std::span<const int32_t> bitmask) override;

  size_t pinCount() const { return _pins.size(); }
  Pin* pin(size_t index) const { return index < _pins.size() ? _pins[index].get() : nullptr; }
  const std::vector<eng::vec3>& defaultPositions() const { return _defaultPosition; }

  void awake() override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  // The opponent's recorded pin for pin number `n`, or null for a pin the record has no place for
  // (said once per group).
  const PIN_INFO* receivedPin(int32_t n);
  void noRecordFor(int32_t n);
  // Pin `index`'s spot; a pin the group did not have when it woke keeps where it is.
  eng::vec3 spotOf(size_t index) const;

  std::vector<eng::Ref<Pin>> _pins;
  int32_t _firstPinNumber = 1;
  std::vector<eng::vec3> _defaultPosition;
  bool _toldNoRecord = false;
};

}  // namespace bowl
