/*
 * Turns raw pointer input into handler calls on scene objects and keeps one state record per
 * pointer id. Each input call updates the record, raycasts for the topmost graphic, brings hover
 * up to date, and then handles the press, drag, release or scroll. Handlers are looked up from the
 * hit object towards the root. References to objects are read again after handlers have run,
 * because a handler may destroy its target. Touch records go away in endReleasedTouches, while
 * those with negative ids stay.
 */
#include "engine/ui/event_system.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace eng::ui {

std::vector<RaycastHit> EventSystem::raycastAll(vec2 screen) const {
  // Gathered in draw order (canvases lowest sort order first), then turned so the topmost leads.
  std::vector<RaycastHit> hits;
  int depth = 0;
  for (Canvas* c : _ui.canvases()) {
    _ui.visitCanvas(*c, [&](GameObject& go, const UiSystem::VisitState& st) {
      // Only this object is passed over; its children are still visited and judged by their own
      // state.
      if (!st.blocksRaycasts) return true;
      if (st.clipped && !st.clip.contains(screen)) return false;  // clipped away, children too
      for (auto& comp : go.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || !g->enabled() || !g->raycastTarget()) continue;
        ++depth;
        if (g->hitTest(screen)) hits.push_back({g, &go, c->sortOrder(), depth});
      }
      return true;
    });
  }
  std::reverse(hits.begin(), hits.end());
  return hits;
}

// Only the topmost hit counts. A graphic without handlers still shields what lies beneath it,
// because the search for a handler goes up through its parents and not to the next hit.
GameObject* EventSystem::raycast(vec2 screen) const {
  auto hits = raycastAll(screen);
  return hits.empty() ? nullptr : hits.front().object;
}

// Creates the record on first use. Callers hold the reference while handlers run; a std::map keeps
// it valid when other pointers are added.
PointerEventData& EventSystem::data(int id) {
  auto it = _pointers.find(id);
  if (it == _pointers.end()) {
    it = _pointers.emplace(id, PointerEventData{}).first;
    it->second.pointerId = id;
  }
  return it->second;
}

const PointerEventData* EventSystem::pointer(int id) const {
  auto it = _pointers.find(id);
  return it == _pointers.end() ? nullptr : &it->second;
}

bool EventSystem::isPointerOverWidget(int id) const {
  // With no record for -1, the question covers every pointer, so a screen used only by fingers
  // gets an answer. Once -1 has a record, that one alone decides.
  if (id == -1 && !_pointers.count(-1)) {
    for (auto& [k, p] : _pointers)
      if (p.pointerEnter) return true;
    return false;
  }
  auto* p = pointer(id);
  return p && p->pointerEnter;
}

bool EventSystem::anyPointerDown() const {
  for (auto& [k, p] : _pointers)
    if (p.pressed) return true;
  return false;
}

void EventSystem::setSelected(GameObject* go) {
  GameObject* old = _selected.get();
  if (old == go) return;
  // Stored before the handlers run, so onDeselect already sees the new selection through
  // selected().
  _selected = go;
  if (old) execute<DeselectHandler>(old, [](DeselectHandler& h) { h.onDeselect(); });
  if (go) execute<SelectHandler>(go, [](SelectHandler& h) { h.onSelect(); });
}

namespace {
std::vector<GameObject*> chain(GameObject* go) {
  std::vector<GameObject*> out;
  for (GameObject* o = go; o; o = o->parent()) out.push_back(o);
  return out;
}
}  // namespace

// Moves the hover from one branch of the tree to another. Both chains run from the object to the
// root, so the first shared object ends each loop, as everything above it is shared too. Going
// from A to B under one panel exits A and enters B, and the panel hears nothing. A null hit exits
// the whole old chain.
void EventSystem::updateEnterExit(PointerEventData& e, GameObject* hit) {
  GameObject* old = e.pointerEnter.get();
  if (old == hit) return;
  auto oldChain = chain(old), newChain = chain(hit);
  // Exit the old objects that are not above the new one, enter the new ones not above the old.
  for (GameObject* o : oldChain) {
    if (std::find(newChain.begin(), newChain.end(), o) != newChain.end()) break;
    execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.onPointerExit(e); });
  }
  e.pointerEnter = hit;
  for (GameObject* o : newChain) {
    if (std::find(oldChain.begin(), oldChain.end(), o) != oldChain.end()) break;
    execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.onPointerEnter(e); });
  }
}

void EventSystem::pointerDown(int id, vec2 pos, int button) {
  PointerEventData& e = data(id);
  e.delta = vec2(0);
  e.position = pos;
  e.button = button;
  if (!enabled) return;
  GameObject* hit = raycast(pos);
  // Hover comes first, so a finger that lands on a widget enters it before pressing it.
  updateEnterExit(e, hit);
  e.pressed = true;
  e.eligibleForClick = true;
  e.dragging = false;
  e.used = false;
  e.pressPosition = pos;
  e.rawPointerPress = hit;

  // Pressing something that cannot be selected drops the selection.
  if (handlerOf<SelectHandler>(hit) != selected()) setSelected(nullptr);

  GameObject* pressed = handlerOf<PointerDownHandler>(hit);
  if (pressed) execute<PointerDownHandler>(pressed, [&](PointerDownHandler& h) { h.onPointerDown(e); });
  else pressed = handlerOf<PointerClickHandler>(hit);

  double now = _ui.engine().time().unscaledTime;
  if (pressed && pressed == e.pointerPress.get() && now - e.clickTime < multiClickTime) ++e.clickCount;
  else e.clickCount = 1;
  e.clickTime = now;
  e.pointerPress = pressed;

  // Chosen once at the press, so the drag stays with this object when the pointer leaves it.
  e.pointerDrag = handlerOf<DragHandler>(hit);
  if (GameObject* d = e.pointerDrag.get())
    execute<InitializePotentialDragHandler>(d, [&](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(e); });
}

void EventSystem::processDrag(PointerEventData& e) {
  GameObject* d = e.pointerDrag.get();
  if (!d) return;
  // The distance is measured from the press point, not per move: with a threshold of 10, two moves
  // of 6 in one direction start the drag on the second. Once begun, it goes on even if the pointer
  // returns.
  if (!e.dragging && glm::length(e.position - e.pressPosition) >= dragThreshold) {
    execute<BeginDragHandler>(d, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
    e.dragging = true;
  }
  if (!e.dragging) return;
  // When the drag belongs to another object, such as a scrolling area around a button, the pressed
  // one gets its up event now and loses the click.
  if (e.pointerPress.get() != e.pointerDrag.get()) {
    if (GameObject* p = e.pointerPress.get()) execute<PointerUpHandler>(p, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
  }
  if (GameObject* dd = e.pointerDrag.get()) execute<DragHandler>(dd, [&](DragHandler& h) { h.onDrag(e); });
}

void EventSystem::pointerMove(int id, vec2 pos) {
  PointerEventData& e = data(id);
  // Taken before position is overwritten. Both are kept current while events are disabled, so the
  // first move afterwards does not jump.
  e.delta = pos - e.position;
  e.position = pos;
  if (!enabled) return;
  updateEnterExit(e, raycast(pos));
  if (e.pressed && e.delta != vec2(0)) processDrag(e);
}

// Sends up, then click, then end-drag, and clears the record last so the handlers can still read
// the press and drag state. The click needs the release to resolve to the same object that took
// the press.
void EventSystem::release(PointerEventData& e, GameObject* hit) {
  if (GameObject* p = e.pointerPress.get()) execute<PointerUpHandler>(p, [&](PointerUpHandler& h) { h.onPointerUp(e); });
  GameObject* clickTarget = handlerOf<PointerClickHandler>(hit);
  // Read again, since the up handler may have destroyed the object.
  GameObject* pressed = e.pointerPress.get();
  if (pressed && pressed == clickTarget && e.eligibleForClick)
    execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.onPointerClick(e); });
  if (GameObject* d = e.pointerDrag.get(); d && e.dragging)
    execute<EndDragHandler>(d, [&](EndDragHandler& h) { h.onEndDrag(e); });
  e.pressed = false;
  e.eligibleForClick = false;
  e.pointerPress = nullptr;
  e.rawPointerPress = nullptr;
  e.dragging = false;
  e.pointerDrag = nullptr;
}

void EventSystem::pointerUp(int id, vec2 pos) {
  PointerEventData& e = data(id);
  // A release at a new place first counts as a move, so a drag receives its last stretch before it
  // ends.
  if (pos != e.position) pointerMove(id, pos);
  e.delta = vec2(0);
  if (!enabled) {
    // Lets endReleasedTouches drop a finger that was lifted while events were disabled.
    e.pressed = false;
    return;
  }
  GameObject* hit = raycast(pos);
  updateEnterExit(e, hit);
  release(e, hit);
}

void EventSystem::pointerCancel(int id) {
  auto it = _pointers.find(id);
  if (it == _pointers.end()) return;
  PointerEventData& e = it->second;
  if (e.pressed) {
    e.eligibleForClick = false;  // a cancelled touch clicks nothing
    // There is no new position, so the last hovered object stands in for the hit; an up and an
    // end-drag still go out.
    release(e, e.pointerEnter.get());
  }
  updateEnterExit(e, nullptr);
}

void EventSystem::scroll(int id, vec2 pos, vec2 delta) {
  PointerEventData& e = data(id);
  e.position = pos;
  e.scrollDelta = delta;
  if (!enabled) return;
  GameObject* hit = raycast(pos);
  updateEnterExit(e, hit);
  // The nearest scroll handler at or above the hit takes it, so scrolling over a button inside a
  // list moves the list.
  if (GameObject* s = handlerOf<ScrollHandler>(hit)) execute<ScrollHandler>(s, [&](ScrollHandler& h) { h.onScroll(e); });
  e.scrollDelta = vec2(0);
}

}  // namespace eng::ui

namespace eng::ui {
void EventSystem::endReleasedTouches() {
  for (auto it = _pointers.begin(); it != _pointers.end();) {
    if (it->first >= 0 && !it->second.pressed) {
      // The exit events need the record, so they go out before it is erased.
      updateEnterExit(it->second, nullptr);
      it = _pointers.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace eng::ui
