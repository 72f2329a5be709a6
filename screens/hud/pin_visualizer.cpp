/*
 * Switches the rack's markers on and off, using each marker's sprite as the record of why it is
 * on. setPins and setBonusPins each switch off just the markers that carry their own sprite.
 */
#include "screens/hud/pin_visualizer.h"

#include "engine/scene/game_object.h"

namespace bowl {

void PinVisualizer::reflect(eng::TypeBuilder<PinVisualizer>& t) {
  t.field("_clearSprite", &PinVisualizer::_clearSprite)
      .field("_bonusSprite", &PinVisualizer::_bonusSprite)
      .field("_pins", &PinVisualizer::_pins);
}
ENG_REGISTER(PinVisualizer);

// Only the ten pins of a rack: a longer list's extra markers are left alone.
template <class F> void PinVisualizer::forEachPin(F&& f) {
  for (size_t i = 0; i < _pins.size() && i < 10; ++i)
    if (eng::ui::Image* marker = _pins[i].get()) f(*marker, (1 << i));
}

void PinVisualizer::reset() {
  forEachPin([](eng::ui::Image& m, int32_t) { m.setEnabled(false); });
}

void PinVisualizer::setPins(int32_t bitmask) {
  forEachPin([&](eng::ui::Image& m, int32_t bit) {
    // A clear bit is a fallen pin: mask 1021 lacks bit 1, so pin 2 is marked, even over a bonus
    // marker.
    if (!(bitmask & bit)) {
      m.setSprite(_clearSprite);
      m.setEnabled(true);
    } else if (m.sprite() == _clearSprite) {
      m.setEnabled(false);
    }
  });
}

void PinVisualizer::setBonusPins(int32_t bitmask) {
  forEachPin([&](eng::ui::Image& m, int32_t bit) {
    if (bitmask & bit) {
      // A marker already on keeps its sprite, so a fallen pin does not turn into a bonus pin.
      if (!m.enabled()) {
        m.setSprite(_bonusSprite);
        m.setEnabled(true);
      }
    } else if (m.sprite() == _bonusSprite) {
      m.setEnabled(false);
    }
  });
}

}  // namespace bowl
