// The frame loop: order of the points of a frame, fixed steps, time scale, long frames, services.
#include "tests/engine/scene/probe.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;
Log* g_log = nullptr;

struct Recorder : eng::Component {
  void fixedUpdate() override { g_log->push_back("fixedUpdate"); }
  void update() override {
    g_log->push_back("update");
    if (!started) {
      started = true;
      startRoutine(waits());
    }
  }
  void lateUpdate() override { g_log->push_back("lateUpdate"); }
  eng::Routine waits() {
    for (;;) {
      co_await eng::NextFrame;
      g_log->push_back("routine");
      co_await eng::WaitEndOfFrame{};
      g_log->push_back("endOfFrame");
    }
  }
  bool started = false;
};

struct RecordingService : eng::Service {
  using eng::Service::Service;
  void frameBegin() override { g_log->push_back("input"); }
  void fixedStep(float) override { g_log->push_back("physics"); }
  void render() override { g_log->push_back("render"); }
  void frameEnd() override { g_log->push_back("frameEnd"); }
};

TEST(Frame, PointsOfAFrameRunInTheContractOrder) {
  test::Harness h;
  Log log;
  g_log = &log;
  h.engine().service<RecordingService>();
  h.engine().createObject("R")->addComponent<Recorder>();
  h.step(1, 0.02);  // the first update starts the routine
  log.clear();
  h.step(1, 0.02);
  EXPECT_EQ(log, (Log{"input", "fixedUpdate", "physics", "update", "routine", "lateUpdate", "render",
                      "endOfFrame", "frameEnd"}));
  g_log = nullptr;
}

TEST(Frame, FixedStepsFollowScaledTimeAndLongFramesAreClamped) {
  test::Harness h;
  eng::Engine& e = h.engine();
  auto* p = e.createObject("P")->addComponent<test::Probe>();
  h.step(1);
  int before = p->fixedUpdates;
  h.stepSeconds(1.0);  // 60 frames of 1/60 s
  EXPECT_NEAR(p->fixedUpdates - before, 50, 1);
  e.time().timeScale = 0;
  before = p->fixedUpdates;
  h.stepSeconds(1.0);
  EXPECT_EQ(p->fixedUpdates, before);
  EXPECT_GT(e.time().unscaledTime, 1.9);
  e.time().timeScale = 1;
  double t = e.time().time;
  h.step(1, 5.0);  // a five-second hitch counts as a third of a second
  EXPECT_NEAR(e.time().time - t, 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(e.time().unscaledDeltaTime, 1.0 / 3.0, 1e-6);
}

TEST(Frame, TimeSinceSceneLoadRestartsWithEachScene) {
  test::HarnessOptions o;
  o.fixtures = "scene";
  test::Harness h(o);
  eng::Engine& e = h.engine();
  h.stepSeconds(1.0);
  ASSERT_TRUE(e.loadSceneNow("Other"));
  h.stepSeconds(0.5);
  EXPECT_NEAR(e.time().timeSinceLevelLoad(), 0.5, 1e-3);
  EXPECT_NEAR(e.time().time, 1.5, 1e-3);
}

struct Counter : eng::Service {
  using eng::Service::Service;
  int frames = 0;
  void frameBegin() override { ++frames; }
};

TEST(Frame, EveryTestGetsAFreshEngine) {
  for (int round = 0; round < 2; ++round) {
    test::Harness h;
    EXPECT_EQ(eng::Engine::current(), &h.engine());
    EXPECT_EQ(h.engine().service<Counter>().frames, 0);
    h.step(3);
    EXPECT_EQ(h.engine().service<Counter>().frames, 3);
    EXPECT_TRUE(h.engine().activeScene().roots().empty());
  }
  EXPECT_EQ(eng::Engine::current(), nullptr);
}

// A service that replaces itself, and another that is made, in the middle of a walk over the
// services: the walk goes on safely, the replaced one is not called again, the new ones join the
// next frame.
struct Swapper : eng::Service {
  using eng::Service::Service;
  int* calls = nullptr;
  bool swap = false;
  void frameBegin() override {
    ++*calls;
    if (!swap) return;
    swap = false;
    auto next = std::make_unique<Swapper>(engine());
    next->calls = calls;
    engine().setService(std::move(next));  // frees nothing under our feet
    engine().service<Counter>();
    ++*calls;  // still alive here
  }
  void render() override { ++*calls; }
};

TEST(Frame, ServicesReplacedOrMadeMidWalkAreSafe) {
  test::Harness h;
  int calls = 0;
  auto& first = h.engine().service<Swapper>();
  first.calls = &calls;
  first.swap = true;
  h.step(1);
  // The first one's frameBegin (twice counted), then the new one's render only.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(h.engine().service<Counter>().frames, 0);
  h.step(1);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(h.engine().service<Counter>().frames, 1);
}

}  // namespace
