#pragma once
// A Bézier curve of any order over any vector type (float, vec2, vec3...): the Bernstein sum in
// single precision. Past the end (mu >= 1) it gives the last point exactly; before the start
// (mu < 0) the same sum extends the curve backwards.
#include "engine/base/log.h"

#include <cstddef>
#include <span>
#include <vector>

namespace eng {

// The point at `mu` of the curve of order `n` over p[0..n]. An order beyond the points is cut
// to the points there are; no points at all give the zero vector (and a log line).
template <class V> V bezier(std::span<const V> p, int n, float mu) {
  if (p.empty()) {
    logWarning("bezier: a curve with no points; the origin is used");
    return V{};
  }
  if (n < 0 || size_t(n) >= p.size()) n = int(p.size()) - 1;
  if (mu >= 1 || n == 0) return p[size_t(n)];
  // The powers of mu and of 1 - mu are built by multiplying up, never by dividing: (1 - mu)^k
  // underflows to zero just below mu = 1 on long curves, and 0/0 is no weight.
  const float nu = 1 - mu;
  std::vector<float> muPow(size_t(n) + 1), nuPow(size_t(n) + 1);
  muPow[0] = nuPow[0] = 1;
  for (int k = 1; k <= n; ++k) {
    muPow[size_t(k)] = muPow[size_t(k) - 1] * mu;
    nuPow[size_t(k)] = nuPow[size_t(k) - 1] * nu;
  }
  V sum{};
  float binomial = 1;  // C(n, k), carried from k - 1
  for (int k = 0; k <= n; ++k) {
    if (k > 0) binomial = binomial * float(n - k + 1) / float(k);
    sum += p[size_t(k)] * (binomial * muPow[size_t(k)] * nuPow[size_t(n - k)]);
  }
  return sum;
}

// The curve through all the points: order = number of points - 1.
template <class V> V bezier(std::span<const V> p, float mu) { return bezier(p, int(p.size()) - 1, mu); }
template <class V> V bezier(const std::vector<V>& p, int n, float mu) { return bezier(std::span<const V>(p), n, mu); }
template <class V> V bezier(const std::vector<V>& p, float mu) { return bezier(std::span<const V>(p), mu); }

}  // namespace eng
