#pragma once
// A headless engine with one screen canvas (reference 720 x 1280) and helpers to build widgets.
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace uitest {

using namespace eng;
using namespace eng::ui;

struct UiFixture {
  test::Harness h;
  UiSystem& ui;
  GameObject* canvas;

  explicit UiFixture(vec2 screen = {720, 1280}, float match = 0) : ui(h.engine().service<UiSystem>()) {
    ui.setScreenSize(screen);
    canvas = h.engine().createObject("Canvas");
    ensureRect(*canvas);
    auto* s = canvas->addComponent<CanvasScaler>();
    s->setMatchWidthOrHeight(match);
    canvas->addComponent<Canvas>();
  }

  // A rect under `parent` (the canvas by default).
  GameObject* rect(const char* name, vec2 size, vec2 anchored = {0, 0}, GameObject* parent = nullptr) {
    GameObject* go = h.engine().createObject(name, parent ? parent : canvas);
    auto& rt = ensureRect(*go);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(anchored);
    return go;
  }
  Image* image(const char* name, vec2 size, vec2 anchored = {0, 0}, GameObject* parent = nullptr) {
    return rect(name, size, anchored, parent)->addComponent<Image>();
  }
  Button* button(const char* name, vec2 size, vec2 anchored = {0, 0}, GameObject* parent = nullptr) {
    GameObject* go = rect(name, size, anchored, parent);
    go->addComponent<Image>();
    return go->addComponent<Button>();
  }
  EventSystem& events() { return ui.events(); }
  UiSystem& ui_system() { return ui; }
  // Screen point of a canvas-unit point (canvas lower left is the screen's lower left).
  vec2 screen(vec2 canvasUnits) const {
    return canvasUnits * canvas->getComponent<Canvas>()->scaleFactor();
  }
};

inline void expectNear(vec2 a, vec2 b, float eps = 0.01f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace uitest
