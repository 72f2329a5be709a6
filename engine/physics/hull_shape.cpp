#include "engine/physics/hull_shape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::physics_detail {

HullShape::HullShape() {
  // Bullet's own queries answer a hull of its type with an inline scan of their own; a custom
  // polyhedral type sends every one of them to the virtual query below. The type is polyhedral
  // and convex like a hull's, so the pair algorithms, bounds and margins are unchanged.
  m_shapeType = CUSTOM_POLYHEDRAL_SHAPE_TYPE;
}

void HullShape::finishPoints() {
  _n = getNumPoints();
  _stride = (_n + 3) & ~3;
  _soa.assign(size_t(_stride) * 3, 0.0f);
  const btVector3* p = getUnscaledPoints();
  for (int i = 0; i < _n; ++i) {
    _soa[i] = p[i].x();
    _soa[_stride + i] = p[i].y();
    _soa[2 * _stride + i] = p[i].z();
  }
}

int HullShape::supportIndex(const btVector3& dir, btScalar* dotOut) const {
  // Per lane: the first point of the greatest dot product in that lane (a NaN never wins, as
  // under Bullet's `dot > best`); then the least index among the lanes holding the greatest.
  // No fused multiply-add: this file is built for the baseline instruction set, as Bullet is.
  const float* xs = _soa.data();
  const float* ys = xs + _stride;
  const float* zs = ys + _stride;
  float top = -SIMD_INFINITY;
  int index = -1;
  int whole = 0;  // points scanned four at a time; the rest one by one
#if defined(__SSE2__)
  const __m128 vx = _mm_set1_ps(dir.x()), vy = _mm_set1_ps(dir.y()), vz = _mm_set1_ps(dir.z());
  __m128 best = _mm_set1_ps(-SIMD_INFINITY);
  __m128i bestAt = _mm_set1_epi32(-1);
  __m128i at = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i four = _mm_set1_epi32(4);
  whole = _n & ~3;
  for (int i = 0; i < whole; i += 4) {
    const __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(xs + i), vx), _mm_mul_ps(_mm_loadu_ps(ys + i), vy)),
                                _mm_mul_ps(_mm_loadu_ps(zs + i), vz));
    const __m128i more = _mm_castps_si128(_mm_cmpgt_ps(d, best));
    best = _mm_max_ps(d, best);  // d where d > best, else best (a NaN d included)
    bestAt = _mm_or_si128(_mm_and_si128(more, at), _mm_andnot_si128(more, bestAt));
    at = _mm_add_epi32(at, four);
  }
  alignas(16) float lane[4];
  alignas(16) int laneAt[4];
  _mm_store_ps(lane, best);
  _mm_store_si128(reinterpret_cast<__m128i*>(laneAt), bestAt);
  for (int k = 0; k < 4; ++k) {
    if (laneAt[k] < 0) continue;
    if (lane[k] > top || (lane[k] == top && laneAt[k] < index)) top = lane[k], index = laneAt[k];
  }
#endif
  for (int i = whole; i < _n; ++i) {
    const float d = xs[i] * dir.x() + ys[i] * dir.y() + zs[i] * dir.z();
    if (d > top) top = d, index = i;
  }
  if (index < 0) index = 0;
  if (dotOut) *dotOut = xs[index] * dir.x() + ys[index] * dir.y() + zs[index] * dir.z();
  return index;
}

btVector3 HullShape::localGetSupportingVertexWithoutMargin(const btVector3& vec) const {
  if (_n == 0) return btVector3(0, 0, 0);
  const btVector3& scaling = getLocalScaling();
  return getUnscaledPoints()[supportIndex(vec * scaling)] * scaling;
}

void HullShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* vectors,
                                                                  btVector3* supportVerticesOut,
                                                                  int numVectors) const {
  const btVector3& scaling = getLocalScaling();
  for (int j = 0; j < numVectors; ++j) {
    if (_n == 0) {
      supportVerticesOut[j][3] = btScalar(-BT_LARGE_FLOAT);
      continue;
    }
    btScalar dot;
    const int i = supportIndex(vectors[j] * scaling, &dot);
    supportVerticesOut[j] = getUnscaledPoints()[i] * scaling;
    supportVerticesOut[j][3] = dot;
  }
}

}  // namespace eng::physics_detail
