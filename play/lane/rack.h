#pragma once
// A lane with gutters, kickbacks and a ten-pin rack as physics bodies, built to play/lane/lane.h:
// the world the throws of the physics tests and the physics benchmark run in.
#include "engine/scene/engine.h"

#include <array>
#include <vector>

namespace bowl {
class PinControl;
}

namespace bowl::lane {

// The one rack of the game: pins 1 to 10 on their spots with their bodies, links and pin area.
inline constexpr const char* kRackTemplate = "templates/lane/rack";

struct Rack {
  eng::GameObject* lane = nullptr;
  eng::GameObject* ball = nullptr;
  std::array<eng::GameObject*, 10> pins{};
  PinControl* group = nullptr;  // the rack's judgement
};

// Builds the lane and the rack (from the rack template) into the engine's active scene; the ball waits kinematic behind
// the throw line until thrown. Gravity and ticks are the world's, from the game's physics table.
Rack buildRack(eng::Engine& engine);
// Releases the ball at (x, z = 0) with the throw speed, sideways speed `vx`.
void throwBall(Rack& rack, float x, float vx = 0);
// Pins down by the rack's judgement (all ten when there is no rack).
int pinsDown(const Rack& rack);

}  // namespace bowl::lane
