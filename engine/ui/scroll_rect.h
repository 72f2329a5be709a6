#pragma once
// A scroll view: a content rect moved inside a viewport by dragging, with inertia that decays
// every frame, and ends that either spring back (elastic), stop hard (clamped) or let go
// (unrestricted). It runs on real time, so a paused game still scrolls.
#include "engine/base/event.h"
#include "engine/scene/loader.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  static void reflect(TypeBuilder<ScrollRect>& t);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // its own rect when empty
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;        // seconds the spring takes, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 20;     // canvas units per wheel step
  std::vector<HandlerBinding> onValueChangedHandlers;
  Event<vec2> valueChanged;  // normalised position

  vec2 velocity() const { return _velocity; }
  void setVelocity(vec2 v) { _velocity = v; }
  void stopMovement() { _velocity = vec2(0); }
  bool dragging() const { return _dragging; }

  // 0 at the left / bottom end, 1 at the right / top end.
  vec2 normalizedPosition();
  void setNormalizedPosition(vec2 p);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float v) { setNormalized(v, 0); }
  void setVerticalNormalizedPosition(float v) { setNormalized(v, 1); }
  // Handler for buttons: jumps to a normalised position along the scrolling axis (vertical
  // lists: 1 the top, 0 the bottom).
  void scrollTo(float normalized);

  // The content's bounds and the view's, in the viewport's local space.
  Rect contentBounds();
  Rect viewBounds();

  void lateUpdate() override;
  void onDisable() override;
  void onInitializePotentialDrag(PointerEventData& e) override;
  void onBeginDrag(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onEndDrag(PointerEventData& e) override;
  void onScroll(PointerEventData& e) override;

 private:
  RectTransform* view() const;
  void updateBounds();
  vec2 calculateOffset(vec2 delta) const;
  void setContentPosition(vec2 p);
  void setNormalized(float v, int axis);

  vec2 _velocity{0};
  bool _dragging = false;
  vec2 _pointerStart{0};
  vec2 _contentStart{0};
  vec2 _prevPosition{0};
  Rect _contentBounds, _viewBounds, _prevContentBounds, _prevViewBounds;
  bool _hasPrev = false;
};

// Critically damped spring towards `target` (velocity kept between calls).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace eng::ui
