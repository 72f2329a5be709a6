#pragma once
// Pointer, keyboard and motion input as the game reads it, frame by frame. No platform code here:
// the SDL backend (engine/backend/sdl_input.h) and the tests feed it through the inject* calls,
// and the state they cause is what the next frame reports.
//
// Coordinates are pixels with the origin at the bottom-left corner, y growing upwards.
// One frame sees at most one change per finger, mouse button or key: a press and release that
// both arrive between two frames are reported as down in one frame and up in the next, so a
// quick tap or flick is never lost and is never seen twice.
#include "engine/scene/engine.h"
#include "engine/base/math.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace eng {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

struct Touch {
  int fingerId = 0;                  // small number, reused once the finger has lifted
  TouchPhase phase = TouchPhase::Began;
  vec2 position{0, 0};               // pixels from the bottom-left
  vec2 deltaPosition{0, 0};          // since the previous frame; zero when it began
};

// Keys the game and its desktop stand-ins use. `Back` is the phone's back key; the desktop's
// Escape counts as the back key too (see Input::backKeyDown).
enum class Key : uint16_t {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Escape, Return, Space, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  Left, Right, Up, Down,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Back, Menu,
  Count
};
std::string_view keyName(Key k);

class Input : public Service {
 public:
  // Event pumps that feed this service run their frameBegin before it (lower order).
  static constexpr int kOrder = -100;
  static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle
  // The desktop tilt stand-in: how far a held key tilts, and how fast the reading follows.
  static constexpr float kKeyTilt = 0.5f;       // g
  static constexpr float kKeyTiltTime = 0.08f;  // seconds to close 63 % of the gap

  explicit Input(Engine& engine);
  int order() const override { return kOrder; }
  void frameBegin() override;
  void applicationPause(bool paused) override;

  // ---- this frame's state
  const std::vector<Touch>& touches() const { return _touches; }  // in the order they landed
  int touchCount() const { return int(_touches.size()); }
  const Touch& touch(int index) const { return _touches.at(size_t(index)); }
  const Touch* findTouch(int fingerId) const;

  bool mouseButton(int button) const;      // held
  bool mouseButtonDown(int button) const;  // went down this frame
  bool mouseButtonUp(int button) const;    // went up this frame
  vec2 mousePosition() const { return _mousePos; }
  bool mousePresent() const { return _mouseSeen; }

  bool key(Key k) const { return k < Key::Count && _keys[size_t(k)].held; }
  bool keyDown(Key k) const { return k < Key::Count && _keys[size_t(k)].down; }
  bool keyUp(Key k) const { return k < Key::Count && _keys[size_t(k)].up; }
  bool anyKeyDown() const { return _anyKeyDown; }
  // Escape (desktop) or the phone's back key went down this frame.
  bool backKeyDown() const { return keyDown(Key::Escape) || keyDown(Key::Back); }

  // The primary pointer: the first touch when there is one, else mouse button 0.
  bool primaryDown() const;
  bool primaryUp() const;
  bool primaryHeld() const;
  vec2 primaryPosition() const;

  // Gravity as the device feels it, in units of standard gravity, in the device's axes:
  // x to the right of the screen, y to its top, z out of the screen towards the player.
  // A phone lying face up reads (0, 0, -1); tilting its right edge down makes x positive.
  vec3 acceleration() const { return _acceleration; }
  bool accelerometerPresent() const { return _sensorSeen; }

  // Desktop stand-in for the accelerometer: Left/A and Right/D tilt the reading's x by kKeyTilt,
  // smoothed over kKeyTiltTime; releasing both levels it again. While on, it owns the reading.
  void setKeyTilt(bool on);
  bool keyTilt() const { return _keyTilt; }

  // ---- feeding: the backend and tests. Takes effect at the start of the next frame.
  void injectTouchDown(int fingerId, vec2 position);
  void injectTouchMove(int fingerId, vec2 position);
  void injectTouchUp(int fingerId, vec2 position);
  void injectTouchCancel(int fingerId);
  void injectMouseMove(vec2 position);
  void injectMouseButton(int button, bool down);
  void injectKey(Key k, bool down);
  // Press and release: down in the next frame, up in the one after.
  void injectKeyTap(Key k);
  void injectBackKey() { injectKeyTap(Key::Back); }
  // A sensor reading in g (see acceleration()).
  void injectAcceleration(vec3 g);
  // Focus lost: every touch is cancelled, every button and key released, in the next frame.
  void injectReleaseAll();

  size_t pendingEvents() const { return _pending.size(); }

 private:
  enum class Kind : uint8_t { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseButton, Key, Accel, ReleaseAll };
  struct Pending {
    Kind kind;
    int id = 0;  // finger, button or key
    bool down = false;
    vec3 v{0, 0, 0};
  };
  struct ButtonState {
    bool held = false, down = false, up = false;
    void newFrame() { down = up = false; }
  };
  // Applies one event; false when it must wait for the next frame.
  bool apply(const Pending& p, std::vector<bool>& changedFingers, std::array<bool, kMouseButtons>& changedButtons,
             std::vector<bool>& changedKeys, bool& mouseBlocked);
  Touch* touchById(int fingerId);
  void updateKeyTilt(float dt);

  std::deque<Pending> _pending;
  std::vector<Touch> _touches;
  std::array<ButtonState, kMouseButtons> _buttons{};
  std::array<ButtonState, size_t(Key::Count)> _keys{};
  bool _anyKeyDown = false;
  vec2 _mousePos{0, 0};
  bool _mouseSeen = false;
  vec3 _sensor{0, 0, -1};
  vec3 _acceleration{0, 0, -1};
  bool _sensorSeen = false;
  bool _keyTilt = false;
  float _keyTiltX = 0;
  double _lastClock = -1;
};

}  // namespace eng
