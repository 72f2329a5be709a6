#pragma once
// The computer opponent of an online match: aims at the standing pin worth most as a target
// (the head pin on a full rack) and gives the ball a route of three points down the lane, each
// drawn with a spread between the straight line to that pin and the line the ball started on.
// It uses no items.
#include "engine/base/math.h"
#include "engine/scene/types.h"
#include "play/referee/match_links.h"

#include <cstdint>
#include <vector>

namespace bowl {

class Pin;

class Computer : public ComputerOpponent {
 public:
  static void reflect(eng::TypeBuilder<Computer>& t);

  // How far down the lane the route's second and third points lie.
  static constexpr float first_distance = 50;
  static constexpr float second_distance = 100;
  // The start x is drawn this far to either side of the centre line.
  static constexpr float START_RANGE = 2;

  // The route for the next ball: `isFirst` on a full rack, every point at height `positionY`.
  BallRoute getLine(bool isFirst, float positionY) override;
  // The shown pin of highest worth, the earliest of equals; 0 when none is shown.
  int32_t getTargetIndex() const;
  // The route's start (x, 0.5, 0): anywhere across the middle on a full rack, else on the
  // target's side.
  eng::vec3 getBallPosition(bool isFirst, float targetX);

  const std::vector<eng::Ref<Pin>>& pins() const { return _pins; }

 private:
  float draw(float a, float b);
  std::vector<eng::Ref<Pin>> _pins = std::vector<eng::Ref<Pin>>(10);
};

}  // namespace bowl
