/*
 * Assembles a bowling lane from plain collider boxes, adds the pin rack from its template and a
 * ball, and returns them in one struct that the later calls work on. buildRack has to run first,
 * because throwBall uses the ball and its rigidbody from that struct without checking them. Which
 * pins count as down is left to the rack's PinControl, which pinsDown asks pin by pin.
 */
#include "play/lane/rack.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/resources.h"
#include "play/lane/lane.h"
#include "play/pins/pin.h"
#include "play/pins/pin_control.h"

#include <algorithm>

#include <cmath>

namespace bowl::lane {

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

Rack buildRack(Engine& e) {
  auto& physics = e.service<PhysicsWorld>();
  const int ground = physics.layer("Ground"), ballLayer = physics.layer("Ball");
  Rack r;
  r.lane = e.createObject("Lane");
  const float len = kFloorLength, zMid = kFloorStartZ + kFloorLength / 2;
  // Half the 0.5 thickness below zero puts the floor's top face at y = 0, the height the ball's
  // start positions rely on.
  box(e, r.lane, "Floor", {0, -0.25f, zMid}, {kLaneWidth, 0.5f, len}, ground, 0.4f, 0.2f);
  // Half of each width added together makes the gutter's inner edge meet the lane's edge without
  // gap or overlap.
  const float gx = kLaneWidth / 2 + kGutterWidth / 2;
  for (float side : {-1.0f, 1.0f}) {
    GameObject* g = box(e, r.lane, side < 0 ? "GutterLeft" : "GutterRight",
                        {side * gx, -kGutterDepth - 0.25f, zMid}, {kGutterWidth, 0.5f, len}, ground,
                        0.4f, 0.1f);
    g->setTag("Gutter");
    const float kz0 = kHeadPinZ - 3, kz1 = kPitZ + 2;
    box(e, r.lane, side < 0 ? "KickbackLeft" : "KickbackRight",
        {side * (gx + kGutterWidth / 2 + 0.25f), kKickbackHeight / 2, (kz0 + kz1) / 2},
        {0.5f, kKickbackHeight, kz1 - kz0}, ground, 0.3f, 0.4f);
  }
  box(e, r.lane, "Pit", {0, -3, kPitZ + 10}, {20, 0.5f, 20}, ground, 0.6f, 0);

  // The rack is the game's own, from its template: bodies, pin area and judgement.
  if (GameObject* rack = e.instantiate(kRackTemplate)) {
    r.group = rack->getComponent<PinControl>();
    // A pin the control cannot supply leaves its slot null, which the check below reports.
    for (size_t i = 0; i < r.pins.size() && r.group; ++i)
      if (Pin* p = r.group->pin(i)) r.pins[i] = &p->gameObject();
  }
  // Only logged: the lane and ball are still usable without a full rack.
  if (!r.group || std::find(r.pins.begin(), r.pins.end(), nullptr) != r.pins.end())
    logError("{}: no rack of ten pins", kRackTemplate);

  r.ball = e.createObject("Ball");
  r.ball->transform().setPosition({0, kBallRadius, -1});
  r.ball->setLayer(ballLayer);
  auto* bc = r.ball->addComponent<SphereCollider>();
  bc->setRadius(kBallRadius);
  bc->setFriction(0.5f);
  bc->setBounciness(0.8f);
  auto* brb = r.ball->addComponent<Rigidbody>();
  brb->setMass(kBallMass);
  brb->setCollisionDetection(CollisionDetection::Continuous);
  brb->setKinematic(true);
  return r;
}

void throwBall(Rack& r, float x, float vx) {
  auto* rb = r.ball->getComponent<Rigidbody>();
  // Centre height equals the radius, so the ball starts touching the floor.
  r.ball->transform().setPosition({x, kBallRadius, 0});
  rb->setKinematic(false);
  rb->setVelocity({vx, 0, kThrowSpeed});
}

int pinsDown(const Rack& r) {
  if (!r.group) return 10;
  int n = 0;
  for (size_t i = 0; i < r.pins.size(); ++i) n += r.group->isClearPin(int32_t(i));
  return n;
}

}  // namespace bowl::lane
