#include "engine/backend/sdl_input.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"

#include <map>
#include <utility>

namespace eng {

namespace {

struct State {
  bool started = false;
  bool sensorInit = false;
  SDL_Sensor* accel = nullptr;
  SDL_SensorID accelId = -1;
  // SDL finger ids are large and per device; the game wants small numbers, reused once lifted.
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
  bool paused = false;
  bool minimised = false;
  bool unfocused = false;
};
State g;

void start(Input& input) {
  g.started = true;
  g.sensorInit = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  if (g.sensorInit) {
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        g.accel = SDL_SensorOpen(i);
        if (g.accel) {
          g.accelId = SDL_SensorGetInstanceID(g.accel);
          break;
        }
      }
  }
  if (!g.accel) {
    // A desktop has no accelerometer: the arrow keys and A/D tilt instead.
    input.setKeyTilt(true);
    logInfo("input: no accelerometer; the arrow keys and A/D stand in for tilting");
  }
}

int fingerNumber(SDL_TouchID device, SDL_FingerID finger, bool create) {
  auto key = std::make_pair(device, finger);
  if (auto it = g.fingers.find(key); it != g.fingers.end()) return it->second;
  if (!create) return -1;
  int n = 0;
  auto used = [](int m) {
    for (auto& entry : g.fingers)
      if (entry.second == m) return true;
    return false;
  };
  while (used(n)) ++n;
  g.fingers[key] = n;
  return n;
}

void releaseFinger(SDL_TouchID device, SDL_FingerID finger) { g.fingers.erase({device, finger}); }

SDL_Window* windowOf(Uint32 id) {
  SDL_Window* w = id ? SDL_GetWindowFromID(id) : nullptr;
  if (!w) w = SDL_GetMouseFocus();
  if (!w) w = SDL_GetKeyboardFocus();
  if (!w) w = SDL_GL_GetCurrentWindow();
  return w;
}

// Window size in points and in pixels (they differ on high-density screens).
bool windowSizes(SDL_Window* w, int& pw, int& ph, int& ww, int& wh) {
  if (!w) return false;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GetWindowSizeInPixels(w, &pw, &ph);
  return ww > 0 && wh > 0 && pw > 0 && ph > 0;
}

// Touch positions come as fractions of the window from the top-left.
vec2 touchPixels(const SDL_TouchFingerEvent& e) {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  if (!windowSizes(windowOf(e.windowID), pw, ph, ww, wh)) return {e.x, 1.f - e.y};
  return {e.x * float(pw), (1.f - e.y) * float(ph)};
}

// Mouse positions come in points from the top-left.
vec2 mousePixels(Uint32 windowId, int x, int y) {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  if (!windowSizes(windowOf(windowId), pw, ph, ww, wh)) return {float(x), float(y)};
  float sx = float(pw) / float(ww), sy = float(ph) / float(wh);
  return {float(x) * sx, float(wh - y) * sy};
}

int mouseButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

Key keyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_MENU: case SDLK_APPLICATION: return Key::Menu;
    default: return Key::Unknown;
  }
}

// Minimised, in the background or without focus, the application is paused (the input service
// then lets go of everything held, so no key or finger stays down while the player is elsewhere).
void setPaused(Engine& engine, bool paused) {
  if (paused == g.paused) return;
  g.paused = paused;
  engine.applicationPause(paused);
}

void windowEvent(Engine& engine, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      g.minimised = true;
      setPaused(engine, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      if (g.minimised) {
        g.minimised = false;
        setPaused(engine, g.unfocused);
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (g.unfocused) break;
      g.unfocused = true;
      engine.applicationFocus(false);
      setPaused(engine, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!g.unfocused) break;
      g.unfocused = false;
      engine.applicationFocus(true);
      setPaused(engine, g.minimised);
      break;
    default: break;
  }
}

}  // namespace

vec3 sdlAccelerometerToGravity(const float data[3]) {
  // SDL reports m/s² pushing away from the ground (+y when upright); the game reads gravity
  // itself in g (-y when upright), as a phone's tilt is usually read.
  return vec3(-data[0], -data[1], -data[2]) / float(SDL_STANDARD_GRAVITY);
}

bool sdlInputEvent(Engine& engine, const SDL_Event& e) {
  Input& input = engine.service<Input>();
  if (!g.started) start(input);
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The mouse pretending to be a finger: the mouse events themselves carry the press.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      vec2 p = touchPixels(e.tfinger);
      if (e.type == SDL_FINGERDOWN) {
        input.injectTouchDown(fingerNumber(e.tfinger.touchId, e.tfinger.fingerId, true), p);
      } else if (e.type == SDL_FINGERMOTION) {
        int n = fingerNumber(e.tfinger.touchId, e.tfinger.fingerId, false);
        if (n >= 0) input.injectTouchMove(n, p);
      } else {
        int n = fingerNumber(e.tfinger.touchId, e.tfinger.fingerId, false);
        if (n >= 0) input.injectTouchUp(n, p);
        releaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      // A finger pretending to be the mouse: the touch events themselves carry the press.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      input.injectMouseMove(mousePixels(e.motion.windowID, e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      int b = mouseButton(e.button.button);
      input.injectMouseMove(mousePixels(e.button.windowID, e.button.x, e.button.y));
      if (b >= 0) input.injectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;  // held keys are held, not pressed again
      Key k = keyOf(e.key.keysym.sym);
      if (k != Key::Unknown) input.injectKey(k, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_SENSORUPDATE:
      if (!g.accel || e.sensor.which != g.accelId) return false;
      input.injectAcceleration(sdlAccelerometerToGravity(e.sensor.data));
      return true;
    case SDL_WINDOWEVENT:
      windowEvent(engine, e.window);
      return false;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      setPaused(engine, true);
      return false;
    case SDL_APP_DIDENTERFOREGROUND:
      setPaused(engine, g.minimised || g.unfocused);
      return false;
    default:
      return false;
  }
}

void sdlInputShutdown() {
  if (g.accel) SDL_SensorClose(g.accel);
  if (g.sensorInit) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  g = State{};
}

}  // namespace eng
