// The physics' hull shape answers every support query with the very point (and dot product)
// Bullet's own hull shape picks: same floats, ties to the first point.
#include "engine/physics/hull_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using eng::physics_detail::HullShape;

// Compares bytes, not values: 0 and -0 differ, and a NaN equals a NaN with the same bits. With n =
// 4 the fourth float counts too, where the batched query leaves the dot product.
bool sameBits(const btVector3& a, const btVector3& b, int n = 3) {
  return std::memcmp(a.m_floats, b.m_floats, sizeof(float) * n) == 0;
}

// Rings run from y = 0 up to 0.4, each with its points in the same angular order. Needs at least
// two rings, since rings - 1 is a divisor.
std::vector<btVector3> lathe(int rings, int segments) {  // a pin-like body of revolution
  std::vector<btVector3> pts;
  for (int r = 0; r < rings; ++r) {
    const float y = 0.4f * float(r) / float(rings - 1), radius = 0.03f + 0.05f * std::sin(3.0f * y);
    for (int s = 0; s < segments; ++s) {
      const float a = 6.2831853f * float(s) / float(segments);
      pts.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
    }
  }
  return pts;
}

// Both shapes get the same points in the same order; otherwise "the first point" of a tie would
// not mean the same one in each.
struct Shapes {
  btConvexHullShape bullet;
  HullShape ours;
  explicit Shapes(const std::vector<btVector3>& pts, btVector3 scaling = {1, 1, 1}) {
    for (auto& p : pts) bullet.addPoint(p, false), ours.addPoint(p, false);
    // Must follow the last addPoint and precede the first query. The false above skips Bullet's
    // bounds update for each point; its setLocalScaling computes the bounds once at the end.
    ours.finishPoints();
    bullet.setLocalScaling(scaling);
    ours.setLocalScaling(scaling);
  }
};

TEST(HullShape, PicksBulletsPointForEveryDirection) {
  // A fixed seed gives the same cloud and directions on every run, so a failing direction index
  // can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<btVector3> cloud;
  for (int i = 0; i < 37; ++i) cloud.emplace_back(u(rng), u(rng), u(rng));
  // Repeated points and counts off a multiple of four: ties across lanes and the scalar tail.
  std::vector<btVector3> repeats = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  std::vector<btVector3> same(9, btVector3(0.5f, 0.5f, 0.5f));
  struct Case {
    const char* name;
    std::vector<btVector3> pts;
    btVector3 scaling;
  };
  // Straight up, the 16 points of the lathe's top ring tie at the same height but differ in x and
  // z, so picking any but the first shows in the result.
  const Case cases[] = {{"pin-like lathe", lathe(17, 16), {1, 1, 1}},
                        {"scaled lathe", lathe(17, 16), {1.5f, 0.75f, 1.5f}},
                        {"cloud", cloud, {1, 1, 1}},
                        {"repeated points", repeats, {1, 1, 1}},
                        {"one point nine times", same, {1, 1, 1}},
                        {"three points", {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}}, {1, 1, 1}}};
  // Axis and diagonal directions tie on the lathe's symmetric points and on the repeats.
  std::vector<btVector3> dirs = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                                 {1, 1, 0}, {1, 0, 1}, {-1, 0, -1}, {0, 0, 0}, {0, -0.0f, 0}};
  // The lengths are left as drawn: both shapes get the same input, so it need not be normalised.
  for (int i = 0; i < 500; ++i) dirs.emplace_back(u(rng), u(rng), u(rng));
  for (const Case& c : cases) {
    Shapes s(c.pts, c.scaling);
    std::vector<btVector3> a(dirs.size()), b(dirs.size());
    s.bullet.batchedUnitVectorGetSupportingVertexWithoutMargin(dirs.data(), a.data(), int(dirs.size()));
    s.ours.batchedUnitVectorGetSupportingVertexWithoutMargin(dirs.data(), b.data(), int(dirs.size()));
    for (size_t i = 0; i < dirs.size(); ++i) {
      const btVector3& d = dirs[i];
      EXPECT_TRUE(sameBits(s.bullet.localGetSupportingVertexWithoutMargin(d), s.ours.localGetSupportingVertexWithoutMargin(d)))
          << c.name << " direction " << i;
      // This variant adds the collision margin along the direction, so it also compares the
      // margins and how each shape treats a zero direction.
      EXPECT_TRUE(sameBits(s.bullet.localGetSupportingVertex(d), s.ours.localGetSupportingVertex(d))) << c.name << " " << i;
      EXPECT_TRUE(sameBits(a[i], b[i], 4)) << c.name << " batched " << i;
    }
  }
}

// Every comparison with NaN is false, so no point can beat another and the search has to end on a
// valid index.
TEST(HullShape, NaNDirectionFallsBackToTheFirstPointAndStaysAPolyhedron) {
  Shapes s(lathe(5, 8));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The unscaled point can be compared directly because the scaling here is 1.
  EXPECT_TRUE(sameBits(s.ours.localGetSupportingVertexWithoutMargin({nan, nan, nan}), s.ours.getUnscaledPoints()[0]));
  EXPECT_TRUE(s.ours.isPolyhedral());
  EXPECT_TRUE(s.ours.isConvex());
  btVector3 lo, hi, blo, bhi;  // the same bounds from the same support points
  s.ours.getAabb(btTransform::getIdentity(), lo, hi);
  s.bullet.getAabb(btTransform::getIdentity(), blo, bhi);
  EXPECT_TRUE(sameBits(lo, blo) && sameBits(hi, bhi));
}

}  // namespace
