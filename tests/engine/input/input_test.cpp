// What the input service reports frame by frame for injected touches, mouse, keys and tilt.
#include "engine/input/input.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::Input;
using eng::Key;
using eng::TouchPhase;
using eng::vec2;
using eng::vec3;

namespace {

// Injected events wait in the service until a frame is stepped, so the tests inject first, step,
// and then read the state of that one frame.
struct InputTest : ::testing::Test {
  test::Harness h;
  // The reference is taken from the harness's engine, so h has to be declared before it: members
  // are initialised in the order they are declared.
  Input& in = h.engine().service<Input>();

  // One frame, then a compact picture of the touches: "id:phase@x,y+dx,dy ...".
  std::string frameTouches() {
    h.step();
    std::string s;
    for (auto& t : in.touches()) {
      // The phase's integer value is the index here, so the names must stay in the order of the
      // TouchPhase values.
      static const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
      if (!s.empty()) s += ' ';
      // Coordinates are cut to whole numbers, so the tests using this picture inject whole pixels.
      s += std::to_string(t.fingerId) + ':' + names[int(t.phase)] + '@' + std::to_string(int(t.position.x)) + ',' +
           std::to_string(int(t.position.y)) + '+' + std::to_string(int(t.deltaPosition.x)) + ',' +
           std::to_string(int(t.deltaPosition.y));
    }
    return s;
  }
  // One frame, then mouse button b as "down", "held", "up", "down+up" or "".
  std::string frameButton(int b) {
    h.step();
    // Down is asked first, then up, then held, so a press or release wins over the plain state in
    // the frame it happens.
    std::string s = in.mouseButtonDown(b) ? "down" : in.mouseButtonUp(b) ? "up" : in.mouseButton(b) ? "held" : "";
    return s;
  }
};

TEST_F(InputTest, TouchGoesThroughItsPhasesOnePerFrame) {
  in.injectTouchDown(0, {100, 200});
  EXPECT_EQ(frameTouches(), "0:began@100,200+0,0");
  EXPECT_EQ(frameTouches(), "0:stationary@100,200+0,0");
  in.injectTouchMove(0, {110, 190});
  in.injectTouchMove(0, {130, 180});
  // The delta runs from the position of the last frame, (100,200), to the newest one, (130,180).
  // The stop at (110,190) leaves no trace.
  EXPECT_EQ(frameTouches(), "0:moved@130,180+30,-20") << "moves between two frames add up";
  in.injectTouchMove(0, {135, 180});
  in.injectTouchUp(0, {140, 185});
  EXPECT_EQ(frameTouches(), "0:ended@140,185+10,5") << "a move and the lift in one frame end with the whole movement";
  // An ended touch is listed for exactly one frame, which is the only chance to react to the lift.
  EXPECT_EQ(frameTouches(), "");
  EXPECT_EQ(in.touchCount(), 0);
}

// The landing gets a frame of its own at the place where the finger came down, and the moves wait
// for the next one. The end then carries 312 - 300 = 12 and 700 - 100 = 600, so a fast swipe keeps
// its length.
TEST_F(InputTest, QuickFlickBetweenTwoFramesBeginsThenEndsWithTheWholeMovement) {
  in.injectTouchDown(0, {300, 100});
  in.injectTouchMove(0, {305, 300});
  in.injectTouchMove(0, {310, 600});
  in.injectTouchUp(0, {312, 700});
  EXPECT_EQ(frameTouches(), "0:began@300,100+0,0");
  EXPECT_EQ(frameTouches(), "0:ended@312,700+12,600");
  EXPECT_EQ(frameTouches(), "");
}

// Began and ended never share a frame, so four events of one finger need four frames. The second
// press has to wait until the first touch has been reported as ended, or the two taps would melt
// into one.
TEST_F(InputTest, TapAndSecondTapOfTheSameFingerInOneGapAreBothSeen) {
  in.injectTouchDown(0, {10, 10});
  in.injectTouchUp(0, {10, 10});
  in.injectTouchDown(0, {50, 50});
  in.injectTouchUp(0, {50, 50});
  EXPECT_EQ(frameTouches(), "0:began@10,10+0,0");
  EXPECT_EQ(frameTouches(), "0:ended@10,10+0,0");
  EXPECT_EQ(frameTouches(), "0:began@50,50+0,0");
  EXPECT_EQ(frameTouches(), "0:ended@50,50+0,0");
  EXPECT_EQ(frameTouches(), "");
}

TEST_F(InputTest, FingersKeepTheOrderTheyLandedInAndEachHasItsOwnPhase) {
  in.injectTouchDown(3, {1, 1});
  EXPECT_EQ(frameTouches(), "3:began@1,1+0,0");
  in.injectTouchDown(1, {2, 2});
  in.injectTouchMove(3, {5, 1});
  // The order is that of landing, not of finger numbers: finger 3 stays ahead of finger 1. Events
  // of different fingers do not wait for each other, so a move and a landing share this frame.
  EXPECT_EQ(frameTouches(), "3:moved@5,1+4,0 1:began@2,2+0,0");
  in.injectTouchCancel(3);
  // A cancel brings no position, so the touch keeps its last one and has no movement.
  EXPECT_EQ(frameTouches(), "3:cancelled@5,1+0,0 1:stationary@2,2+0,0");
  EXPECT_EQ(frameTouches(), "1:stationary@2,2+0,0") << "the second finger is now the first touch";
  ASSERT_NE(in.findTouch(1), nullptr);
  EXPECT_EQ(in.findTouch(3), nullptr);
}

TEST_F(InputTest, StrayTouchEventsChangeNothing) {
  in.injectTouchMove(4, {1, 1});
  in.injectTouchUp(5, {1, 1});
  in.injectTouchCancel(6);
  EXPECT_EQ(frameTouches(), "");
  in.injectTouchDown(0, {1, 1});
  in.injectTouchDown(0, {9, 9});  // a repeated press of a finger already down
  EXPECT_EQ(frameTouches(), "0:began@1,1+0,0");
  EXPECT_EQ(frameTouches(), "0:stationary@1,1+0,0");
  // Events that match no touch are used up, not left in the queue.
  EXPECT_EQ(in.pendingEvents(), 0u);
}

TEST_F(InputTest, MouseButtonsGoDownHeldAndUpAndAClickBetweenFramesIsSeenOnce) {
  in.injectMouseButton(0, true);
  EXPECT_EQ(frameButton(0), "down");
  EXPECT_EQ(frameButton(0), "held");
  in.injectMouseButton(0, false);
  EXPECT_EQ(frameButton(0), "up");
  EXPECT_EQ(frameButton(0), "");

  in.injectMouseButton(0, true);
  in.injectMouseButton(0, false);
  std::vector<std::string> seen;
  // The third round is there to show that the click does not come back after its down and up
  // frames.
  for (int i = 0; i < 3; ++i) seen.push_back(frameButton(0));
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", ""}));
}

// Only a second change of the same button has to wait for a later frame. Different buttons can
// change together, as a two-button press needs.
TEST_F(InputTest, BothButtonsPressedTogetherGoDownInTheSameFrame) {
  in.injectMouseButton(0, true);
  in.injectMouseButton(1, true);
  h.step();
  EXPECT_TRUE(in.mouseButtonDown(0));
  EXPECT_TRUE(in.mouseButtonDown(1));
  EXPECT_FALSE(in.mouseButtonDown(2));
  EXPECT_FALSE(in.mouseButton(7)) << "unknown buttons read as up";
  // A press of an unknown button is dropped, so it does not show up as down either.
  in.injectMouseButton(9, true);
  h.step();
  EXPECT_FALSE(in.mouseButtonDown(9));
}

// The release must wait a frame behind the press, and the move made between them waits with it. If
// the move were applied at once, the press would be reported at (200,400) and hit whatever is
// there, not what was under the pointer at (10,20).
TEST_F(InputTest, MousePositionStaysWithItsPressAndRelease) {
  in.injectMouseMove({10, 20});
  in.injectMouseButton(0, true);
  in.injectMouseMove({200, 400});
  in.injectMouseButton(0, false);
  h.step();
  EXPECT_TRUE(in.mouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), vec2(10, 20));
  h.step();
  EXPECT_TRUE(in.mouseButtonUp(0));
  EXPECT_EQ(in.mousePosition(), vec2(200, 400));
  EXPECT_TRUE(in.mousePresent());
}

TEST_F(InputTest, PrimaryPointerIsTheFirstTouchElseTheLeftButton) {
  in.injectMouseMove({5, 5});
  in.injectMouseButton(0, true);
  h.step();
  EXPECT_TRUE(in.primaryDown());
  EXPECT_EQ(in.primaryPosition(), vec2(5, 5));
  // The mouse button is still held from here on. The touch takes over as the primary pointer while
  // it is listed, including the frame in which it ends.
  in.injectTouchDown(2, {50, 60});
  h.step();
  EXPECT_TRUE(in.primaryDown()) << "the touch that just landed";
  EXPECT_EQ(in.primaryPosition(), vec2(50, 60));
  in.injectTouchUp(2, {50, 60});
  h.step();
  // The ending touch still decides this frame, so the pointer is up and not held although the
  // mouse button is down.
  EXPECT_TRUE(in.primaryUp());
  EXPECT_FALSE(in.primaryHeld());
  h.step();
  EXPECT_TRUE(in.primaryHeld()) << "back to the mouse, still held";
  // Falling back to the mouse must not look like a new press, or a lifted finger would trigger a
  // click.
  EXPECT_FALSE(in.primaryDown());
}

TEST_F(InputTest, KeysAndTheBackKey) {
  in.injectKey(Key::Space, true);
  h.step();
  EXPECT_TRUE(in.keyDown(Key::Space));
  EXPECT_TRUE(in.anyKeyDown());
  in.injectKey(Key::Space, true);  // a repeat of a held key is no new press
  h.step();
  EXPECT_FALSE(in.keyDown(Key::Space));
  EXPECT_TRUE(in.key(Key::Space));
  EXPECT_FALSE(in.anyKeyDown());

  for (Key back : {Key::Escape, Key::Back}) {
    SCOPED_TRACE(std::string(eng::keyName(back)));
    // A tap is a press and a release in one call. They are spread over two frames like any quick
    // click, which is why the up is expected one step after the down.
    in.injectKeyTap(back);
    h.step();
    EXPECT_TRUE(in.backKeyDown());
    h.step();
    EXPECT_FALSE(in.backKeyDown());
    EXPECT_TRUE(in.keyUp(back));
    h.step();
    EXPECT_FALSE(in.keyUp(back));
  }
  in.injectBackKey();
  h.step();
  EXPECT_TRUE(in.backKeyDown());
}

TEST_F(InputTest, AccelerometerReadingIsReportedFromTheNextFrame) {
  EXPECT_EQ(in.acceleration(), vec3(0, 0, -1)) << "face up until a reading comes";
  EXPECT_FALSE(in.accelerometerPresent());
  in.injectAcceleration({0.25f, -0.5f, -0.8f});
  // The reading injected above is not visible yet: it is taken over when the frame starts, so
  // every reader within one frame sees the same value.
  EXPECT_EQ(in.acceleration().x, 0.f);
  h.step();
  EXPECT_EQ(in.acceleration(), vec3(0.25f, -0.5f, -0.8f));
  EXPECT_TRUE(in.accelerometerPresent());
}

TEST_F(InputTest, KeyTiltStandInRampsTowardsTheHeldSideAndLevelsOnRelease) {
  in.setKeyTilt(true);
  struct Case {
    std::vector<Key> held;
    float sign;
  };
  // The cases run one after another on the same service, so each must end level before the next
  // begins. The last one holds both sides at once, and they cancel out to 0.
  for (const Case& c : {Case{{Key::Right}, 1}, Case{{Key::D}, 1}, Case{{Key::Left}, -1}, Case{{Key::A}, -1},
                        Case{{Key::Left, Key::Right}, 0}}) {
    SCOPED_TRACE(std::string(eng::keyName(c.held[0])) + (c.held.size() > 1 ? "+" : ""));
    for (Key k : c.held) in.injectKey(k, true);
    h.step();
    float first = in.acceleration().x;
    // The middle sample is taken 0.05 s later, while the tilt is still on its way, so it can be
    // compared with both the first frame and the settled value.
    h.stepSeconds(0.05);
    float early = in.acceleration().x;
    h.stepSeconds(1.0);
    float settled = in.acceleration().x;
    if (c.sign == 0) {
      EXPECT_EQ(settled, 0.f);
    } else {
      EXPECT_LT(std::abs(first), std::abs(early)) << "smoothed, not a jump";
      EXPECT_GT(early * c.sign, 0.1f) << "past a steering dead zone within a few frames";
      EXPECT_NEAR(settled, c.sign * Input::kKeyTilt, 1e-3);
    }
    for (Key k : c.held) in.injectKey(k, false);
    // Letting go also ramps back, so a second is given for the tilt to die away before it is
    // compared with 0.
    h.stepSeconds(1.0);
    EXPECT_NEAR(in.acceleration().x, 0.f, 1e-3);
  }
  // It owns the reading while on; a sensor reading shows once it is off.
  in.injectAcceleration({0.3f, 0, -1});
  h.step();
  // No key is held, so the key tilt reads 0 and hides the injected 0.3.
  EXPECT_EQ(in.acceleration().x, 0.f);
  in.setKeyTilt(false);
  h.step();
  EXPECT_EQ(in.acceleration().x, 0.3f);
}

TEST_F(InputTest, PauseLetsGoOfEverythingHeld) {
  in.injectTouchDown(0, {1, 1});
  in.injectMouseButton(1, true);
  in.injectKey(Key::Right, true);
  h.step();
  // The second frame takes the touch, button and key past their press frame, so the pause meets
  // them as held.
  h.step();
  h.engine().applicationPause(true);
  h.step();
  ASSERT_EQ(in.touchCount(), 1);
  // The touch is cancelled and not ended, so a game that acts on a lifted finger does not take the
  // pause for a tap.
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Cancelled);
  EXPECT_TRUE(in.mouseButtonUp(1));
  EXPECT_TRUE(in.keyUp(Key::Right));
  h.step();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_FALSE(in.mouseButton(1));
  EXPECT_FALSE(in.key(Key::Right));
}

// The release goes through the same queue as the press. If it acted at once, the touch would
// vanish without ever having been reported.
TEST_F(InputTest, ReleaseAllWaitsBehindAPressOfTheSameFrame) {
  in.injectTouchDown(0, {1, 1});
  in.injectReleaseAll();
  EXPECT_EQ(frameTouches(), "0:began@1,1+0,0");
  EXPECT_EQ(frameTouches(), "0:cancelled@1,1+0,0");
  EXPECT_EQ(frameTouches(), "");
}

}  // namespace
