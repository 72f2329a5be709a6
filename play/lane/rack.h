#pragma once
// A lane with gutters, kickbacks and a ten-pin rack as physics bodies, built to play/lane/lane.h:
// the world the throws of the physics tests and the physics benchmark run in.
#include "engine/scene/engine.h"

#include <array>
#include <vector>

namespace bowl::lane {

struct Rack {
  eng::GameObject* lane = nullptr;
  eng::GameObject* ball = nullptr;
  std::array<eng::GameObject*, 10> pins{};
};

// Hull points of a pin with its base at the object's origin: its mesh's profile turned as its
// collider turns it. A mesh without a usable profile is logged and a plain outline of the pin's
// sizes stands in.
std::vector<eng::vec3> pinHullPoints(eng::Resources& res);

// Builds the lane and the rack into the engine's active scene; the ball waits kinematic behind
// the throw line until thrown. Gravity and ticks are the world's, from the game's physics table.
Rack buildRack(eng::Engine& engine);
// Releases the ball at (x, z = 0) with the throw speed, sideways speed `vx`.
void throwBall(Rack& rack, float x, float vx = 0);
// Pins down by the game's rule: tilted past 45 degrees, off the spot by more than 0.2, or hidden.
int pinsDown(const Rack& rack);

}  // namespace bowl::lane
