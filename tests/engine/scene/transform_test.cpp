// Transforms: the left-handed axes, Euler order z-x-y read back as written, parenting.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Compares each component on its own, with eps as an absolute tolerance.
void expectNear(const eng::vec3& a, const eng::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAxesFollowTheLaneConvention) {
  test::Harness h;
  eng::Transform& t = h.engine().createObject("T")->transform();
  struct Case {
    eng::vec3 euler, forward, up;
  } cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw right turns the lane's forward to +x
      {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // pitch up
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll left
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // z, then x, then y
  };
  // One transform serves every case, so each write must replace the rotation before it completely.
  // The last case pins the order: pitch 90 turns forward to -y and up to +z, then yaw 90 leaves
  // forward alone and turns up to +x. With yaw first, forward would end at +x.
  for (auto& c : cases) {
    t.setLocalEulerAngles(c.euler);
    expectNear(t.forward(), c.forward);
    expectNear(t.up(), c.up);
  }
}

TEST(Transform, EulerAnglesReadBackAsWrittenUntilTheRotationChanges) {
  test::Harness h;
  eng::Transform& t = h.engine().createObject("T")->transform();
  // As rotations, 400 and 725 equal 40 and 5, so reading them back unchanged shows that the
  // written angles are kept, not worked out from the quaternion.
  t.setLocalEulerAngles({-30, 400, 725});
  expectNear(t.localEulerAngles(), {-30, 400, 725});
  t.setLocalRotation(eng::eulerToQuat({10, 20, 30}));
  expectNear(t.localEulerAngles(), {10, 20, 30}, 1e-3f);
  // Yaw is applied last in the z-x-y order, so a world turn about y simply adds to it: 20 + 90 =
  // 110.
  t.rotate({0, 90, 0}, eng::Space::World);
  expectNear(t.localEulerAngles(), {10, 110, 30}, 1e-3f);
}

TEST(Transform, ParentingKeepsOrMovesTheWorldPose) {
  test::Harness h;
  auto* parent = h.engine().createObject("P");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setLocalEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  auto* child = h.engine().createObject("C");
  child->transform().setPosition({10, 0, 5});
  child->setParent(parent, true);
  expectNear(child->transform().position(), {10, 0, 5});
  // The child is 5 along world z from the parent. Yaw 90 points the parent's x axis at world -z,
  // and its scale is 2, so the local position is -5 / 2 = -2.5 on x.
  expectNear(child->transform().localPosition(), {-2.5f, 0, 0});
  auto* other = h.engine().createObject("O");
  other->transform().setLocalPosition({1, 0, 0});
  other->setParent(parent, false);
  // Without keeping the world pose, local (1, 0, 0) becomes 2 units along -z from the parent at x
  // = 10.
  expectNear(other->transform().position(), {10, 0, -2});
  parent->transform().setPosition({0, 0, 0});
  expectNear(other->transform().position(), {0, 0, -2});
  EXPECT_EQ(parent->find("C"), child);
  EXPECT_EQ(child->path(), "P/C");
  // An index past the end is clamped: with two children, 5 becomes 1.
  child->setSiblingIndex(5);
  EXPECT_EQ(parent->child(1), child);
  child->setAsFirstSibling();
  EXPECT_EQ(parent->child(0), child);
  // A cycle is refused.
  parent->setParent(child);
  EXPECT_EQ(parent->parent(), nullptr);
}

TEST(Transform, LookAtFacesTheTarget) {
  test::Harness h;
  eng::Transform& t = h.engine().createObject("Cam")->transform();
  t.setPosition({0, 2, -5});
  t.lookAt({0, 2, 60});
  expectNear(t.forward(), {0, 0, 1});
  // The target is at the camera's own height, so up must stay exactly vertical.
  t.lookAt({5, 2, -5});
  expectNear(t.forward(), {1, 0, 0});
  expectNear(t.up(), {0, 1, 0});
}

}  // namespace
