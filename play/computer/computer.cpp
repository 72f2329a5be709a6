#include "play/computer/computer.h"

#include "engine/platform/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "play/pins/pin.h"

namespace bowl {

void Computer::reflect(eng::TypeBuilder<Computer>& t) { t.field("_pins", &Computer::_pins); }
ENG_REGISTER(Computer);

namespace {
// An unset place in the rack counts as a pin that is not shown.
const Pin* shown(const eng::Ref<Pin>& p) { return p && p->gameObject().activeSelf() ? p.get() : nullptr; }
}  // namespace

float Computer::draw(float a, float b) { return engine().service<eng::Random>().range(a, b); }

int32_t Computer::getTargetIndex() const {
  int32_t best = 0;
  float bestValue = 0;
  bool found = false;
  for (size_t i = 0; i < _pins.size(); ++i) {
    const Pin* p = shown(_pins[i]);
    if (!p) continue;
    const float v = p->getValue();
    if (!found || v > bestValue) best = int32_t(i), bestValue = v, found = true;
  }
  return best;
}

eng::vec3 Computer::getBallPosition(bool isFirst, float targetX) {
  float x;
  if (isFirst) x = draw(-START_RANGE, START_RANGE);
  else if (targetX < 0) x = draw(-START_RANGE, 0);
  else x = draw(0, START_RANGE);
  return {x, 0.5f, 0};
}

BallRoute Computer::getLine(bool isFirst, float positionY) {
  const int32_t index = isFirst ? 0 : getTargetIndex();
  const Pin* target = index < int32_t(_pins.size()) ? _pins[size_t(index)].get() : nullptr;
  // The lanes are centred on x 0, so the pin's world x is its place across the lane.
  const float tx = target ? target->transform().position().x : 0;
  const float a = getBallPosition(isFirst, tx).x;
  // Halfway down the straight line from the start to the pin, and where the line through the
  // second point meets the pins' row: each point is drawn between the straight and the aimed.
  const float half = a + (tx - a) / 2;
  const float r1 = draw(a, half);
  const float c = a + 2 * (r1 - a);
  const float r2 = draw(c, tx);
  return {{a, positionY, 0}, {r1, positionY, first_distance}, {r2, positionY, second_distance}};
}

}  // namespace bowl
