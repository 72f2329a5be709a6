/*
 * Runs started routines from three passes: frame, fixed step and end of frame. An entry keeps the
 * outermost coroutine, which is destroyed when the routine ends, and the leaf, the innermost one,
 * which is resumed. A wait stores its kind and wake value in the entry through suspendOn, and the
 * matching pass resumes the entry once the wait is met. Ended entries are marked done, and compact
 * erases them when no routine is running.
 */
#include "engine/time/scheduler.h"

#include "engine/base/log.h"
#include "engine/time/time.h"

#include <algorithm>

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  // A nested routine hands control back to the one awaiting it. After a stop request it returns to
  // resume instead, which then destroys the whole chain.
  if (p.continuation && !(p.entry && p.entry->stopRequested)) return p.continuation;
  if (p.entry) p.entry->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends there, with its callers; the frame loop goes on.
  try {
    // Rethrown only so the handlers below can tell the exception's type.
    throw;
  } catch (const std::exception& ex) {
    logError("timed routine stopped by an exception: {}", ex.what());
  } catch (...) {
    logError("timed routine stopped by an exception");
  }
  // The final suspend comes next and sees this flag, so the awaiting routines are not continued.
  if (entry) entry->stopRequested = true;
}

void Routine::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<promise_type> h) {
  if (!p->entry) return;  // never started by a scheduler: stays suspended until destroyed
  p->entry->scheduler->suspendOn(*p->entry, h, kind, amount, std::move(cond));
}

std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(
    std::coroutine_handle<promise_type> outer) noexcept {
  auto& ip = inner.promise();
  // Sharing the entry lets a wait at any nesting depth park the whole chain.
  ip.entry = outer.promise().entry;
  ip.continuation = outer;
  if (ip.entry) ip.entry->leaf = inner;
  return inner;
}

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

RoutineId RoutineScheduler::start(const Object* owner, Routine routine) {
  if (!routine.valid()) return 0;
  auto e = std::make_unique<RoutineEntry>();
  e->id = ++_next;
  e->owner = owner;
  e->scheduler = this;
  e->top = routine.release();
  e->top.promise().entry = e.get();
  e->leaf = e->top;
  // Stays good while the routine starts others: entries are held by pointer, and none is erased
  // while one runs.
  RoutineEntry& ref = *e;
  _entries.push_back(std::move(e));
  RoutineId id = ref.id;
  resume(ref);
  // A routine that ended before its first wait gives 0, just as an invalid one does.
  return ref.done ? 0 : id;
}

void RoutineScheduler::suspendOn(RoutineEntry& e, std::coroutine_handle<> leaf, WaitKind kind, double amount,
                                 std::function<bool()> cond) {
  e.leaf = leaf;
  e.wait = kind;
  // resumeFrame skips waits begun in the current frame, so even a condition that is already true
  // holds until a later one.
  e.sinceFrame = _time.frameCount;
  e.condition = std::move(cond);
  switch (kind) {
    case WaitKind::Seconds: e.wakeAt = _time.time + amount; break;
    case WaitKind::RealSeconds: e.wakeAt = _time.realtimeSinceStartup + amount; break;
    // Waits at least one frame: at frame 10, an amount of 0 wakes at 11 and an amount of 3 at 13.
    case WaitKind::Frames: e.wakeAt = double(_time.frameCount) + std::max(1.0, amount); break;
    default: e.wakeAt = 0; break;
  }
}

void RoutineScheduler::resume(RoutineEntry& e) {
  // The running check keeps a routine from being resumed from inside itself.
  if (e.done || e.running) return;
  ++_depth;
  e.running = true;
  e.wait = WaitKind::None;
  e.leaf.resume();
  e.running = false;
  --_depth;
  if (e.done || e.stopRequested) finish(e);
}

void RoutineScheduler::finish(RoutineEntry& e) {
  if (e.top) {
    auto h = e.top;
    e.top = {};
    h.destroy();  // destroys nested routines with it
  }
  e.done = true;
  e.condition = nullptr;
}

// A running routine cannot free its own frame: it ends when it next suspends.
void RoutineScheduler::halt(RoutineEntry& e) {
  if (e.done) return;
  if (e.running) e.stopRequested = true;
  else finish(e);
}

void RoutineScheduler::stop(RoutineId id) {
  for (auto& e : _entries)
    if (e->id == id) halt(*e);
  compact();
}

void RoutineScheduler::stopAll(const Object* owner) {
  for (auto& e : _entries)
    if (e->owner == owner) halt(*e);
  compact();
}

void RoutineScheduler::stopEverything() {
  for (auto& e : _entries) halt(*e);
  compact();
}

bool RoutineScheduler::isRunning(RoutineId id) const {
  for (auto& e : _entries)
    if (e->id == id) return !e->done && !e->stopRequested;
  return false;
}

size_t RoutineScheduler::count() const {
  size_t n = 0;
  // A running routine that was asked to stop still counts here, although isRunning already denies
  // it.
  for (auto& e : _entries) n += !e->done;
  return n;
}

void RoutineScheduler::resumeFrame() {
  // Routines started during the pass land beyond n and are not visited by it.
  size_t n = _entries.size();
  for (size_t i = 0; i < n && i < _entries.size(); ++i) {
    RoutineEntry& e = *_entries[i];
    if (e.done || e.running || e.sinceFrame >= _time.frameCount) continue;
    bool ready = false;
    switch (e.wait) {
      // The small margin absorbs rounding in the summed time.
      case WaitKind::Seconds: ready = _time.time + 1e-9 >= e.wakeAt; break;
      case WaitKind::RealSeconds: ready = _time.realtimeSinceStartup + 1e-9 >= e.wakeAt; break;
      case WaitKind::Frames: ready = double(_time.frameCount) >= e.wakeAt; break;
      case WaitKind::Until: ready = !e.condition || e.condition(); break;
      // Fixed step and end of frame waits are left to their own passes.
      default: break;
    }
    if (ready) resume(e);
  }
  compact();
}

void RoutineScheduler::resumeFixedStep() {
  size_t n = _entries.size();
  for (size_t i = 0; i < n && i < _entries.size(); ++i) {
    RoutineEntry& e = *_entries[i];
    // Has no frame check, so a routine can go on in several fixed steps of one frame.
    if (!e.done && !e.running && e.wait == WaitKind::FixedStep) resume(e);
  }
  compact();
}

void RoutineScheduler::resumeEndOfFrame() {
  size_t n = _entries.size();
  for (size_t i = 0; i < n && i < _entries.size(); ++i) {
    RoutineEntry& e = *_entries[i];
    if (!e.done && !e.running && e.wait == WaitKind::EndOfFrame) resume(e);
  }
  compact();
}

void RoutineScheduler::compact() {
  // Erasing now would free entries that resume and the passes further up the stack still use.
  if (_depth > 0) return;
  std::erase_if(_entries, [](const std::unique_ptr<RoutineEntry>& e) { return e->done; });
}

}  // namespace eng
