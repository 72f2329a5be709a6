/*
 * Moves a content rect inside a view rect, with both measured in the view's local space. Pointer
 * events place the content directly, while lateUpdate runs the spring, the glide after a release
 * and the change notification. They share the cached bounds, which calculateOffset only reads, so
 * callers refresh them with updateBounds first. Velocity is gathered from the content's movement
 * during a drag and spent once the drag has ended.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/scene/engine.h"

#include <cmath>

namespace eng::ui {

ENG_ENUM(MovementType, {{"Unrestricted", MovementType::Unrestricted},
                        {"Elastic", MovementType::Elastic},
                        {"Clamped", MovementType::Clamped}});

void ScrollRect::reflect(TypeBuilder<ScrollRect>& t) {
  t.field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("movementType", &ScrollRect::movementType)
      .field("elasticity", &ScrollRect::elasticity)
      .field("inertia", &ScrollRect::inertia)
      .field("decelerationRate", &ScrollRect::decelerationRate)
      .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .field("onValueChanged", &ScrollRect::onValueChangedHandlers)
      .handler("scrollTo", &ScrollRect::scrollTo);
}
ENG_REGISTER(ScrollRect);

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) and stays within 0..1 for any dt from 0 up, so long frames remain stable.
  // From 0 towards 10 at rest, with smoothTime 0.1 and dt 0.02, x is 0.4 and e about 0.67, giving
  // a position near 0.62 and a velocity near 53.6.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step would pass the target: it then lands exactly on it with velocity 0, so the
  // spring does not swing through.
  if ((originalTo - current > 0.0f) == (out > originalTo)) {
    out = originalTo;
    velocity = dt > 0 ? (out - originalTo) / dt : 0;
  }
  return out;
}

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject().getComponent<RectTransform>();
}

void ScrollRect::updateBounds() {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return;
  _viewBounds = v->rect();
  auto corners = c->worldCorners();
  // Starts inside out so that the first converted corner replaces both limits.
  vec2 mn(1e30f), mx(-1e30f);
  for (auto& w : corners) {
    vec2 l;
    if (!v->screenToLocal(vec2(w), l)) continue;
    mn = glm::min(mn, l), mx = glm::max(mx, l);
  }
  Rect b = Rect::fromMinMax(mn, mx);
  // Content smaller than the view sits where its pivot puts it.
  vec2 excess = _viewBounds.size() - b.size();
  // Widens the box to the view's size around the pivot. In a view 0..100, content at 40..100 with
  // pivot 1 has an excess of 40: its centre moves from 70 to 50 and the box becomes 0..100.
  // calculateOffset then finds no gap to close.
  vec2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a)
    if (excess[a] > 0) {
      float centre = b.center()[a] - excess[a] * (pivot[a] - 0.5f);
      float size = b.size()[a] + excess[a];
      if (a == 0) b.x = centre - size * 0.5f, b.width = size;
      else b.y = centre - size * 0.5f, b.height = size;
    }
  _contentBounds = b;
}

// Returns the correction that brings the content back to the view's edge if it were first moved by
// delta; zero where it still covers the view. With view 0..100, content 0..300 and delta 20, the
// lower edge would sit at 20, so the result is -20.
vec2 ScrollRect::calculateOffset(vec2 delta) const {
  vec2 off(0);
  if (movementType == MovementType::Unrestricted) return off;
  vec2 mn = _contentBounds.min() + delta, mx = _contentBounds.max() + delta;
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !horizontal : !vertical) continue;
    if (mn[a] > _viewBounds.min()[a]) off[a] = _viewBounds.min()[a] - mn[a];
    else if (mx[a] < _viewBounds.max()[a]) off[a] = _viewBounds.max()[a] - mx[a];
  }
  return off;
}

void ScrollRect::setContentPosition(vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  vec2 cur = c->anchoredPosition();
  // A locked axis keeps its present position. setNormalized writes the position itself and does
  // not pass through here.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    c->setAnchoredPosition(p);
    updateBounds();
  }
}

namespace {
// Damps a pull past the end: the result grows with the pull but stays below viewSize. Pulling 50
// past the end of a 100 unit view moves the content about 21.6.
float rubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
}  // namespace

void ScrollRect::onInitializePotentialDrag(PointerEventData& e) {
  if (e.button != 0) return;
  // Ends a glide under way. An elastic content that is out of bounds still springs back, since
  // lateUpdate also acts on the offset alone.
  _velocity = vec2(0);
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
  if (e.button != 0 || !isActiveAndEnabled() || !content) return;
  updateBounds();
  view()->screenToLocal(e.position, _pointerStart);
  _contentStart = content->anchoredPosition();
  _dragging = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
  if (!_dragging || e.button != 0 || !isActiveAndEnabled() || !content) return;
  vec2 local;
  if (!view()->screenToLocal(e.position, local)) return;
  updateBounds();
  // Measured from where the drag began, not from the previous event, so edge corrections never add
  // up over a long drag.
  vec2 pos = _contentStart + (local - _pointerStart);
  vec2 off = calculateOffset(pos - content->anchoredPosition());
  // Puts the content fully back at the edge; the elastic case below then lets it out again by the
  // damped amount. For a pull of 50, off is -50, pos returns to the edge and then gains about
  // 21.6.
  pos += off;
  if (movementType == MovementType::Elastic) {
    for (int a = 0; a < 2; ++a)
      if (off[a] != 0) pos[a] -= rubberDelta(off[a], _viewBounds.size()[a]);
  }
  setContentPosition(pos);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
  if (e.button != 0) return;
  _dragging = false;
}

void ScrollRect::onScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  updateBounds();
  vec2 d = e.scrollDelta;
  // A view that scrolls along one axis takes the stronger wheel axis, so a sideways wheel still
  // moves a vertical list.
  if (vertical && !horizontal && std::abs(d.x) > std::abs(d.y)) d.y = d.x;
  if (horizontal && !vertical && std::abs(d.y) > std::abs(d.x)) d.x = d.y;
  // A wheel turned away from the player shows what is above: the content moves down.
  vec2 pos = content->anchoredPosition() + vec2(d.x, -d.y) * scrollSensitivity;
  // Only Clamped is held at the end here; Elastic may overshoot and is drawn back by lateUpdate.
  if (movementType == MovementType::Clamped) pos += calculateOffset(pos - content->anchoredPosition());
  setContentPosition(pos);
}

void ScrollRect::onDisable() {
  _dragging = false;
  _velocity = vec2(0);
}

void ScrollRect::lateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  updateBounds();
  float dt = engine().time().unscaledDeltaTime;
  vec2 off = calculateOffset(vec2(0));
  if (!_dragging && dt > 0 && (off != vec2(0) || _velocity != vec2(0))) {
    vec2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      // Out of bounds the spring replaces the glide, but it starts from the glide's velocity, so
      // the motion carries on without a jump.
      if (movementType == MovementType::Elastic && off[a] != 0) {
        float speed = _velocity[a];
        pos[a] = smoothDamp(pos[a], pos[a] + off[a], speed, elasticity, dt);
        if (std::abs(speed) < 1) speed = 0;
        _velocity[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame length: at 0.135, two steps
        // of half a second keep about 0.367 each, 0.135 together.
        _velocity[a] *= std::pow(decelerationRate, dt);
        if (std::abs(_velocity[a]) < 1) _velocity[a] = 0;
        pos[a] += _velocity[a] * dt;
      } else {
        _velocity[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      vec2 o = calculateOffset(pos - c->anchoredPosition());
      pos += o;
      for (int a = 0; a < 2; ++a)
        if (o[a] != 0) _velocity[a] = 0;
    }
    setContentPosition(pos);
  }
  if (_dragging && inertia && dt > 0) {
    // Must run before _prevPosition is overwritten below. At dt 0.02 each frame takes a fifth of
    // the newest speed, so jitter is smoothed and a pointer held still lets the velocity fade
    // before release.
    vec2 nv = (c->anchoredPosition() - _prevPosition) / dt;
    _velocity = glm::mix(_velocity, nv, std::min(dt * 10, 1.0f));
  }
  if (!horizontal) _velocity.x = 0;
  if (!vertical) _velocity.y = 0;
  vec2 now = c->anchoredPosition();
  if (!_hasPrev || now != _prevPosition || !(_contentBounds == _prevContentBounds) || !(_viewBounds == _prevViewBounds)) {
    // The first pass only records the state; there is nothing to compare with, so no change is
    // reported.
    bool first = !_hasPrev;
    _hasPrev = true;
    _prevPosition = now;
    _prevContentBounds = _contentBounds;
    _prevViewBounds = _viewBounds;
    if (!first) {
      vec2 n = normalizedPosition();
      // A handler may edit the list or destroy this component, so the loop walks a copy and self
      // is tested before the member event is raised.
      auto bindings = onValueChangedHandlers;
      Ref<ScrollRect> self(this);
      for (auto& b : bindings)
        if (b.bound()) b.invoke();
      if (self) valueChanged.raise(n);
    }
  }
}

vec2 ScrollRect::normalizedPosition() {
  updateBounds();
  vec2 out(0);
  for (int a = 0; a < 2; ++a) {
    // The length that does not fit in the view. With view 0..100 and content -200..100 it is 200,
    // and (0 + 200) / 200 gives 1, the top end.
    float hidden = _contentBounds.size()[a] - _viewBounds.size()[a];
    if (hidden <= 0) out[a] = _viewBounds.min()[a] > _contentBounds.min()[a] + 0.001f ? 1.0f : 0.0f;
    else out[a] = (_viewBounds.min()[a] - _contentBounds.min()[a]) / hidden;
  }
  return out;
}

void ScrollRect::setNormalizedPosition(vec2 p) {
  setNormalized(p.x, 0);
  setNormalized(p.y, 1);
}

void ScrollRect::setNormalized(float v, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  updateBounds();
  float hidden = _contentBounds.size()[axis] - _viewBounds.size()[axis];
  // Where the content's lower edge has to lie. With view 0..100, content -200..100 and v 0.5 that
  // is -100, so the position rises by 100.
  float minPos = _viewBounds.min()[axis] - v * hidden;
  vec2 pos = c->anchoredPosition();
  float np = pos[axis] + minPos - _contentBounds.min()[axis];
  if (std::abs(pos[axis] - np) > 0.001f) {
    pos[axis] = np;
    c->setAnchoredPosition(pos);
    updateBounds();
  }
  // Otherwise an earlier glide would carry the content away from the position just set.
  _velocity[axis] = 0;
}

void ScrollRect::scrollTo(float n) {
  n = std::clamp(n, 0.0f, 1.0f);
  if (vertical) setNormalized(n, 1);
  else if (horizontal) setNormalized(n, 0);
}

Rect ScrollRect::contentBounds() {
  updateBounds();
  return _contentBounds;
}
Rect ScrollRect::viewBounds() {
  updateBounds();
  return _viewBounds;
}

}  // namespace eng::ui
