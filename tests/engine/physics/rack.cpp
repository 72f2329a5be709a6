/*
 * Builds a full bowling lane as a physics scene, throws its ball and counts the fallen pins.
 * buildRack creates the objects and hands them back in a Rack, with the ball held kinematic;
 * throwBall then releases it, and after the caller has stepped the engine pinsDown compares each
 * pin with its starting spot. Pin i has to stay at index i of the Rack for that comparison to
 * hold. Sizes and spots come from the lane constants.
 */
#include "tests/engine/physics/rack.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/lane_scale.h"

#include <cmath>

namespace test {

using namespace eng;

namespace {

GameObject* box(Engine& e, GameObject* parent, const char* name, vec3 centre, vec3 size, int layer,
                float friction, float bounciness) {
  GameObject* o = e.createObject(name, parent);
  o->transform().setPosition(centre);
  o->setLayer(layer);
  auto* c = o->addComponent<BoxCollider>();
  c->setSize(size);
  c->setFriction(friction);
  c->setBounciness(bounciness);
  return o;
}

}  // namespace

// Makes one ring of points for each entry of the profile, from the base up. The base lies at y =
// 0, so a pin's origin is the middle of its foot, not its centre of mass.
std::vector<vec3> pinHullPoints(int segments) {
  std::vector<vec3> pts;
  for (auto& p : lane::kPinProfile) {
    float r = lane::inches(p.diameter) / 2, y = lane::inches(p.height);
    for (int s = 0; s < segments; ++s) {
      float a = 2 * 3.14159265f * float(s) / float(segments);
      pts.push_back({r * std::cos(a), y, r * std::sin(a)});
    }
  }
  return pts;
}

Rack buildRack(Engine& e) {
  auto& physics = e.service<PhysicsWorld>();
  const int ground = physics.layer("Ground"), pinLayer = physics.layer("Pin"), ballLayer = physics.layer("Ball");
  Rack r;
  r.lane = e.createObject("Lane");
  // Together these run the floor from z = -3, behind the waiting ball, to the end of the lane: the
  // centre is at length / 2 - 1.5 and the half length is length / 2 + 1.5.
  const float len = lane::kLaneLength + 3, zMid = lane::kLaneLength / 2 - 1.5f;
  box(e, r.lane, "Floor", {0, -0.25f, zMid}, {lane::kLaneWidth, 0.5f, len}, ground, 0.4f, 0.2f);
  const float gx = lane::kLaneWidth / 2 + lane::kGutterWidth / 2;
  for (float side : {-1.0f, 1.0f}) {
    // The box is 0.5 thick, so a centre 0.25 below the gutter's depth puts its top face exactly at
    // that depth. The floor uses the same offset to have its top at y = 0.
    GameObject* g = box(e, r.lane, side < 0 ? "GutterLeft" : "GutterRight",
                        {side * gx, -lane::kGutterDepth - 0.25f, zMid}, {lane::kGutterWidth, 0.5f, len}, ground,
                        0.4f, 0.1f);
    g->setTag("Gutter");
    const float kz0 = lane::kHeadPinZ - 3, kz1 = lane::kLaneLength + 2;
    box(e, r.lane, side < 0 ? "KickbackLeft" : "KickbackRight",
        {side * (gx + lane::kGutterWidth / 2 + 0.25f), lane::kKickbackHeight / 2, (kz0 + kz1) / 2},
        {0.5f, lane::kKickbackHeight, kz1 - kz0}, ground, 0.3f, 0.4f);
  }
  box(e, r.lane, "Pit", {0, -3, lane::kLaneLength + 10}, {20, 0.5f, 20}, ground, 0.6f, 0);

  const auto hull = pinHullPoints();
  for (int i = 0; i < 10; ++i) {
    GameObject* p = e.createObject("Pin" + std::to_string(i + 1));
    p->transform().setPosition({lane::kPinSpots[i].x, 0, lane::kPinSpots[i].z});
    p->setLayer(pinLayer);
    auto* c = p->addComponent<MeshCollider>();
    c->setPoints(hull);
    c->setFriction(0.5f);
    c->setBounciness(0.7f);
    auto* rb = p->addComponent<Rigidbody>();
    rb->setMass(lane::kPinMass);
    r.pins[i] = p;
  }

  r.ball = e.createObject("Ball");
  r.ball->transform().setPosition({0, lane::kBallRadius, -1});
  r.ball->setLayer(ballLayer);
  auto* bc = r.ball->addComponent<SphereCollider>();
  bc->setRadius(lane::kBallRadius);
  bc->setFriction(0.5f);
  bc->setBounciness(0.8f);
  auto* brb = r.ball->addComponent<Rigidbody>();
  brb->setMass(lane::kBallMass);
  brb->setCollisionDetection(CollisionDetection::Continuous);
  // Holds the ball still at z = -1 while the pins settle, until throwBall makes it dynamic.
  brb->setKinematic(true);
  return r;
}

// Puts the ball on the foul line and sets its velocity once the body is dynamic. Spin and pins are
// left as they are, so a fresh throw needs a fresh rack.
void throwBall(Rack& r, float x, float vx) {
  auto* rb = r.ball->getComponent<Rigidbody>();
  r.ball->transform().setPosition({x, lane::kBallRadius, 0});
  rb->setKinematic(false);
  rb->setVelocity({vx, 0, lane::kThrowSpeed});
}

// A pin is down if it is inactive, leans more than 45 degrees or has moved more than 0.2 units
// across the floor. An upright pin that slid 0.25 therefore counts, while a change in height alone
// does not.
int pinsDown(const Rack& r) {
  int n = 0;
  for (int i = 0; i < 10; ++i) {
    const GameObject* p = r.pins[i];
    if (!p->activeInHierarchy()) {
      ++n;
      continue;
    }
    vec3 up = p->transform().up();
    vec3 pos = p->transform().position();
    float off = std::hypot(pos.x - lane::kPinSpots[i].x, pos.z - lane::kPinSpots[i].z);
    if (up.y < std::cos(glm::radians(45.0f)) || off > 0.2f) ++n;
  }
  return n;
}

}  // namespace test
