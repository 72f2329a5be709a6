#pragma once
// A convex hull shape whose support point is found four points at a time (one by one where the
// processor has no SSE2, with the same answer). A pin's hull has a few hundred points and
// collision detection asks for its support point many times a tick, so this one query is most of
// a rack's cost. The answer is the very point Bullet's own hull shape picks: each dot product is
// the same three products summed in the same order, and among equal dot products the first point
// wins, as in Bullet's scan.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <vector>

namespace eng::physics_detail {

class HullShape : public btConvexHullShape {
 public:
  HullShape();
  // The points and bounds are final: copies the points for the four-wide scan.
  void finishPoints();

  // Index of the support point of `dir` (in unscaled point space), as btVector3::maxDot finds it;
  // 0 when no dot product compares (a direction of NaNs), as Bullet's non-virtual query falls back.
  int supportIndex(const btVector3& dir, btScalar* dot = nullptr) const;

  btVector3 localGetSupportingVertexWithoutMargin(const btVector3& vec) const override;
  void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* vectors, btVector3* supportVerticesOut,
                                                         int numVectors) const override;

 private:
  int _n = 0;
  std::vector<float> _soa;  // x of every point, then y, then z; each run padded to four
  int _stride = 0;
};

}  // namespace eng::physics_detail
