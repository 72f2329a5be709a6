#pragma once
// The single source of pointer input for play: once a frame the first touch (or, with no touch,
// the mouse) becomes one touch event with a phase, a position and a movement as fractions of the
// screen. Pointers over widgets are swallowed, so pressing a HUD button never moves the ball;
// the back key goes to the screen framework.
#include "engine/input/input.h"
#include "engine/base/event.h"
#include "engine/scene/types.h"

namespace bowl {

class InputManager : public eng::Component {
 public:
  // (phase, finger id, x, y, dx, dy); positions and movements are fractions of the screen size.
  using TouchEvent = eng::Event<eng::TouchPhase, int, float, float, float, float>;
  using KeyEvent = eng::Event<int>;

  // The manager: the one in the loaded scenes, else a new object "InputManager".
  static InputManager& Instance();
  static void init();

  // The device's tilt as play steers by it: the accelerometer's x (in g, positive with the right
  // edge down), read fresh at each call; on the desktop the arrow keys stand in for it. 0 when
  // the engine has no input.
  float tilt() const;

  TouchEvent touchEvent;
  KeyEvent keyEvent;  // declared for listeners; the back key goes straight to the UI manager

  // Used to normalise; the screen's size from the moment the component starts.
  float screenWidth = 720;
  float screenHeight = 1280;

  void awake() override;
  void start() override;
  void update() override;

 private:
  void processTouch();
  void processKey();
  bool selectedWidget() const;
  bool overWidget(int pointerId) const;
  void send(eng::TouchPhase phase, eng::vec2 pos, eng::vec2 move);

  eng::vec3 _preMousePosition{0};
  eng::vec2 _preTouchPosition{0};
  bool _isClick = false;
};

}  // namespace bowl
