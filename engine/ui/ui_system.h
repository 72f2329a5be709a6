#pragma once
// The UI service: the screen size, the active canvases, the fonts, the event system and the
// frame's draw list. Each frame it fits the canvases to the screen and lays out the layout groups
// before input (so hit tests see this frame's rects) and again before drawing, builds the draw
// list after lateUpdate, and hands it to the UI renderer when there is one. Without a renderer
// (headless tests) everything but the drawing still runs, and the draw list is built only when
// asked for (buildDrawList).
#include "engine/scene/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng::ui {

class Canvas;

class UiSystem : public Service {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  // After the input service (it reads this frame's pointers), before the renderer (its draw list
  // is ready when the renderer asks for its overlay).
  int order() const override { return 900; }

  vec2 screenSize() const { return _screen; }
  // Pixels of the screen (the window's drawable size). Canvases follow at once.
  void setScreenSize(vec2 size);
  // Asked every frame when set (the backend's window size).
  std::function<vec2()> screenSizeSource;
  // Feeds pointer events every frame when set; by default the input service's touches and mouse
  // are fed when that service exists.
  std::function<void(EventSystem&)> inputSource;

  EventSystem& events() { return _events; }
  FontLibrary& fonts() { return *_fonts; }

  // Active root canvases, lowest sort order first (ties in the order they were enabled).
  std::vector<Canvas*> canvases() const;

  // Canvases to the screen, then every layout group and size fitter.
  void updateLayout();
  // The draw list of everything visible now.
  const DrawList& buildDrawList();
  const DrawList& drawList() const { return _drawList; }

  // Whether the draw list goes to a render service (there is none in headless runs).
  bool drawing() const { return _overlayHooked; }

  void frameBegin() override;
  void render() override;

  // Visits the active objects of a canvas in draw order with their inherited group alpha,
  // interactability and clip rect (used by hit testing and drawing).
  struct VisitState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;
  };
  template <class F> void visitCanvas(Canvas& c, F&& f) const;

 private:
  friend class Canvas;
  void addCanvas(Canvas* c);
  void removeCanvas(Canvas* c);
  template <class F> void visitObject(GameObject& go, VisitState st, F& f) const;
  friend class LayoutController;
  std::vector<Ref<Component>> _layoutControllers;

  vec2 _screen{720, 1280};
  std::vector<Ref<Canvas>> _canvases;
  std::unique_ptr<FontLibrary> _fonts;
  EventSystem _events;
  DrawList _drawList;
  void hookServices();
  void feedInput();
  bool _overlayHooked = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The state an object passes to its children: canvas groups and masks applied.
UiSystem::VisitState childState(GameObject& go, UiSystem::VisitState st);

template <class F> void UiSystem::visitObject(GameObject& go, VisitState st, F& f) const {
  if (!go.activeInHierarchy()) return;
  st = childState(go, st);
  if (!f(go, st)) return;
  for (size_t i = 0; i < go.childCount(); ++i) visitObject(*go.child(i), st, f);
}

template <class F> void UiSystem::visitCanvas(Canvas& c, F&& f) const {
  visitObject(c.gameObject(), VisitState{}, f);
}

}  // namespace eng::ui
