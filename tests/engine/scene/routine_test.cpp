// Timed routines: every wait kind, time scale 0, nesting, stopping, and owners that go away.
#include "tests/engine/scene/probe.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// Empty on purpose: a routine is started through a component, and this one adds no behaviour of
// its own to the scene.
struct Owner : eng::Component {};

// Members initialise in declaration order, so h has to come first: e refers to the engine inside
// it, and owner is created through e.
struct Routines : ::testing::Test {
  test::Harness h;
  eng::Engine& e = h.engine();
  Owner* owner = e.createObject("Owner")->addComponent<Owner>();
  Log log;
};

eng::Routine scaledAndReal(Log& log) {
  log.push_back("begin");
  co_await eng::WaitSeconds{1.0f};
  log.push_back("scaled");
}
eng::Routine realOnly(Log& log) {
  co_await eng::WaitRealSeconds{1.0f};
  log.push_back("real");
}

// Both routines wait one second, so 2 s at time scale 0 ends the real wait and leaves the scaled
// one with its whole second to go. Back at scale 1, 0.9 s is too short and 0.9 + 0.2 = 1.1 s is
// enough.
TEST_F(Routines, RunAtOnceToTheFirstWaitAndTimeScaleZeroStopsOnlyScaledWaits) {
  owner->startRoutine(scaledAndReal(log));
  EXPECT_EQ(log, (Log{"begin"}));
  owner->startRoutine(realOnly(log));
  e.time().timeScale = 0;
  h.stepSeconds(2);
  EXPECT_EQ(log, (Log{"begin", "real"}));
  e.time().timeScale = 1;
  h.stepSeconds(0.9);
  EXPECT_EQ(log.size(), 2u);
  h.stepSeconds(0.2);
  EXPECT_EQ(log, (Log{"begin", "real", "scaled"}));
}

// Each wait starts counting in the frame where the one before it ended. Started in frame 1, it
// logs at 2, then 2 + 3 = 5. The predicate is then called once a frame in 6, 7, 8 and 9, and its
// fourth call returns true. Capturing n by reference works because n lives in the coroutine's own
// frame across the waits.
eng::Routine frames(Log& log, eng::Engine& e) {
  co_await eng::NextFrame;
  log.push_back("next@" + std::to_string(e.time().frameCount));
  co_await eng::WaitFrames{3};
  log.push_back("three@" + std::to_string(e.time().frameCount));
  int n = 0;
  co_await eng::WaitUntil{[&n] { return ++n == 4; }};
  log.push_back("until@" + std::to_string(e.time().frameCount));
  co_await eng::WaitFixedStep{};
  log.push_back(e.time().inFixedStep ? "fixed" : "not fixed");
  co_await eng::WaitEndOfFrame{};
  log.push_back("end");
}

TEST_F(Routines, FrameWaitsCountFrames) {
  h.step();  // frame 1
  owner->startRoutine(frames(log, e));
  h.step(20);
  EXPECT_EQ(log, (Log{"next@2", "three@5", "until@9", "fixed", "end"}));
  EXPECT_EQ(e.routines().count(), 0u);
}

eng::Routine inner(Log& log, const char* name) {
  log.push_back(std::string(name) + " in");
  co_await eng::WaitSeconds{0.5f};
  log.push_back(std::string(name) + " out");
}
eng::Routine outer(Log& log) {
  co_await inner(log, "a");
  co_await inner(log, "b");
  log.push_back("outer done");
}

TEST_F(Routines, NestedRoutinesRunToTheirEndInOrder) {
  owner->startRoutine(outer(log));
  // The two inner waits run one after the other, 0.5 + 0.5 = 1.0 s, and the other 0.2 s leaves
  // room for whole frames.
  h.stepSeconds(1.2);
  EXPECT_EQ(log, (Log{"a in", "a out", "b in", "b out", "outer done"}));
}

eng::Routine forever(Log& log, const char* tag) {
  for (;;) {
    co_await eng::NextFrame;
    log.push_back(tag);
  }
}

TEST_F(Routines, StopOneStopAllAndOwnersThatHideOrDie) {
  auto a = owner->startRoutine(forever(log, "a"));
  owner->startRoutine(forever(log, "b"));
  h.step();
  owner->stopRoutine(a);
  h.step();
  // The first step logs "a" and "b", the second just "b", because a was stopped by its id in
  // between.
  EXPECT_EQ(log, (Log{"a", "b", "b"}));
  owner->stopAllRoutines();
  h.step();
  EXPECT_EQ(log.size(), 3u);

  owner->startRoutine(forever(log, "c"));
  owner->startRoutine(outer(log));  // suspended inside a nested routine when stopped
  owner->gameObject().setActive(false);
  h.step(40);
  EXPECT_EQ(e.routines().count(), 0u);
  // An id of 0 means that nothing was started.
  EXPECT_EQ(owner->startRoutine(forever(log, "d")), 0u);
  EXPECT_TRUE(h.log().contains("routine not started: object 'Owner' is inactive"));

  owner->gameObject().setActive(true);
  owner->startRoutine(outer(log));
  // outer is again suspended inside inner here, so destroying the owner has to end the nested
  // routine along with the one that awaits it.
  e.destroy(&owner->gameObject());
  h.step(40);
  EXPECT_EQ(e.routines().count(), 0u);
}

// The body runs inside startRoutine up to its first wait, so the stop arrives before startRoutine
// has returned. It takes effect at the co_await, which does not resume.
eng::Routine selfStopping(Owner* o, Log& log) {
  log.push_back("stop myself");
  o->stopAllRoutines();
  log.push_back("still runs to the next wait");
  co_await eng::NextFrame;
  log.push_back("never");
}

TEST_F(Routines, ARoutineMayStopItselfAndItsOwner) {
  owner->startRoutine(selfStopping(owner, log));
  h.step(3);
  EXPECT_EQ(log, (Log{"stop myself", "still runs to the next wait"}));
  EXPECT_EQ(e.routines().count(), 0u);
}

}  // namespace
