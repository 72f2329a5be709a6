#pragma once
// The game's curves: the ball's back-swing, the computer's route and the intro camera's path are
// all Bézier curves through points in lane units.
#include "engine/base/bezier.h"
#include "engine/base/math.h"

#include <vector>

namespace bowl {

struct Bezier {
  static eng::vec3 GetPosition(const std::vector<eng::vec3>& p, float mu) { return eng::bezier(p, mu); }
  static eng::vec3 GetPosition(const std::vector<eng::vec3>& p, int n, float mu) { return eng::bezier(p, n, mu); }
};

}  // namespace bowl
