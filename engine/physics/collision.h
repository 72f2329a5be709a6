#pragma once
// What the contact hooks and the queries report.
#include "engine/base/math.h"

#include <string>

namespace eng {

class Collider;
class Rigidbody;
class GameObject;

// How addForce and friends apply their vector: a force (mass x acceleration, over the next step),
// an acceleration (over the next step, whatever the mass), an impulse (at once) or a velocity
// change (at once, whatever the mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class CollisionDetection { Discrete, Continuous };

// One touching pair, seen from the object that receives the hook. The pointers are valid for the
// duration of the hook; the copied name, layer and tag stay valid after it.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // its body; null for a static collider
  GameObject* gameObject = nullptr;  // its object
  Collider* thisCollider = nullptr;  // the receiving side's own collider
  std::string name;                  // the other object's name, layer and tag
  int layer = 0;
  std::string tag;
  vec3 point{0};             // world contact point (first contact of the pair in this step)
  vec3 normal{0};            // unit, pointing from the other collider towards this one
  vec3 relativeVelocity{0};  // the other's velocity minus this one's at the point, before the step's impulses
  float impulse = 0;         // summed normal impulse of the pair's contacts over the step
  int contactCount = 0;      // contact points of the pair at the last tick that saw them
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  vec3 point{0};
  vec3 normal{0};
  float distance = 0;
};

}  // namespace eng
