// The play input: one touch event a frame, normalised to the screen, widgets swallowing their
// touches, the mouse path, and the back key.
#include "core/ui/ui_manager.h"
#include "play/input_manager.h"
#include "tests/core/ui/screen_probe.h"
#include "tests/support/harness.h"

#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

using bowl::InputManager;
using P = eng::TouchPhase;

namespace {

// Keeps the arguments of one touch event in the order they are delivered, so that a test can check
// them after the frames have run.
struct Event {
  P phase;
  int id;
  float x, y, dx, dy;
};

// Shared setup for the input tests. The harness is declared first because the engine and input
// references are taken from it.
struct Play : ::testing::Test {
  test::Harness h{[] {
    test::HarnessOptions o;
    o.fixtures = "framework";
    return o;
  }()};
  eng::Engine& e = h.engine();
  eng::Input& in = e.service<eng::Input>();
  std::vector<Event> events;
  eng::GameObject* listener = nullptr;

  // The screen size has to be set before the scene loads, since the manager reads it at its start.
  // The subscription is tied to the listener object, and the closing step runs one frame before
  // any input is injected.
  void start(eng::vec2 screen) {
    e.service<eng::ui::UiSystem>().setScreenSize(screen);
    ASSERT_TRUE(e.loadSceneNow("Menu"));
    listener = e.createObject("Ball");
    InputManager::Instance().touchEvent.subscribe(*listener, [this](P p, int id, float x, float y, float dx, float dy) {
      events.push_back({p, id, x, y, dx, dy});
    });
    h.step();
  }
};

// The size is read once, when the manager starts, so each size gets a fresh engine.
struct PlayOnScreen : Play, ::testing::WithParamInterface<eng::vec2> {};

// x is divided by the width and y by the height. Deltas run from the previous event: the first
// move gives 0.3 - 0.1 = 0.2 across and 0.25 - 0.2 = 0.05 up.
TEST_P(PlayOnScreen, TouchPhasesAreNormalisedToTheScreen) {
  eng::vec2 screen = GetParam();
  start(screen);
  float w = screen.x, hgt = screen.y;
  in.injectTouchDown(3, {0.1f * w, 0.2f * hgt});  // finger 3 still reports as id 0
  h.step();
  in.injectTouchMove(3, {0.3f * w, 0.25f * hgt});
  h.step();
  in.injectTouchMove(3, {0.4f * w, 0.35f * hgt});
  h.step();
  in.injectTouchUp(3, {0.4f * w, 0.7f * hgt});
  h.step(2);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].phase, P::Began);
  EXPECT_EQ(events[0].id, 0);
  EXPECT_NEAR(events[0].x, 0.1, 1e-5);
  EXPECT_NEAR(events[0].y, 0.2, 1e-5);
  EXPECT_EQ(events[0].dx, 0);
  EXPECT_EQ(events[1].phase, P::Moved);
  EXPECT_NEAR(events[1].dx, 0.2, 1e-5);
  EXPECT_NEAR(events[1].dy, 0.05, 1e-5);
  EXPECT_EQ(events[3].phase, P::Ended);
  EXPECT_NEAR(events[3].dy, 0.35, 1e-5) << "measured from the last move";
}
INSTANTIATE_TEST_SUITE_P(Sizes, PlayOnScreen, ::testing::Values(eng::vec2(720, 1280), eng::vec2(1080, 1920)));

// The widget swallows the press and the first move, yet the finger's position is still followed.
// The delta therefore starts at y = 1180 + 20 = 1200, not at the press, and no Began is sent
// afterwards.
TEST_F(Play, AFingerThatLandsOnAWidgetAndSlidesOffStartsWithAMove) {
  start({720, 1280});
  eng::vec2 banner = {360, 1180};  // the menu's banner along the top edge
  in.injectTouchDown(0, banner);
  h.step();
  in.injectTouchMove(0, banner + eng::vec2(0, 20));
  h.step();
  EXPECT_TRUE(events.empty());
  in.injectTouchMove(0, {100, 500});
  h.step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].phase, P::Moved);
  EXPECT_NEAR(events[0].dy, (500 - 1200) / 1280.0, 1e-5);
}

// Press and release arrive within one frame but must come out as two events, in order. The release
// carries the full distance, 300 of 1280 pixels, as no move came between.
TEST_F(Play, AQuickFlickGivesBeganThenEndedWithTheWholeMovement) {
  start({720, 1280});
  in.injectTouchDown(0, {100, 100});
  in.injectTouchUp(0, {100, 400});
  h.step(3);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].phase, P::Began);
  EXPECT_EQ(events[1].phase, P::Ended);
  EXPECT_NEAR(events[1].dy, 300 / 1280.0, 1e-5);
}

TEST_F(Play, TheMouseDrivesBothButtonsAndHudClicksNeverReachTheBall) {
  start({720, 1280});
  in.injectMouseMove({100, 100});
  h.step();
  in.injectMouseButton(0, true);
  in.injectMouseButton(1, true);
  h.step();
  ASSERT_EQ(events.size(), 2u) << "two presses in one frame, button 0 first";
  EXPECT_EQ(events[0].phase, P::Began);
  EXPECT_EQ(events[1].phase, P::Began);
  in.injectMouseButton(1, false);
  in.injectMouseMove({100, 228});
  h.step(2);
  in.injectMouseButton(0, false);
  h.step(2);
  // Drops the events of the presses and releases above, so that the HUD click is judged on its
  // own.
  events.clear();
  // A click on the HUD's button sends nothing.
  in.injectMouseMove({360, 640});
  // The pointer gets a frame to arrive over the button before the press.
  h.step();
  in.injectMouseButton(0, true);
  h.step();
  in.injectMouseButton(0, false);
  h.step(2);
  EXPECT_TRUE(events.empty());
  // With a touch on the screen the mouse is not looked at.
  in.injectTouchDown(0, {50, 50});
  in.injectMouseMove({100, 100});
  in.injectMouseButton(0, true);
  h.step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events[0].x, 50 / 720.0, 1e-5);
}

// Does not use start(), so nothing subscribes to touchEvent; the manager is brought up by the
// explicit init() instead.
TEST_F(Play, TheBackKeyReachesTheScreensWithNoTouchListener) {
  e.service<eng::ui::UiSystem>().setScreenSize({720, 1280});
  ASSERT_TRUE(e.loadSceneNow("Menu"));
  InputManager::init();
  h.step();
  auto* menu = dynamic_cast<test::ScreenProbe*>(bowl::UIManager::Instance().find("MainMenuUI"));
  // The cast gives null if the screen is absent or of another type, and the test must stop before
  // using it.
  ASSERT_NE(menu, nullptr);
  in.injectBackKey();
  h.step(2);
  // Exactly one after two frames: a single key press must not be reported again in the next frame.
  EXPECT_EQ(menu->backs, 1);
}

}  // namespace
