#pragma once
// Axis-aligned rectangle, y up: x, y of the lower-left corner, width and height. Screen pixels,
// canvas units, viewport fractions and texture coordinates all use it.
//
// It holds [x, x + width) x [y, y + height): the lower and left edges belong to it, the upper and
// right ones to the next rectangle. So two rectangles that share an edge never both hold a point
// of it (a pointer on the seam of two buttons hits one), and touching rectangles do not overlap.
#include "engine/base/math.h"

namespace eng {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  static constexpr Rect unit() { return {0, 0, 1, 1}; }
  static Rect fromMinMax(vec2 mn, vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

  vec2 min() const { return {x, y}; }
  vec2 max() const { return {x + width, y + height}; }
  vec2 size() const { return {width, height}; }
  vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  // Point at normalised coordinates inside the rect ((0,0) lower left, (1,1) upper right).
  vec2 at(vec2 n) const { return {x + width * n.x, y + height * n.y}; }

  bool contains(vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  bool overlaps(const Rect& o) const {
    return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
  }
  // The common part; zero size (at the corner where they would meet) when they do not overlap.
  Rect intersect(const Rect& o) const {
    vec2 mn = glm::max(min(), o.min()), mx = glm::min(max(), o.max());
    return fromMinMax(mn, glm::max(mn, mx));
  }
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const Rect&) const = default;
};

}  // namespace eng
