// A thrown ball against a full rack at the game's world scale.
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/lane_scale.h"
#include "tests/engine/physics/rack.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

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
  test::Rack rack = test::buildRack(h.engine());
  h.step(100, kStep);  // two seconds: a rack built to scale stands still
  ASSERT_EQ(test::pinsDown(rack), 0) << "the rack fell over on its own";
  test::throwBall(rack, c.x, c.vx);
  h.step(10 * 50, kStep);  // six seconds down the lane, then the pins settle
  int down = test::pinsDown(rack);
  EXPECT_GE(down, c.minDown) << c.name;
  EXPECT_LE(down, c.maxDown) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Hits, RackThrow,
                         ::testing::Values(ThrowCase{"pocket", 0.376f, 0, 7, 10},
                                           ThrowCase{"edge", 2.2f, 0, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every pin's pose after a pocket hit, as raw floats.
std::vector<float> pocketHitPoses() {
  test::Harness h;
  test::Rack rack = test::buildRack(h.engine());
  h.step(10, kStep);
  test::throwBall(rack, 0.376f, 0);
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

}  // namespace
