#include "play/lane/rack.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/resources.h"
#include "play/lane/lane.h"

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

std::vector<vec3> pinHullPoints(Resources& res) {
  auto mesh = res.readJson(kPinMesh);
  if (auto hull = mesh ? collisionMeshFromJson(*mesh, kPinMesh) : nullptr) return hull->vertices;
  logError("{}: no pin profile; the pin's collider is a plain outline", kPinMesh);
  auto outline = collisionMeshFromJson(
      Json{{"shape", "lathe"},
           {"profile", {{kPinBaseDiameter / 2, 0}, {kPinBellyDiameter / 2, kPinHeight * 0.3f},
                        {kPinBaseDiameter / 2, kPinHeight * 0.65f}, {kPinBaseDiameter / 4, kPinHeight}}}},
      "pin outline");
  return outline->vertices;
}

Rack buildRack(Engine& e) {
  auto& physics = e.service<PhysicsWorld>();
  const int ground = physics.layer("Ground"), pinLayer = physics.layer("Pin"), ballLayer = physics.layer("Ball");
  Rack r;
  r.lane = e.createObject("Lane");
  const float len = kFloorLength, zMid = kFloorStartZ + kFloorLength / 2;
  box(e, r.lane, "Floor", {0, -0.25f, zMid}, {kLaneWidth, 0.5f, len}, ground, 0.4f, 0.2f);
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

  const auto hull = pinHullPoints(e.resources());
  for (int i = 0; i < 10; ++i) {
    GameObject* p = e.createObject("Pin" + std::to_string(i + 1));
    p->transform().setPosition({kPinSpots[i].x, 0, kPinSpots[i].z});
    p->setLayer(pinLayer);
    auto* c = p->addComponent<MeshCollider>();
    c->setPoints(hull);
    c->setFriction(0.5f);
    c->setBounciness(0.7f);
    auto* rb = p->addComponent<Rigidbody>();
    rb->setMass(kPinMass);
    r.pins[i] = p;
  }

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
  r.ball->transform().setPosition({x, kBallRadius, 0});
  rb->setKinematic(false);
  rb->setVelocity({vx, 0, kThrowSpeed});
}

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
    float off = std::hypot(pos.x - kPinSpots[i].x, pos.z - kPinSpots[i].z);
    if (up.y < std::cos(glm::radians(45.0f)) || off > 0.2f) ++n;
  }
  return n;
}

}  // namespace bowl::lane
