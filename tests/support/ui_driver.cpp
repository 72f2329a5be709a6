/*
 * Plays gestures on the harness's engine by sending a pointer or touch event, stepping the engine,
 * then sending the next, and reads widgets back through their components. Nothing is cached: paths
 * are looked up again when needed. Gestures aimed at a path pass through reachable() first, which
 * refreshes the layout before the centre is taken; dragAt() and finger() take raw points and skip
 * that check.
 */
#include "tests/support/ui_driver.h"

#include "engine/input/input.h"

#include "engine/scene/engine.h"
#include "engine/base/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace test {

using namespace eng;
using namespace eng::ui;

GameObject* UiDriver::find(std::string_view path) const {
  GameObject* go = _h.engine().find(path);
  if (!go) logWarning("ui driver: no object '{}'", path);
  return go;
}

// A missing object gives vec2(-1), which looks like an ordinary point, so callers that press test
// reachable() first. Without a RectTransform the transform's position is used.
vec2 UiDriver::center(std::string_view path) const {
  GameObject* go = find(path);
  if (!go) return vec2(-1);
  auto* rt = go->getComponent<RectTransform>();
  return rt ? rt->worldRect().center() : vec2(go->transform().position());
}

bool UiDriver::reachable(std::string_view path) const {
  GameObject* go = find(path);
  if (!go || !go->activeInHierarchy()) return false;
  // Both the centre and the raycast below need current rects, even when the test changed the UI
  // since the last frame.
  _h.engine().service<UiSystem>().updateLayout();
  GameObject* hit = _h.engine().service<UiSystem>().events().raycast(center(path));
  // A hit on a child counts, such as the label inside a button; a hit on a parent does not.
  return hit && (hit == go || hit->isChildOf(*go));
}

bool UiDriver::tap(std::string_view path) { return press(path, 0); }

// The point is taken once, so the finger lifts where it went down even if the widget moves
// meanwhile. One frame always passes while it is down; `seconds` comes on top of that.
bool UiDriver::press(std::string_view path, double seconds) {
  if (!reachable(path)) return false;
  vec2 p = center(path);
  auto& ev = _h.engine().service<UiSystem>().events();
  ev.pointerDown(0, p);
  _h.step();
  if (seconds > 0) _h.stepSeconds(seconds);
  ev.pointerUp(0, p);
  _h.step();
  return true;
}

bool UiDriver::drag(std::string_view path, vec2 delta, int frames, int holdFrames) {
  if (!reachable(path)) return false;
  dragAt(center(path), delta, frames, holdFrames);
  return true;
}

void UiDriver::dragAt(vec2 from, vec2 delta, int frames, int holdFrames) {
  auto& ev = _h.engine().service<UiSystem>().events();
  frames = std::max(frames, 1);
  ev.pointerDown(0, from);
  _h.step();
  for (int i = 1; i <= frames; ++i) {
    // Each point is measured from the start, so rounding doesn't add up and the last move lands on
    // `from + delta`: 100 pixels over 10 frames visits 10, 20 and so on up to 100.
    ev.pointerMove(0, from + delta * (float(i) / float(frames)));
    _h.step();
  }
  for (int i = 0; i < holdFrames; ++i) _h.step();
  ev.pointerUp(0, from + delta);
  _h.step();
}

// A single point makes a touch in place: down, one frame, up, one frame. An empty list does
// nothing.
void UiDriver::finger(const std::vector<vec2>& points, int id) {
  if (points.empty()) return;
  auto& input = _h.engine().service<eng::Input>();
  input.injectTouchDown(id, points.front());
  _h.step();
  for (size_t i = 1; i < points.size(); ++i) {
    input.injectTouchMove(id, points[i]);
    _h.step();
  }
  input.injectTouchUp(id, points.back());
  _h.step();
}

std::string UiDriver::text(std::string_view path) const {
  GameObject* go = find(path);
  auto* t = go ? go->getComponent<Text>() : nullptr;
  return t ? t->text() : std::string();
}

std::string UiDriver::visibleText(std::string_view path) const {
  GameObject* go = find(path);
  auto* t = go ? go->getComponent<Text>() : nullptr;
  return t ? t->visibleText() : std::string();
}

std::string UiDriver::sprite(std::string_view path) const {
  GameObject* go = find(path);
  auto* i = go ? go->getComponent<Image>() : nullptr;
  return i && i->sprite() ? i->sprite()->name : std::string();
}

float UiDriver::fillAmount(std::string_view path) const {
  GameObject* go = find(path);
  auto* i = go ? go->getComponent<Image>() : nullptr;
  return i ? i->fillAmount() : -1;
}

// One enabled CanvasGroup at zero alpha, on the object or above it, hides it. Only the object's
// own Graphic is then checked, so a bare container counts as visible whatever its children show,
// and being covered or off screen doesn't matter.
bool UiDriver::visible(std::string_view path) const {
  GameObject* go = find(path);
  if (!go || !go->activeInHierarchy()) return false;
  for (GameObject* o = go; o; o = o->parent()) {
    auto* g = o->getComponent<CanvasGroup>();
    if (g && g->enabled() && g->alpha <= 0) return false;
  }
  if (auto* g = go->getComponent<Graphic>()) return g->enabled() && g->color().a * g->currentTint().a > 0;
  return true;
}

bool UiDriver::interactable(std::string_view path) const {
  GameObject* go = find(path);
  auto* s = go ? go->getComponent<Selectable>() : nullptr;
  return s && s->isActiveAndEnabled() && s->isInteractable();
}

}  // namespace test
