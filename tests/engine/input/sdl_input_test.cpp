// SDL events into the input service: one press per press, positions from the bottom-left, keys,
// the back key, tilt, and pausing when the window loses focus or is minimised.
#include "engine/backend/sdl_input.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using eng::Input;
using eng::Key;
using eng::vec2;
using eng::vec3;

namespace {

// Pause and focus calls go into one list, so a test can check their order against each other as
// well as their number.
struct PauseLog : eng::Component {
  std::vector<std::string> seen;
  void onApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void onApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};

struct SdlInputTest : ::testing::Test {
  test::Harness h;
  Input& in = h.engine().service<Input>();
  SDL_Window* window = nullptr;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The size matters to the tests: finger positions are fractions of 720 by 1280, and y is
    // flipped against the height of 1280.
    window = SDL_CreateWindow("input", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
  }
  void TearDown() override {
    // The input side is shut down while the window and the video subsystem still exist. The
    // harness is a member, so its engine outlives all of these steps.
    eng::sdlInputShutdown();
    // GoogleTest runs TearDown even when SetUp failed an assertion, so there may be no window
    // here.
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Uint32 id() const { return SDL_GetWindowID(window); }
  // The event goes straight to the handler and not through SDL's queue. SDL therefore adds no
  // synthetic events of its own, and a test that wants them sends them itself.
  bool send(SDL_Event e) { return eng::sdlInputEvent(h.engine(), e); }
  // x and y are fractions of the window, from 0 to 1, measured from the top-left as SDL does.
  void finger(Uint32 type, SDL_TouchID device, SDL_FingerID f, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = f;
    e.tfinger.x = x, e.tfinger.y = y;
    e.tfinger.windowID = id();
    send(e);
  }
  // Positions are in pixels from the top-left. The argument which tells a real mouse from
  // SDL_TOUCH_MOUSEID, the mark of presses made from a touch.
  void button(Uint32 type, Uint32 which, Uint8 b, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = b;
    e.button.x = x, e.button.y = y;
    e.button.windowID = id();
    send(e);
  }
  void key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    send(e);
  }
  void window_(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = id();
    send(e);
  }
};

TEST_F(SdlInputTest, EachPressReachesTheGameOnceWhateverSdlSynthesises) {
  // A finger, with the mouse press SDL makes of it.
  finger(SDL_FINGERDOWN, 7, 1234567, 0.25f, 0.75f);
  button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 180, 960);
  h.step();
  ASSERT_EQ(in.touchCount(), 1);
  // 0.25 * 720 = 180 across, and (1 - 0.75) * 1280 = 320 up from the bottom.
  EXPECT_EQ(in.touch(0).position, vec2(180, 320)) << "pixels from the bottom-left";
  EXPECT_FALSE(in.mouseButtonDown(0)) << "the synthetic mouse press is dropped";
  finger(SDL_FINGERUP, 7, 1234567, 0.25f, 0.75f);
  button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 180, 960);
  h.step();
  // The first step reports the touch as ended and the second drops it from the list. Without the
  // second, the touch count checked below would have to allow for the old finger.
  h.step();

  // The mouse, with the touch SDL makes of it.
  button(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 100, 200);
  // The same spot as the click, as a fraction of the window. SDL_MOUSE_TOUCHID marks it as made
  // from the mouse.
  finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 100.f / 720, 200.f / 1280);
  h.step();
  EXPECT_TRUE(in.mouseButtonDown(0));
  // SDL's y of 200 from the top is 1280 - 200 = 1080 from the bottom.
  EXPECT_EQ(in.mousePosition(), vec2(100, 1080));
  EXPECT_EQ(in.touchCount(), 0) << "the synthetic touch is dropped";
  button(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 100, 200);
  h.step();
  // SDL numbers the right button 3, so the number has to be translated and not passed on.
  EXPECT_TRUE(in.mouseButtonDown(1)) << "right is button 1";
}

// SDL's finger ids can be any large number, while the game gets the lowest free one. A finger
// keeps its number for as long as it is down, even when a lower one becomes free.
TEST_F(SdlInputTest, SdlFingersBecomeSmallNumbersReusedOnceLifted) {
  finger(SDL_FINGERDOWN, 3, 900001, 0.1f, 0.1f);
  finger(SDL_FINGERDOWN, 3, 900002, 0.2f, 0.2f);
  h.step();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.touch(0).fingerId, 0);
  EXPECT_EQ(in.touch(1).fingerId, 1);
  finger(SDL_FINGERUP, 3, 900001, 0.1f, 0.1f);
  finger(SDL_FINGERMOTION, 3, 900002, 0.3f, 0.2f);
  h.step();
  finger(SDL_FINGERDOWN, 3, 900003, 0.5f, 0.5f);
  h.step();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.touch(0).fingerId, 1);
  // The new finger takes number 0 but stands second in the list, because the list follows the
  // order of landing.
  EXPECT_EQ(in.touch(1).fingerId, 0) << "the lifted finger's number is free again";
  finger(SDL_FINGERMOTION, 3, 424242, 0.5f, 0.5f);  // a finger never seen down
  h.step();
  // Motion alone does not start a touch or use up a number.
  EXPECT_EQ(in.touchCount(), 2);
}

TEST_F(SdlInputTest, KeysTheBackKeyAndNoRepeats) {
  struct Case {
    SDL_Keycode sdl;
    Key key;
    bool back;
  };
  for (const Case& c : {Case{SDLK_ESCAPE, Key::Escape, true}, Case{SDLK_AC_BACK, Key::Back, true},
                        Case{SDLK_a, Key::A, false}, Case{SDLK_RIGHT, Key::Right, false},
                        Case{SDLK_SPACE, Key::Space, false}}) {
    SCOPED_TRACE(std::string(eng::keyName(c.key)));
    key(SDL_KEYDOWN, c.sdl);
    h.step();
    EXPECT_TRUE(in.keyDown(c.key));
    // Only Escape and the system's back key count as back; the other three cases guard against a
    // key being mapped there by mistake.
    EXPECT_EQ(in.backKeyDown(), c.back);
    key(SDL_KEYDOWN, c.sdl, true);
    h.step();
    EXPECT_FALSE(in.keyDown(c.key)) << "an auto-repeat is not a new press";
    EXPECT_TRUE(in.key(c.key));
    key(SDL_KEYUP, c.sdl);
    h.step();
    EXPECT_TRUE(in.keyUp(c.key));
  }
}

TEST_F(SdlInputTest, WithoutAnAccelerometerTheArrowKeysTilt) {
  key(SDL_KEYDOWN, SDLK_LEFT);
  // Key tilt is on as soon as the first event has gone through, before any frame is stepped.
  EXPECT_TRUE(in.keyTilt()) << "this machine has no accelerometer";
  EXPECT_TRUE(h.log().contains("no accelerometer"));
  h.stepSeconds(0.5);
  EXPECT_LT(in.acceleration().x, -0.1f);
  // A sensor the backend did not open changes nothing.
  SDL_Event e{};
  e.type = SDL_SENSORUPDATE;
  // SDL gives out no negative sensor ids, so this one can match no open sensor, and the handler
  // reports the event as not used.
  e.sensor.which = -1;
  EXPECT_FALSE(send(e));
}

TEST(SdlAccelerometer, ReadingsBecomeGravityInG) {
  // A sensor at rest measures the push against gravity in m/s². The conversion divides by standard
  // gravity and turns the sign, so (0, g, 0) becomes (0, -1, 0).
  const float upright[3] = {0, SDL_STANDARD_GRAVITY, 0};
  EXPECT_EQ(eng::sdlAccelerometerToGravity(upright), vec3(0, -1, 0));
  const float faceUp[3] = {0, 0, SDL_STANDARD_GRAVITY};
  EXPECT_EQ(eng::sdlAccelerometerToGravity(faceUp), vec3(0, 0, -1));
  // Right edge down: the push against gravity leans left, gravity right.
  const float rightDown[3] = {-SDL_STANDARD_GRAVITY / 2, SDL_STANDARD_GRAVITY / 2, 0};
  // Worked through: -(-g / 2) / g = 0.5, a tilt to the right.
  EXPECT_GT(eng::sdlAccelerometerToGravity(rightDown).x, 0.f);
}

TEST_F(SdlInputTest, FocusLossAndMinimisingPauseOnceAndResumeWhenBothAreOver) {
  auto* log = h.engine().createObject("Watcher")->addComponent<PauseLog>();
  key(SDL_KEYDOWN, SDLK_d);
  h.step();
  // Losing the focus already pauses. Minimising on top of it is a second reason for the same pause
  // and must not call the game again.
  window_(SDL_WINDOWEVENT_FOCUS_LOST);
  window_(SDL_WINDOWEVENT_MINIMIZED);
  h.step();
  EXPECT_FALSE(in.key(Key::D)) << "nothing stays held while the player is away";
  window_(SDL_WINDOWEVENT_RESTORED);
  // The log is read without stepping a frame: the callbacks run inside the event call itself.
  EXPECT_EQ(log->seen, (std::vector<std::string>{"blur", "pause"})) << "still without focus";
  window_(SDL_WINDOWEVENT_FOCUS_GAINED);
  // The focus call comes before the pause call both when leaving and when coming back.
  EXPECT_EQ(log->seen, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
  SDL_Event bg{};
  // Going to the background arrives as two events, and only one pause may come of them. They say
  // nothing about focus, so neither "blur" nor "focus" is added.
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  send(bg);
  bg.type = SDL_APP_DIDENTERBACKGROUND;
  send(bg);
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  send(bg);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"blur", "pause", "focus", "resume", "pause", "resume"}));
}

}  // namespace
