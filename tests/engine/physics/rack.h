#pragma once
// A lane with gutters, kickbacks and a ten-pin rack built to lane_scale.h, for the physics tests
// and the benchmark.
#include "engine/scene/engine.h"

#include <array>
#include <vector>

namespace eng {
class Rigidbody;
}

namespace test {

struct Rack {
  eng::GameObject* lane = nullptr;
  eng::GameObject* ball = nullptr;
  std::array<eng::GameObject*, 10> pins{};
};

// Hull points of a pin with its base at the object's origin.
std::vector<eng::vec3> pinHullPoints(int segments = 16);

// Builds the lane and the rack into the engine's active scene; the ball waits kinematic behind the foul line until thrown.
Rack buildRack(eng::Engine& engine);
// Releases the ball at (x, z = 0) with the throw speed, sideways speed `vx`.
void throwBall(Rack& rack, float x, float vx = 0);
// Pins down by the game's rule: tilted past 45 degrees, off the spot by more than 0.2, or hidden.
int pinsDown(const Rack& rack);

}  // namespace test
