#pragma once
// The rectangle of a UI object, y up. The object's Transform stays the owner of the local
// position, rotation and scale; the rect transform adds anchors (fractions of the parent rect),
// a pivot (fraction of its own rect) and a size delta, and derives the anchored position from the
// local position. The rect is computed on demand, so it is right straight after creation.
//
//   size     = parent size * (anchorMax - anchorMin) + sizeDelta
//   local xy = parent rect min + parent size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//
// Changing a rect moves the children by what their anchors ask, so their anchored positions hold.
// A new rect transform sits at its anchors (anchored position zero) unless told otherwise.
#include "engine/scene/component.h"
#include "engine/scene/loader.h"
#include "engine/scene/types.h"
#include "engine/base/rect.h"

#include <array>
#include <optional>

namespace eng::ui {

class Canvas;

enum class Axis { Horizontal = 0, Vertical = 1 };

// A 2D value a template may leave out (a missing or null value stays unset).
struct OptionalVec2 {
  std::optional<vec2> value;
};

class RectTransform : public Component {
 public:
  static void reflect(TypeBuilder<RectTransform>& t);

  vec2 anchorMin() const { return _anchorMin; }
  vec2 anchorMax() const { return _anchorMax; }
  vec2 pivot() const { return _pivot; }
  vec2 sizeDelta() const { return _sizeDelta; }
  void setAnchorMin(vec2 v);
  void setAnchorMax(vec2 v);
  void setAnchors(vec2 mn, vec2 mx);
  // The rect moves around the fixed local position (as when a pivot is typed in).
  void setPivot(vec2 v);
  void setSizeDelta(vec2 v);

  vec2 anchoredPosition() const;
  void setAnchoredPosition(vec2 p);
  // Offsets of the rect's corners from its anchors (lower left, upper right).
  vec2 offsetMin() const;
  vec2 offsetMax() const;
  void setOffsetMin(vec2 v);
  void setOffsetMax(vec2 v);
  // Fills the parent: anchors 0..1, both offsets zero.
  void stretch();
  void setSizeWithCurrentAnchors(Axis axis, float size);

  // Rect in the object's own space (pivot at the origin) and its size.
  Rect rect() const;
  vec2 size() const { return rect().size(); }
  // Corners in world space: lower left, upper left, upper right, lower right. For a screen
  // canvas the world is the screen in pixels, origin lower left.
  std::array<vec3, 4> worldCorners() const;
  // Bounds of the world corners.
  Rect worldRect() const;
  bool overlaps(const RectTransform& other) const { return worldRect().overlaps(other.worldRect()); }

  // Screen point (pixels, origin lower left) in this rect's local space; false when the rect is
  // seen edge-on.
  bool screenToLocal(vec2 screen, vec2& local) const;
  bool containsScreenPoint(vec2 screen) const;
  vec2 localToScreen(vec2 local) const;

  RectTransform* parentRect() const;
  // The nearest canvas above (or on) this object.
  Canvas* canvas() const;

  void awake() override;

  // Bumped whenever any rect of any canvas may have changed size; caches compare it.
  static uint64_t generation() { return _generation; }
  static void bumpGeneration() { ++_generation; }

 private:
  friend class Canvas;
  Rect computeRect(vec2 parentSize) const;
  Rect parentRectOrZero() const;
  vec2 anchorReference(const Rect& parentRect) const;
  void applyPending() const;
  template <class F> void changeRect(F&& f);
  void parentRectChanged(const Rect& before, const Rect& after);
  void childrenRectChanged(const Rect& before, const Rect& after);

  vec2 _anchorMin{0.5f};
  vec2 _anchorMax{0.5f};
  vec2 _pivot{0.5f};
  vec2 _sizeDelta{100};
  // Placed against the parent rect on first use: a template's "anchoredPosition", else the
  // anchors themselves (an anchored position of zero), whatever the transform held before.
  mutable OptionalVec2 _pendingAnchored{vec2(0)};
  // A canvas owns its root rect: set while a Canvas sizes it.
  std::optional<Rect> _canvasRect;
  mutable Rect _cachedRect;
  mutable uint64_t _cachedGeneration = 0;
  static inline uint64_t _generation = 1;
};

// Shorthands.
RectTransform* rectOf(GameObject& go);
// The rect transform of an object, added when missing.
RectTransform& ensureRect(GameObject& go);

}  // namespace eng::ui

namespace eng {
template <> struct FieldCodec<ui::OptionalVec2> {
  static bool read(ui::OptionalVec2& o, const Json& j, LoadContext& ctx, std::string& e) {
    if (j.is_null()) return o.value.reset(), true;
    vec2 v{};
    if (!FieldCodec<vec2>::read(v, j, ctx, e)) return false;
    o.value = v;
    return true;
  }
};
}  // namespace eng

