/*
 * Derives UI rects from anchors, pivot and size delta, and keeps the Transform's local position in
 * step with them. A position given before the parent rect is known waits in _pendingAnchored until
 * applyPending() turns it into a local position. Setters that change the rect raise the shared
 * _generation, which makes cached rects stale, and then walk down the children to shift them.
 * Screen and world queries settle the pending position first and then go through the Transform's
 * matrix.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/game_object.h"
#include "engine/scene/loader.h"
#include "engine/ui/canvas.h"

namespace eng::ui {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
  // These members are written directly, without the setters, so loading moves no children. The
  // anchored position goes to the pending slot because it only makes sense against a parent rect.
  t.field("anchorMin", &RectTransform::_anchorMin)
      .field("anchorMax", &RectTransform::_anchorMax)
      .field("pivot", &RectTransform::_pivot)
      .field("sizeDelta", &RectTransform::_sizeDelta)
      .field("anchoredPosition", &RectTransform::_pendingAnchored);
}
ENG_REGISTER(RectTransform);

RectTransform* rectOf(GameObject& go) { return go.getComponent<RectTransform>(); }
RectTransform& ensureRect(GameObject& go) {
  if (auto* r = go.getComponent<RectTransform>()) return *r;
  return *go.addComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  // Only the direct parent counts; a plain object in between cuts the chain to rects further up.
  GameObject* p = gameObject().parent();
  return p ? p->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

Rect RectTransform::computeRect(vec2 parentSize) const {
  // A parent width of 800 with anchors 0 and 1 and a size delta of -20 gives 780; with pivot 0.5
  // the rect then starts at x = -390.
  vec2 size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  if (_canvasRect) return *_canvasRect;
  // Any rect change anywhere alters _generation and so voids all cached rects. The multiplication
  // keeps the two counters from cancelling out: plain 2 ^ 3 and 3 ^ 2 would give the same key.
  uint64_t key = _generation * 0x9E3779B97F4A7C15ull ^ transform().version();
  if (_cachedGeneration == key) return _cachedRect;
  _cachedRect = computeRect(parentRectOrZero().size());
  _cachedGeneration = key;
  return _cachedRect;
}

Rect RectTransform::parentRectOrZero() const {
  RectTransform* p = parentRect();
  // Without a parent rect the anchors add nothing: the size equals the size delta, and the
  // anchored position equals the local position.
  return p ? p->rect() : Rect{};
}

// The point in the parent's space from which the anchored position is measured. For a 200 by 100
// parent with a centred pivot, anchors at (0, 1) give (-100, 50).
vec2 RectTransform::anchorReference(const Rect& pr) const {
  vec2 a = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
  return pr.min() + pr.size() * a;
}

// Const because queries such as worldCorners() trigger it. The value is copied out before the
// reset, which would destroy it.
void RectTransform::applyPending() const {
  if (!_pendingAnchored.value) return;
  vec2 p = *_pendingAnchored.value;
  _pendingAnchored.value.reset();
  const_cast<RectTransform*>(this)->setAnchoredPosition(p);
}

void RectTransform::awake() { applyPending(); }

vec2 RectTransform::anchoredPosition() const {
  if (_pendingAnchored.value) return *_pendingAnchored.value;
  vec3 lp = transform().localPosition();
  // Nothing is stored, so moving the Transform directly changes the anchored position too.
  return vec2(lp) - anchorReference(parentRectOrZero());
}

void RectTransform::setAnchoredPosition(vec2 p) {
  _pendingAnchored.value.reset();
  vec2 xy = anchorReference(parentRectOrZero()) + p;
  vec3 lp = transform().localPosition();
  if (lp.x == xy.x && lp.y == xy.y) return;
  transform().setLocalPosition({xy.x, xy.y, lp.z});
}

// Runs a change of anchors, pivot or size with the anchored position held, then moves the
// children whose anchors follow this rect.
template <class F> void RectTransform::changeRect(F&& f) {
  // Settles the position under the old anchors and pivot; the old rect and anchored position must
  // also be read before f() changes their inputs.
  applyPending();
  Rect pr = parentRectOrZero();
  Rect before = computeRect(pr.size());
  vec2 anchored = anchoredPosition();
  f();
  ++_generation;
  Rect after = computeRect(pr.size());
  setAnchoredPosition(anchored);
  // Children depend on this rect's size and pivot, not on where it sits. Moving point anchors
  // leaves the rect equal, so the walk is skipped.
  if (!(before == after)) childrenRectChanged(before, after);
}

void RectTransform::childrenRectChanged(const Rect& before, const Rect& after) {
  for (auto& c : gameObject().children())
    if (auto* r = c->getComponent<RectTransform>()) r->parentRectChanged(before, after);
}

void RectTransform::parentRectChanged(const Rect& pb, const Rect& pa) {
  if (_pendingAnchored.value) return;  // placed against the new rect when first used
  // If a centred parent grows from 200 to 300 wide, a child anchored at its right edge has its
  // reference move from 100 to 150 and shifts by 50.
  vec2 delta = anchorReference(pa) - anchorReference(pb);
  if (delta != vec2(0)) {
    vec3 lp = transform().localPosition();
    transform().setLocalPosition({lp.x + delta.x, lp.y + delta.y, lp.z});
  }
  Rect mb = computeRect(pb.size()), ma = computeRect(pa.size());
  // Goes deeper only if this rect changed too, which takes anchors that are apart.
  if (!(mb == ma)) childrenRectChanged(mb, ma);
}

void RectTransform::setAnchorMin(vec2 v) {
  if (v != _anchorMin) changeRect([&] { _anchorMin = v; });
}
void RectTransform::setAnchorMax(vec2 v) {
  if (v != _anchorMax) changeRect([&] { _anchorMax = v; });
}
void RectTransform::setAnchors(vec2 mn, vec2 mx) {
  if (mn != _anchorMin || mx != _anchorMax) changeRect([&] { _anchorMin = mn, _anchorMax = mx; });
}
void RectTransform::setSizeDelta(vec2 v) {
  if (v != _sizeDelta) changeRect([&] { _sizeDelta = v; });
}

void RectTransform::setPivot(vec2 v) {
  if (v == _pivot) return;
  // A pending position must be placed with the old pivot, because the local position is what stays
  // fixed here. changeRect() would hold the anchored position instead.
  applyPending();
  Rect pr = parentRectOrZero();
  Rect before = computeRect(pr.size());
  _pivot = v;
  ++_generation;
  Rect after = computeRect(pr.size());
  if (!(before == after)) childrenRectChanged(before, after);
}

vec2 RectTransform::offsetMin() const { return anchoredPosition() - _sizeDelta * _pivot; }
vec2 RectTransform::offsetMax() const { return anchoredPosition() + _sizeDelta * (vec2(1) - _pivot); }

// Moves the lower left corner and leaves the upper right one in place. With size delta 100, pivot
// 0.5 and anchored position 0, going from -50 to -30 gives size delta 80 and anchored position 10,
// so offsetMax() stays 50.
void RectTransform::setOffsetMin(vec2 v) {
  vec2 offset = v - offsetMin();
  if (offset == vec2(0)) return;
  vec2 anchored = anchoredPosition();
  setSizeDelta(_sizeDelta - offset);
  setAnchoredPosition(anchored + offset * (vec2(1) - _pivot));
}
void RectTransform::setOffsetMax(vec2 v) {
  vec2 offset = v - offsetMax();
  if (offset == vec2(0)) return;
  vec2 anchored = anchoredPosition();
  setSizeDelta(_sizeDelta + offset);
  setAnchoredPosition(anchored + offset * _pivot);
}

void RectTransform::stretch() {
  setAnchors(vec2(0), vec2(1));
  // Each setter holds the opposite corner, so after both the size delta and the anchored position
  // are zero.
  setOffsetMin(vec2(0));
  setOffsetMax(vec2(0));
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
  int i = int(axis);
  vec2 parentSize = parentRectOrZero().size();
  vec2 sd = _sizeDelta;
  // Solves the size formula for the size delta: 250 wanted in a parent of 400 with anchors 0.25
  // and 0.75 gives 250 - 200 = 50.
  sd[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
  setSizeDelta(sd);
}

std::array<vec3, 4> RectTransform::worldCorners() const {
  applyPending();
  Rect r = rect();
  const mat4& m = transform().localToWorld();
  auto w = [&](float x, float y) { return vec3(m * vec4(x, y, 0, 1)); };
  return {w(r.x, r.y), w(r.x, r.yMax()), w(r.xMax(), r.yMax()), w(r.xMax(), r.y)};
}

Rect RectTransform::worldRect() const {
  auto c = worldCorners();
  vec2 mn(c[0]), mx(c[0]);
  // For a rotated rect this box is larger than the rect itself, so overlaps() can be true for
  // rects that only come close.
  for (auto& p : c) mn = glm::min(mn, vec2(p)), mx = glm::max(mx, vec2(p));
  return Rect::fromMinMax(mn, mx);
}

bool RectTransform::screenToLocal(vec2 screen, vec2& local) const {
  applyPending();
  // The screen ray looks along +z; intersect it with the rect's plane (z = 0 in local space).
  mat4 inv = glm::inverse(transform().localToWorld());
  vec4 o = inv * vec4(screen, 0, 1);
  vec4 d = inv * vec4(0, 0, 1, 0);
  // The ray runs parallel to the plane. It counts as a hit only if its start already lies in the
  // plane.
  if (std::abs(d.z) < 1e-6f) {
    if (std::abs(o.z) > 1e-4f) return false;
    local = vec2(o);
    return true;
  }
  // A negative t is accepted, so a rect behind the ray's start at z = 0 is hit as well.
  float t = -o.z / d.z;
  local = vec2(o) + vec2(d) * t;
  return true;
}

bool RectTransform::containsScreenPoint(vec2 screen) const {
  vec2 l;
  return screenToLocal(screen, l) && rect().contains(l);
}

vec2 RectTransform::localToScreen(vec2 local) const {
  applyPending();
  return vec2(transform().localToWorld() * vec4(local, 0, 1));
}

}  // namespace eng::ui
