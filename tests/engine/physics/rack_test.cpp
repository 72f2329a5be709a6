// A thrown ball against a full rack on play's lane, at the game's world scale and physics tuning.
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "play/lane/lane.h"
#include "play/lane/rack.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace lane = bowl::lane;

constexpr double kStep = 0.02;  // one fixed step per frame

struct ThrowCase {
  const char* name;
  float x, vx;
  int minDown, maxDown;
};

class RackThrow : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(RackThrow, KnocksDownAsManyPinsAsTheHitDeserves) {
  const ThrowCase& c = GetParam();
  test::Harness h;
  lane::Rack rack = lane::buildRack(h.engine());
  h.step(100, kStep);  // two seconds: a rack built to scale stands still
  ASSERT_EQ(lane::pinsDown(rack), 0) << "the rack fell over on its own";
  lane::throwBall(rack, c.x, c.vx);
  h.step(10 * 50, kStep);  // about seven seconds down the lane, then the pins settle
  int down = lane::pinsDown(rack);
  EXPECT_GE(down, c.minDown) << c.name;
  EXPECT_LE(down, c.maxDown) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Hits, RackThrow,
                         ::testing::Values(ThrowCase{"pocket", 0.376f, 0, 7, 10},
                                           ThrowCase{"edge", 2.2f, 0, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every pin's pose and the ball's after a pocket hit, as raw floats. The rack stands `settle`
// steps before the throw; `replay`: resting contacts are played back (the default).
std::vector<float> pocketHitPoses(int settle = 10, bool replay = true, int* asleep = nullptr) {
  test::Harness h;
  h.engine().service<eng::PhysicsWorld>().setReplayRestingContacts(replay);
  lane::Rack rack = lane::buildRack(h.engine());
  h.step(settle, kStep);
  if (asleep) {
    *asleep = 0;
    for (auto* p : rack.pins) *asleep += p->getComponent<eng::Rigidbody>()->isSleeping();
  }
  lane::throwBall(rack, 0.376f, 0);
  h.step(8 * 50, kStep);
  std::vector<float> out;
  for (auto* p : rack.pins) {
    eng::vec3 pos = p->transform().position();
    eng::quat q = p->transform().rotation();
    out.insert(out.end(), {pos.x, pos.y, pos.z, q.w, q.x, q.y, q.z});
  }
  eng::vec3 b = rack.ball->transform().position();
  out.insert(out.end(), {b.x, b.y, b.z});
  return out;
}

TEST(RackDeterminism, SameThrowTwiceGivesBitIdenticalTransforms) {
  auto a = pocketHitPoses();
  auto b = pocketHitPoses();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

// A rack left to fall asleep before the hit: its pins' contacts with the lane are played back
// while they sleep, and the hit goes exactly as with every pair redone on every tick.
TEST(RackDeterminism, ASleepingRacksPlayedBackContactsChangeNothing) {
  int asleepRedone = 0, asleepPlayed = 0;
  auto redone = pocketHitPoses(4 * 50, false, &asleepRedone);
  auto played = pocketHitPoses(4 * 50, true, &asleepPlayed);
  EXPECT_EQ(asleepRedone, 10);
  EXPECT_EQ(asleepPlayed, 10);
  ASSERT_EQ(redone.size(), played.size());
  EXPECT_EQ(std::memcmp(redone.data(), played.data(), redone.size() * sizeof(float)), 0);
}

// The feel the gravity is tuned for: a pin pushed at its belly as a flying pin pushes it goes
// down and lies on the deck about half a second later; a touch leaves it standing.
TEST(RackFeel, AStruckPinLiesDownInAboutHalfASecond) {
  for (float push : {0.5f, 2.0f}) {
    test::Harness h;
    lane::Rack rack = lane::buildRack(h.engine());
    for (int i = 1; i < 10; ++i) rack.pins[i]->setActive(false);
    h.step(10, kStep);
    auto* rb = rack.pins[0]->getComponent<eng::Rigidbody>();
    const eng::vec3 belly{0, 0.3f * lane::kPinHeight, lane::kHeadPinZ - lane::kPinBellyDiameter / 2};
    rb->addForceAtPosition({0, 0, push * rb->mass()}, belly, eng::ForceMode::Impulse);
    const double pushed = h.engine().time().time;
    const bool lies = h.stepUntil([&] { return rack.pins[0]->transform().up().y < std::cos(glm::radians(75.0f)); },
                                  2, kStep);
    const double t = h.engine().time().time - pushed;
    if (push < 1) {
      EXPECT_FALSE(lies) << "a touch of " << push;
    } else {
      ASSERT_TRUE(lies);
      EXPECT_GT(t, 0.35);
      EXPECT_LT(t, 0.65);
    }
  }
}

}  // namespace
