/*
 * Turns the pointer into touchEvent once a frame and passes the back key to UIManager. update runs
 * processTouch and processKey separately, so the back key works even when processTouch returns
 * early. Touch and mouse each keep their own last position, from which the movement is worked out.
 */
#include "play/input_manager.h"

#include "core/app_start.h"
#include "core/singleton.h"
#include "core/ui/ui_manager.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"

namespace bowl {

ENG_REGISTER(InputManager);

// The back key must work in the menus before any match, so the manager exists from the start.
static const bool kMadeAtStart = AppStart::add([] { InputManager::init(); });

void InputManager::init() { Instance(); }

InputManager& InputManager::Instance() { return Persistent<InputManager>::instance("InputManager"); }

void InputManager::awake() {
  // Only one manager may hold the place; one that cannot claim it removes itself.
  if (!Persistent<InputManager>::claim(this)) engine().destroy(this);
}

void InputManager::start() {
  if (auto* ui = engine().findService<eng::ui::UiSystem>()) {
    eng::vec2 s = ui->screenSize();
    // A size of zero keeps the defaults, because send divides by both numbers.
    if (s.x > 0 && s.y > 0) screenWidth = s.x, screenHeight = s.y;
  }
}

float InputManager::tilt() const {
  auto* input = engine().findService<eng::Input>();
  return input ? input->acceleration().x : 0;
}

void InputManager::update() {
  processTouch();
  processKey();
}

bool InputManager::selectedWidget() const {
  auto* ui = engine().findService<eng::ui::UiSystem>();
  return ui && ui->events().selected();
}

bool InputManager::overWidget(int pointerId) const {
  auto* ui = engine().findService<eng::ui::UiSystem>();
  return ui && ui->events().isPointerOverWidget(pointerId);
}

void InputManager::send(eng::TouchPhase phase, eng::vec2 pos, eng::vec2 move) {
  // On a 720 by 1280 screen a pointer at (360, 320) is sent as (0.5, 0.25). The finger id is sent
  // as 0 for touch and mouse alike.
  touchEvent.raise(phase, 0, pos.x / screenWidth, pos.y / screenHeight, move.x / screenWidth, move.y / screenHeight);
}

void InputManager::processTouch() {
  if (touchEvent.empty()) return;
  if (selectedWidget()) return;
  auto* input = engine().findService<eng::Input>();
  if (!input) return;
  using P = eng::TouchPhase;
  if (input->touchCount() > 0) {
    const eng::Touch& t = input->touch(0);
    eng::vec2 pos = t.position;
    if (overWidget(t.fingerId)) {
      // The position is still followed over a widget, so a finger that slides off it does not
      // report one large jump.
      _preTouchPosition = pos;
      return;
    }
    switch (t.phase) {
      case P::Began:
        _preTouchPosition = pos;
        send(P::Began, pos, {0, 0});
        break;
      case P::Moved:
        send(P::Moved, pos, pos - _preTouchPosition);
        _preTouchPosition = pos;
        break;
      case P::Ended:
        send(P::Ended, pos, pos - _preTouchPosition);
        _isClick = false;
        break;
      default: break;
    }
    return;
  }
  eng::vec2 mouse = input->mousePosition();
  // The two mouse buttons have the pointer ids -1 and -2 when the widgets are asked.
  for (int button = 0; button < 2; ++button) {
    // The mouse tests the widgets too: a click on a HUD button never also moves the ball.
    if (overWidget(-(button + 1))) {
      // A press on a widget clears the click, so dragging off it with the button held sends no
      // Moved events.
      if (input->mouseButtonDown(button) || input->mouseButtonUp(button)) _isClick = false;
      _preMousePosition = eng::vec3(mouse, 0);
      continue;
    }
    eng::vec2 move = mouse - eng::vec2(_preMousePosition);
    if (input->mouseButtonDown(button)) {
      _preMousePosition = eng::vec3(mouse, 0);
      send(P::Began, mouse, {0, 0});
      _isClick = true;
    } else if (input->mouseButtonUp(button)) {
      send(P::Ended, mouse, move);
      _isClick = false;
    } else if (input->mouseButton(button) && _isClick) {
      send(P::Moved, mouse, move);
      _preMousePosition = eng::vec3(mouse, 0);
    }
  }
}

void InputManager::processKey() {
  auto* input = engine().findService<eng::Input>();
  if (input && input->backKeyDown()) UIManager::Instance().OnBackKey();
}

}  // namespace bowl
