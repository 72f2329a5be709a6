/*
 * Defines the coroutine type and the values it can wait on. An await_transform overload turns a
 * wait into an awaiter that parks the coroutine with its scheduler, or a nested Routine into one
 * that jumps straight into it. A Routine is the move-only owner of its coroutine frame until the
 * scheduler takes the handle. The promise's entry pointer ties a frame to the scheduler's record
 * of it, and a nested frame gets that pointer when it is awaited.
 */
#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   eng::Routine Pinsetter::sweep() {
//     lowerBar();
//     co_await eng::WaitSeconds{0.5f};   // scaled game time
//     co_await respot();                 // a nested routine runs to its end
//   }
//   startRoutine(sweep());
//
// A started routine runs at once up to its first wait. Waits: WaitSeconds (scaled),
// WaitRealSeconds (unscaled), NextFrame, WaitFrames, WaitEndOfFrame, WaitFixedStep,
// WaitUntil / WaitWhile (checked once a frame).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

using RoutineId = uint64_t;
class RoutineScheduler;
struct RoutineEntry;

enum class WaitKind { None, Seconds, RealSeconds, Frames, EndOfFrame, FixedStep, Until };

struct WaitSeconds { float seconds; };
struct WaitRealSeconds { float seconds; };
struct WaitFrames { int frames; };
struct NextFrameT {};
inline constexpr NextFrameT NextFrame{};
struct WaitEndOfFrame {};
struct WaitFixedStep {};
struct WaitUntil { std::function<bool()> condition; };
struct WaitWhile { std::function<bool()> condition; };

class Routine {
 public:
  struct promise_type {
    // Null until the routine is started, or awaited by a routine that has an entry itself.
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // Calling the coroutine runs none of its body, which leaves time to set entry before the first
    // wait needs it.
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    // Suspending at the end keeps the frame alive, so done() can still be read and the handle's
    // owner destroys it.
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct WaitAwaiter {
      promise_type* p;
      WaitKind kind;
      // Seconds or a number of frames, depending on kind; 0 where the kind needs no amount.
      double amount;
      std::function<bool()> cond;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h);
      void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(WaitSeconds w) { return {this, WaitKind::Seconds, w.seconds, {}}; }
    WaitAwaiter await_transform(WaitRealSeconds w) { return {this, WaitKind::RealSeconds, w.seconds, {}}; }
    WaitAwaiter await_transform(WaitFrames w) { return {this, WaitKind::Frames, double(w.frames), {}}; }
    WaitAwaiter await_transform(NextFrameT) { return {this, WaitKind::Frames, 1.0, {}}; }
    WaitAwaiter await_transform(WaitEndOfFrame) { return {this, WaitKind::EndOfFrame, 0, {}}; }
    WaitAwaiter await_transform(WaitFixedStep) { return {this, WaitKind::FixedStep, 0, {}}; }
    WaitAwaiter await_transform(WaitUntil w) { return {this, WaitKind::Until, 0, std::move(w.condition)}; }
    WaitAwaiter await_transform(WaitWhile w) {
      auto c = std::move(w.condition);
      // Inverting the condition lets the scheduler treat both condition waits as one kind.
      return {this, WaitKind::Until, 0, [c] { return !c(); }};
    }

    struct NestedAwaiter {
      std::coroutine_handle<promise_type> inner;
      // An empty or finished routine is not entered, and the outer one goes on without suspending.
      bool await_ready() const noexcept { return !inner || inner.done(); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> outer) noexcept;
      void await_resume() const noexcept {}
    };
    // The awaiter only borrows the handle, so a named routine must outlive the wait. A temporary
    // lives in the outer frame until the co_await ends, so destroying the outer frame destroys it
    // too.
    NestedAwaiter await_transform(Routine& r) { return {r._h}; }
    NestedAwaiter await_transform(Routine&& r) { return {r._h}; }
  };

  Routine() = default;
  // Emptying the source leaves one owner, so the frame is destroyed once.
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~Routine() { destroy(); }
  bool valid() const { return bool(_h); }
  bool done() const { return !_h || _h.done(); }

 private:
  friend class RoutineScheduler;
  explicit Routine(std::coroutine_handle<promise_type> h) : _h(h) {}
  std::coroutine_handle<promise_type> release() { return std::exchange(_h, {}); }
  void destroy() {
    if (_h) _h.destroy();
    _h = {};
  }
  std::coroutine_handle<promise_type> _h;
};

}  // namespace eng
