#pragma once
// The pin diagram: ten markers over a drawing of the rack, one per pin (bit i of a pin mask is
// pin i + 1), showing the pins knocked down and the bonus pins.
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bowl {

class PinVisualizer : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<PinVisualizer>& t);

  // Every marker off (a new rack).
  void reset();
  // `bitmask`: the standing pins. The others are marked down; a bonus marker stays.
  void setPins(int32_t bitmask);
  // Marks the bonus pins among those not marked yet.
  void setBonusPins(int32_t bitmask);

 private:
  template <class F> void forEachPin(F&& f);

  std::shared_ptr<eng::ui::Sprite> _clearSprite, _bonusSprite;
  std::vector<eng::Ref<eng::ui::Image>> _pins;  // ten, head pin first
};

}  // namespace bowl
