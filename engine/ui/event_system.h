#pragma once
// Pointer events of the UI. A pointer (a finger or the mouse) is hit-tested against the raycast
// targets of the active canvases; the topmost target in draw order wins (higher canvas sort
// order first, then later in the hierarchy). Each event goes to the nearest object at or above
// the hit whose enabled components take it: a component takes an event by also deriving from
// one of the handler interfaces below.
//
//   class Dial : public eng::Component, public eng::ui::DragHandler {
//     void onDrag(eng::ui::PointerEventData& e) override { turn(e.delta.x); }
//   };
//
// Press, release, click, begin-drag (after the pointer moved past the drag threshold), drag,
// end-drag, enter and exit follow the usual rules: a click needs the release over the object that
// took the press, and a drag that begins cancels the click. Positions are screen pixels, origin
// lower left, y up.
#include "engine/scene/game_object.h"
#include "engine/base/object.h"

#include <map>
#include <vector>

namespace eng::ui {

class Graphic;
class UiSystem;

struct PointerEventData {
  int pointerId = 0;
  int button = 0;            // 0 primary, 1 secondary, 2 middle
  vec2 position{0};
  vec2 delta{0};             // since the last event of this pointer
  vec2 pressPosition{0};
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  double clickTime = 0;
  vec2 scrollDelta{0};
  Ref<GameObject> pointerEnter;      // the object under the pointer (the raycast hit)
  Ref<GameObject> pointerPress;      // the object that took the press
  Ref<GameObject> rawPointerPress;   // the hit at the press
  Ref<GameObject> pointerDrag;       // the object that takes the drag
  bool used = false;                 // a handler may mark the event used
};

struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void onPointerDown(PointerEventData&) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void onPointerUp(PointerEventData&) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void onPointerClick(PointerEventData&) = 0; };
struct PointerEnterHandler { virtual ~PointerEnterHandler() = default; virtual void onPointerEnter(PointerEventData&) = 0; };
struct PointerExitHandler { virtual ~PointerExitHandler() = default; virtual void onPointerExit(PointerEventData&) = 0; };
struct InitializePotentialDragHandler {
  virtual ~InitializePotentialDragHandler() = default;
  virtual void onInitializePotentialDrag(PointerEventData&) = 0;
};
struct BeginDragHandler { virtual ~BeginDragHandler() = default; virtual void onBeginDrag(PointerEventData&) = 0; };
struct DragHandler { virtual ~DragHandler() = default; virtual void onDrag(PointerEventData&) = 0; };
struct EndDragHandler { virtual ~EndDragHandler() = default; virtual void onEndDrag(PointerEventData&) = 0; };
struct ScrollHandler { virtual ~ScrollHandler() = default; virtual void onScroll(PointerEventData&) = 0; };
// Selection: the selected widget is told when it stops being selected.
struct DeselectHandler { virtual ~DeselectHandler() = default; virtual void onDeselect() = 0; };
struct SelectHandler { virtual ~SelectHandler() = default; virtual void onSelect() = 0; };

struct RaycastHit {
  Graphic* graphic = nullptr;
  GameObject* object = nullptr;
  int sortOrder = 0;
  int depth = 0;  // draw order within its canvas
};

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui) : _ui(ui) {}

  // Pointer input, in screen pixels. The UI system feeds these from the input module every
  // frame; tests call them directly.
  void pointerDown(int pointerId, vec2 position, int button = 0);
  void pointerMove(int pointerId, vec2 position);
  void pointerUp(int pointerId, vec2 position);
  void scroll(int pointerId, vec2 position, vec2 delta);
  // Ends a pointer that vanished (a cancelled touch): releases it where it was last seen.
  void pointerCancel(int pointerId);
  // A lifted finger stops hovering at the start of the next frame (so that, in the frame it
  // lifts, the game still sees it over the widget it lifted from). Fingers have ids from 0 up;
  // the mouse buttons are -1 (left), -2 (right), -3 (middle).
  void endReleasedTouches();

  // Raycast targets under a screen point, topmost first.
  std::vector<RaycastHit> raycastAll(vec2 screen) const;
  GameObject* raycast(vec2 screen) const;

  // Whether the pointer (any pointer with -1) was over a widget at its last event.
  bool isPointerOverWidget(int pointerId = -1) const;
  // The widget selected by the last press (a button, a toggle...), null when none.
  GameObject* selected() const { return _selected.get(); }
  void setSelected(GameObject* go);
  const PointerEventData* pointer(int pointerId) const;
  bool anyPointerDown() const;

  // Pixels a press must move before it becomes a drag.
  float dragThreshold = 10;
  // Seconds between two clicks that still count as one double click.
  float multiClickTime = 0.3f;
  // While false no pointer event reaches any widget (the state is kept).
  bool enabled = true;

  // The nearest object at or above `go` with an active, enabled component of handler type H.
  template <class H> static GameObject* handlerOf(GameObject* go);
  template <class H, class F> static bool execute(GameObject* go, F&& f);

 private:
  PointerEventData& data(int pointerId);
  void updateEnterExit(PointerEventData& e, GameObject* hit);
  void processDrag(PointerEventData& e);
  void release(PointerEventData& e, GameObject* hit);

  UiSystem& _ui;
  std::map<int, PointerEventData> _pointers;
  Ref<GameObject> _selected;
};

template <class H, class F> bool EventSystem::execute(GameObject* go, F&& f) {
  if (!go) return false;
  bool any = false;
  // A snapshot: a handler may add or remove components.
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components())
    if (dynamic_cast<H*>(c.get())) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    f(*dynamic_cast<H*>(c));
    any = true;
  }
  return any;
}

template <class H> GameObject* EventSystem::handlerOf(GameObject* go) {
  for (GameObject* o = go; o; o = o->parent())
    for (auto& c : o->components())
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
  return nullptr;
}

}  // namespace eng::ui
