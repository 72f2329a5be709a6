/*
 * Turns a queue of injected events into a steady per-frame picture of touches, mouse, keys and
 * tilt. The inject calls only append to _pending; frameBegin ages the old state, replays the queue
 * through apply and keeps whatever must wait for the next frame. Queries read the result, so their
 * answers hold still between two frameBegin calls, apart from the acceleration, which setKeyTilt
 * changes at once.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Indexed by the value of Key, so the order must follow the enum. The static_assert below checks
// the count only, not the order.
constexpr std::string_view kKeyNames[] = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Escape", "Return",
    "Space", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Left", "Right", "Up",
    "Down", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4",
    "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Back", "Menu"};
static_assert(std::size(kKeyNames) == size_t(Key::Count));

bool validButton(int b) { return b >= 0 && b < Input::kMouseButtons; }
}  // namespace

std::string_view keyName(Key k) { return k < Key::Count ? kKeyNames[size_t(k)] : "Unknown"; }

Input::Input(Engine& engine) : Service(engine) {}

const Touch* Input::findTouch(int fingerId) const {
  for (auto& t : _touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Touch* Input::touchById(int fingerId) {
  for (auto& t : _touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool Input::mouseButton(int b) const { return validButton(b) && _buttons[size_t(b)].held; }
bool Input::mouseButtonDown(int b) const { return validButton(b) && _buttons[size_t(b)].down; }
bool Input::mouseButtonUp(int b) const { return validButton(b) && _buttons[size_t(b)].up; }

// A lifted touch stays listed for the frame of its end, which is how primaryUp gets to see it.
// When the first finger goes, the next one moves to index 0; if it landed earlier, it reads as
// held without a primaryDown.
bool Input::primaryDown() const {
  return _touches.empty() ? mouseButtonDown(0) : _touches[0].phase == TouchPhase::Began;
}
bool Input::primaryUp() const {
  if (_touches.empty()) return mouseButtonUp(0);
  return _touches[0].phase == TouchPhase::Ended || _touches[0].phase == TouchPhase::Cancelled;
}
bool Input::primaryHeld() const {
  if (_touches.empty()) return mouseButton(0);
  return _touches[0].phase != TouchPhase::Ended && _touches[0].phase != TouchPhase::Cancelled;
}
vec2 Input::primaryPosition() const { return _touches.empty() ? _mousePos : _touches[0].position; }

void Input::setKeyTilt(bool on) {
  _keyTilt = on;
  _keyTiltX = 0;
  // Changes the reading at once rather than at the next frame: level when switched on, the last
  // sensor value when switched off.
  _acceleration = on ? vec3(0, 0, -1) : _sensor;
}

// ---- feeding

void Input::injectTouchDown(int fingerId, vec2 p) { _pending.push_back({Kind::TouchDown, fingerId, true, {p, 0}}); }
void Input::injectTouchMove(int fingerId, vec2 p) { _pending.push_back({Kind::TouchMove, fingerId, false, {p, 0}}); }
void Input::injectTouchUp(int fingerId, vec2 p) { _pending.push_back({Kind::TouchUp, fingerId, false, {p, 0}}); }
void Input::injectTouchCancel(int fingerId) { _pending.push_back({Kind::TouchCancel, fingerId, false, {}}); }
void Input::injectMouseMove(vec2 p) { _pending.push_back({Kind::MouseMove, 0, false, {p, 0}}); }
void Input::injectMouseButton(int button, bool down) {
  // Checked here because apply indexes _buttons with the id directly; injectKey guards _keys in
  // the same way.
  if (validButton(button)) _pending.push_back({Kind::MouseButton, button, down, {}});
}
void Input::injectKey(Key k, bool down) {
  if (k > Key::Unknown && k < Key::Count) _pending.push_back({Kind::Key, int(k), down, {}});
}
void Input::injectKeyTap(Key k) {
  injectKey(k, true);
  injectKey(k, false);
}
void Input::injectAcceleration(vec3 g) { _pending.push_back({Kind::Accel, 0, false, g}); }
void Input::injectReleaseAll() { _pending.push_back({Kind::ReleaseAll, 0, false, {}}); }

// ---- the frame

bool Input::apply(const Pending& p, std::vector<bool>& changedFingers, std::array<bool, kMouseButtons>& changedButtons,
                  std::vector<bool>& changedKeys, bool& mouseBlocked) {
  // Finger ids index the flags directly, so the touch cases turn away negative ids before calling
  // this. Use the returned reference at once: a later resize would invalidate it.
  auto fingerChanged = [&](int id) -> std::vector<bool>::reference {
    if (size_t(id) >= changedFingers.size()) changedFingers.resize(size_t(id) + 1, false);
    return changedFingers[size_t(id)];
  };
  switch (p.kind) {
    case Kind::TouchDown: {
      if (p.id < 0) return true;
      if (fingerChanged(p.id)) return false;
      Touch* t = touchById(p.id);
      if (t) {
        // The finger lifted and landed again before we saw it lift: lift it first.
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled) return false;
        return true;  // already down: a repeated press means nothing
      }
      // Appending keeps landing order, which makes _touches[0] the primary pointer.
      _touches.push_back({p.id, TouchPhase::Began, vec2(p.v), {0, 0}});
      fingerChanged(p.id) = true;
      return true;
    }
    case Kind::TouchMove: {
      if (p.id < 0) return true;
      Touch* t = touchById(p.id);
      if (!t) return true;  // a move without a press: nothing to move
      // Moves after a move merge into one frame, but a move after the landing waits, so Began is
      // seen with a zero delta. A move queued behind a lift waits too, then finds no touch and is
      // dropped.
      if (fingerChanged(p.id) && t->phase != TouchPhase::Moved) return false;
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled) return true;
      // Adds up over the merged moves: from 100 to 104 and then 110 gives 4 + 6 = 10.
      t->deltaPosition += vec2(p.v) - t->position;
      t->position = vec2(p.v);
      t->phase = TouchPhase::Moved;
      fingerChanged(p.id) = true;
      return true;
    }
    case Kind::TouchUp:
    case Kind::TouchCancel: {
      if (p.id < 0) return true;
      Touch* t = touchById(p.id);
      if (!t) return true;
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled) return true;
      // A touch that began this frame ends in the next one, so its start is seen.
      if (t->phase == TouchPhase::Began && fingerChanged(p.id)) return false;
      if (p.kind == Kind::TouchUp) {
        // A move and the lift may share a frame: from 100 to 110, then lifted at 112, reads as
        // Ended with a delta of 12.
        t->deltaPosition += vec2(p.v) - t->position;
        t->position = vec2(p.v);
        t->phase = TouchPhase::Ended;
      } else {
        t->phase = TouchPhase::Cancelled;
      }
      fingerChanged(p.id) = true;
      return true;
    }
    case Kind::MouseMove:
      if (mouseBlocked) return false;
      _mousePos = vec2(p.v);
      _mouseSeen = true;
      return true;
    case Kind::MouseButton: {
      auto& b = _buttons[size_t(p.id)];
      if (changedButtons[size_t(p.id)]) return false;
      // A repeated press or release changes nothing, so it raises no second edge and does not use
      // up the button's one change.
      if (b.held == p.down) return true;
      b.held = p.down;
      (p.down ? b.down : b.up) = true;
      changedButtons[size_t(p.id)] = true;
      _mouseSeen = true;
      // A press or release pins the pointer for the frame: later moves belong to the next one.
      mouseBlocked = true;
      return true;
    }
    case Kind::Key: {
      auto& k = _keys[size_t(p.id)];
      if (size_t(p.id) >= changedKeys.size()) changedKeys.resize(size_t(p.id) + 1, false);
      if (changedKeys[size_t(p.id)]) return false;
      if (k.held == p.down) return true;
      k.held = p.down;
      (p.down ? k.down : k.up) = true;
      if (p.down) _anyKeyDown = true;
      changedKeys[size_t(p.id)] = true;
      return true;
    }
    case Kind::Accel:
      // Readings never wait; the last one in the queue wins. It reaches _acceleration at the end
      // of frameBegin unless key tilt is on.
      _sensor = p.v;
      _sensorSeen = true;
      return true;
    // Releases what it can now and returns false if something held has already changed this frame.
    // The event then stays queued and finishes next frame: a key pressed just before it reads down
    // now and up in the next frame.
    case Kind::ReleaseAll: {
      bool wait = false;
      for (auto& t : _touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled) {
          if (fingerChanged(t.fingerId)) {
            wait = true;
            continue;
          }
          t.phase = TouchPhase::Cancelled;
          fingerChanged(t.fingerId) = true;
        }
      for (int i = 0; i < kMouseButtons; ++i)
        if (_buttons[size_t(i)].held) {
          if (changedButtons[size_t(i)]) {
            wait = true;
            continue;
          }
          _buttons[size_t(i)].held = false;
          _buttons[size_t(i)].up = true;
          changedButtons[size_t(i)] = true;
        }
      for (size_t i = 0; i < _keys.size(); ++i)
        if (_keys[i].held) {
          // changedKeys grows only as far as the highest key handled, so it may be shorter than
          // _keys.
          if (i < changedKeys.size() && changedKeys[i]) {
            wait = true;
            continue;
          }
          _keys[i].held = false;
          _keys[i].up = true;
        }
      return !wait;
    }
  }
  return true;
}

// The order matters: old edges are cleared before the queue is replayed, and tilt comes last
// because it reads the keys held after the replay.
void Input::frameBegin() {
  // Last frame's ends are gone; what stayed down stands still until an event says otherwise.
  std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
  for (auto& t : _touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  for (auto& b : _buttons) b.newFrame();
  for (auto& k : _keys) k.newFrame();
  _anyKeyDown = false;

  std::vector<bool> changedFingers;
  std::array<bool, kMouseButtons> changedButtons{};
  std::vector<bool> changedKeys;
  bool mouseBlocked = false;
  // Events of a finger, button or key that already changed this frame wait for the next one,
  // and so do all later events of that same finger, button or key, to keep their order.
  std::deque<Pending> later;
  std::vector<int> blockedFingers, blockedKeys;
  bool buttonsBlocked = false;
  while (!_pending.empty()) {
    Pending p = _pending.front();
    _pending.pop_front();
    bool isTouch = p.kind == Kind::TouchDown || p.kind == Kind::TouchMove || p.kind == Kind::TouchUp ||
                   p.kind == Kind::TouchCancel;
    // Mouse moves and buttons share one block. After a left press, a move and a right press, the
    // move waits and the right press waits behind it, so it lands at the new position.
    bool blocked = (isTouch && std::find(blockedFingers.begin(), blockedFingers.end(), p.id) != blockedFingers.end()) ||
                   (p.kind == Kind::Key && std::find(blockedKeys.begin(), blockedKeys.end(), p.id) != blockedKeys.end()) ||
                   ((p.kind == Kind::MouseButton || p.kind == Kind::MouseMove) && buttonsBlocked) ||
                   (p.kind == Kind::ReleaseAll && !later.empty());
    if (!blocked && apply(p, changedFingers, changedButtons, changedKeys, mouseBlocked)) continue;
    if (isTouch) blockedFingers.push_back(p.id);
    if (p.kind == Kind::Key) blockedKeys.push_back(p.id);
    if (p.kind == Kind::MouseButton || p.kind == Kind::MouseMove) buttonsBlocked = true;
    // A key pressed after the release-all would otherwise go down now and be released by it next
    // frame.
    if (p.kind == Kind::ReleaseAll) {
      // Nothing may overtake a release-all.
      later.push_back(p);
      while (!_pending.empty()) later.push_back(_pending.front()), _pending.pop_front();
      break;
    }
    later.push_back(p);
  }
  // The waiting events go to the front of the next frame's queue, in their order of arrival.
  _pending = std::move(later);

  double now = engine().clock().now();
  // The first frame has no earlier time and counts as 0. A stall of 2 s counts as 0.25 s, and a
  // clock that steps back counts as 0.
  float dt = _lastClock < 0 ? 0.f : float(std::clamp(now - _lastClock, 0.0, 0.25));
  _lastClock = now;
  if (_keyTilt) updateKeyTilt(dt);
  else _acceleration = _sensor;
}

void Input::updateKeyTilt(float dt) {
  float target = 0;
  // Both sides held cancel out to a target of 0.
  if (key(Key::Left) || key(Key::A)) target -= kKeyTilt;
  if (key(Key::Right) || key(Key::D)) target += kKeyTilt;
  // The exponential makes the easing independent of frame rate: 0.08 s closes about 63 % of the
  // gap, from 0 to 0.316 of a 0.5 target, in one step or in two of 0.04 s.
  float k = dt > 0 ? 1.f - std::exp(-dt / kKeyTiltTime) : 0.f;
  _keyTiltX += (target - _keyTiltX) * k;
  // The easing only ever approaches its target, so the tail is cut to reach exact level.
  if (std::abs(_keyTiltX) < 1e-4f && target == 0) _keyTiltX = 0;
  // A phone held up at a comfortable angle, rolled sideways by the keys.
  float rest = std::sqrt(std::max(0.f, 1.f - _keyTiltX * _keyTiltX));
  // As 0.6 and 0.8 squared add up to 1, the vector keeps unit length: x = 0.5 gives rest = 0.866
  // and about (0.5, -0.52, -0.69).
  _acceleration = {_keyTiltX, -0.6f * rest, -0.8f * rest};
}

// Only queues the release, so the state changes at the next frameBegin. Resuming needs no action.
void Input::applicationPause(bool paused) {
  // Nothing held before the pause is still held after it.
  if (paused) injectReleaseAll();
}

}  // namespace eng
