#pragma once
// Small worlds for the physics tests: one fixed step of 0.02 s per frame, on the engine's own
// defaults (gravity 9.81, one tick a step, spin limit 7) rather than the game's tuning, so that
// retuning the game moves none of them.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace test {

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 0.02;
  Harness h;
  eng::Engine& e = h.engine();
  eng::PhysicsWorld& physics = e.service<eng::PhysicsWorld>();

  PhysicsTest() { physics.loadSettings(eng::Json::object()); }

  void steps(int n = 1) { h.step(n, kStep); }

  eng::GameObject* box(const char* name, eng::vec3 pos, eng::vec3 size, const char* layer = "Ground") {
    eng::GameObject* o = e.createObject(name);
    o->transform().setPosition(pos);
    o->setLayer(physics.layer(layer));
    o->addComponent<eng::BoxCollider>()->setSize(size);
    return o;
  }
  eng::GameObject* ground() { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
  // A dynamic sphere of radius 0.5.
  eng::GameObject* ball(const char* name, eng::vec3 pos, float mass = 1, bool gravity = true,
                        const char* layer = "Ball") {
    eng::GameObject* o = e.createObject(name);
    o->transform().setPosition(pos);
    o->setLayer(physics.layer(layer));
    o->addComponent<eng::SphereCollider>();
    auto* rb = o->addComponent<eng::Rigidbody>();
    rb->setMass(mass);
    rb->setUseGravity(gravity);
    return o;
  }
  static eng::Rigidbody* body(eng::GameObject* o) { return o->getComponent<eng::Rigidbody>(); }
};

}  // namespace test
