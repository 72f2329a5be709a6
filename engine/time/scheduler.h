#pragma once
// Owns the running routines and resumes them at their points of the frame.
#include "engine/time/routine.h"

#include <memory>
#include <vector>

namespace eng {

class Object;
struct Time;

struct RoutineEntry {
  RoutineId id = 0;
  const Object* owner = nullptr;
  std::coroutine_handle<Routine::promise_type> top;
  std::coroutine_handle<> leaf;  // the coroutine suspended on the current wait
  WaitKind wait = WaitKind::None;
  double wakeAt = 0;             // seconds (scaled or real) or frame number
  uint64_t sinceFrame = 0;       // frame in which the wait began
  std::function<bool()> condition;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  RoutineScheduler* scheduler = nullptr;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : _time(time) {}
  ~RoutineScheduler();

  // Runs the routine at once up to its first wait; returns 0 when it already finished.
  RoutineId start(const Object* owner, Routine routine);
  void stop(RoutineId id);
  void stopAll(const Object* owner);
  void stopEverything();
  bool isRunning(RoutineId id) const;
  size_t count() const;

  // Frame points.
  void resumeFrame();       // after update: time, frame and condition waits
  void resumeFixedStep();   // after each physics step
  void resumeEndOfFrame();  // after rendering

  // Used by the awaiters.
  void suspendOn(RoutineEntry& e, std::coroutine_handle<> leaf, WaitKind kind, double amount,
                 std::function<bool()> cond);

 private:
  void resume(RoutineEntry& e);
  void finish(RoutineEntry& e);
  void halt(RoutineEntry& e);
  void compact();
  const Time& _time;
  std::vector<std::unique_ptr<RoutineEntry>> _entries;
  RoutineId _next = 0;
  int _depth = 0;
};

}  // namespace eng
