// The ball in hand: finger drags and flicks through the platform's input to the ball's height,
// place, state and throw; the opponents' swing before their throw on the manual clock; and the
// ball's first look whatever the scene's object order.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/base/json.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/loader.h"
#include "play/ball/move_ball.h"
#include "play/ingame_hud.h"
#include "play/input_manager.h"
#include "play/referee/game.h"
#include "tests/game/quiet_hud.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using bowl::BallStatus;
using bowl::Def;
using bowl::Game;
using bowl::MoveBall;
using eng::vec2;
using eng::vec3;

namespace {

// Counts what the ball asks of the HUD.
struct CountingHud : test::QuietHud {
  int alerts = 0;
  void controlDisableAlert() override { ++alerts; }
};
ENG_REGISTER(CountingHud);

// The shipped ball rig beside a referee that is never started: the test sets whose ball it is.
struct Hand {
  // Must stay ahead of `ui`, which is built from it: members are initialised in the order they are
  // declared.
  test::Harness h;
  test::UiDriver ui{h};
  MoveBall* ball = nullptr;
  Game* game = nullptr;
  CountingHud* hud = nullptr;

  // Builds the scene in the order the ball needs: the referee's counters and the HUD are in place
  // before the ball is created and takes its first step.
  explicit Hand(int32_t player = Def::PLAYER_1, int32_t round = 0) {
    eng::GameObject* referee = h.engine().createObject("Referee");
    // Switched off before the Game is added, so the component does not start and overwrite the
    // counters set below.
    referee->setActive(false);
    game = referee->addComponent<Game>();
    // Works on a copy of the present counters, so the ones not set here go back unchanged.
    Game::Counters c = game->counters();
    c.currentPlayer = player;
    c.currentRound = round;
    game->restore(c, {}, {});
    hud = h.engine().createObject("Hud")->addComponent<CountingHud>();
    EXPECT_TRUE(h.engine().resources().instantiate("templates/lane/ball"));
    h.step();
    ball = MoveBall::Instance();
    EXPECT_TRUE(ball);
    // The referee never runs here, so the test itself puts the ball on stand-by, where it takes
    // drags and throws.
    ball->setBallStatus(BallStatus::STAND_BY);
  }
  // A finger from the middle of the screen by each move in turn, in fractions of the screen.
  void gesture(const std::vector<vec2>& moves) {
    // The moves add up, each starting where the last ended. {0.1, -0.1} then {0, 0.3} touches
    // (0.5, 0.5), (0.6, 0.4) and (0.6, 0.7) of the screen, whatever its size in pixels.
    const bowl::InputManager& input = bowl::InputManager::Instance();
    const vec2 screen(input.screenWidth, input.screenHeight);
    std::vector<vec2> points{screen * 0.5f};
    for (vec2 m : moves) points.push_back(points.back() + m * screen);
    ui.finger(points);
  }
  vec3 position() const { return ball->transform().position(); }
  vec3 velocity() const { return ball->getComponent<eng::Rigidbody>()->velocity(); }
};

// Each row is one whole gesture, finger lifted at the end. A row that stays on stand-by is checked
// for its place, a thrown one for its speed.
TEST(BallAim, DragsAndFlicksThroughTheInput) {
  struct Case {
    const char* what;
    float size;
    std::vector<vec2> moves;  // (dx, dy) per touch event, fractions of the screen; y up
    BallStatus status;
    float h;             // the aim height after the finger lifted
    vec3 position;       // where a standing ball is (x; y and z from the curve when curveAt >= 0)
    // Below 0 the row's position is taken as it stands. From 0 up, only its x counts and the curve
    // gives the rest.
    float curveAt;
    float sideSpeed;     // of a thrown ball
  };
  // A fifth of the screen is the full swing, so 0.1 down is height 0.5, and 0.3 down would be 1.5
  // but is held at 1. In the slow push the heights run -0.25, -0.5, -0.75, so the third event
  // throws. Its 0.01 across gives the side speed 0.7, and the fourth event's 0.05 no longer
  // counts.
  const Case cases[] = {
      {"down a tenth: half way up the swing", 1, {{0, -0.1f}}, BallStatus::STAND_BY, 0.5f, {0, 0, 0}, 0.5f, 0},
      {"down further than a fifth: the top", 1, {{0, -0.15f}, {0, -0.15f}}, BallStatus::STAND_BY, 1, {0, 0, 0}, 1, 0},
      {"up a little: pushed forward, lifted back to 0", 1, {{0, 0.05f}}, BallStatus::STAND_BY, 0, {0, 0.5f, 0.25f}, -1, 0},
      {"across to the right: held at 1.4", 1, {{0.5f, 0}}, BallStatus::STAND_BY, 0, {1.4f, 0, 0}, 0, 0},
      {"across to the left: held at -1.4", 1, {{-0.1f, 0}, {-0.4f, 0}}, BallStatus::STAND_BY, 0, {-1.4f, 0, 0}, 0, 0},
      {"a slow push throws at the first event past -0.5", 1, {{0, 0.05f}, {0, 0.05f}, {0.01f, 0.05f}, {0.05f, 0.05f}},
       BallStatus::MOVE, 0, {}, -1, 0.7f},
      {"a flick right: side speed held at 7", 1, {{0.2f, 0.3f}}, BallStatus::MOVE, 0, {}, -1, 7},
      {"a flick left: side speed held at -7", 1, {{-0.2f, 0.3f}}, BallStatus::MOVE, 0, {}, -1, -7},
      {"no sideways move at release: straight", 1, {{0.05f, -0.02f}, {0.05f, 0}, {0, 0.3f}}, BallStatus::MOVE, 0, {}, -1, 0},
      {"the big ball swings on its own curve", 1.5f, {{0, -0.1f}}, BallStatus::STAND_BY, 0.5f, {0, 0, 0}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    // A new hand for each row, since a throw or a resize would carry over into the next.
    Hand hand;
    if (c.size != 1) hand.ball->setScale(c.size);
    hand.gesture(c.moves);
    EXPECT_EQ(hand.ball->ballStatus(), c.status) << c.what;
    EXPECT_FLOAT_EQ(hand.ball->backSwingHeight(), c.h) << c.what;
    if (c.status == BallStatus::STAND_BY) {
      vec3 want = c.position;
      if (c.curveAt >= 0) {
        // Read from the ball after any resize, so the big ball is held to its own curve without
        // its numbers being written here.
        const vec3 curve = hand.ball->backSwing(c.curveAt);
        want.y = curve.y, want.z = curve.z;
      }
      const vec3 got = hand.position();
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << c.what << ", axis " << i;
      // Exact, not near: a drag places the ball and must leave it no speed to drift with.
      EXPECT_EQ(hand.velocity(), vec3(0)) << c.what;
    } else {
      const vec3 v = hand.velocity();
      EXPECT_NEAR(v.x, c.sideSpeed, 1e-4f) << c.what;
      // The forward speed is the same 20 for the slow push and for the flicks. Only the sideways
      // part depends on the gesture.
      EXPECT_NEAR(v.z, 20, 1e-4f) << c.what;
    }
  }
}

TEST(BallAim, TheBigBallsCurveIsNotTheNormalOne) {
  Hand hand;
  // Kept by value before the resize, to be compared with what the same call gives afterwards.
  const vec3 normal = hand.ball->backSwing(1);
  hand.ball->setScale(1.5f);
  EXPECT_NE(hand.ball->backSwing(1), normal);
  // The normal ball stands with its centre at 0.5, so at 1.5 times the size it must stand at 0.75
  // or it would sink into the lane.
  EXPECT_FLOAT_EQ(hand.position().y, 0.75f) << "the bigger ball is raised to stand on the lane";
}

TEST(BallAim, OnTheOpponentsTurnATouchOnlyAlertsOncePerFinger) {
  Hand hand(Def::PLAYER_MULTI);
  const vec3 before = hand.position();
  // On the player's own turn both gestures would throw, being more than a tenth of the screen
  // upwards. The first has two moves but counts as one alert, so two fingers make 2.
  hand.gesture({{0.1f, -0.1f}, {0, 0.3f}});
  hand.gesture({{0, 0.4f}});
  EXPECT_EQ(hand.hud->alerts, 2);
  EXPECT_EQ(hand.position(), before);
  EXPECT_EQ(hand.ball->ballStatus(), BallStatus::STAND_BY);
}

// ---- the opponents' swing before the throw

double secondsUntilThrown(Hand& hand) {
  // Steps frame by frame and gives the game time that passed. The limit of 20 s turns a ball that
  // is never thrown into a failed time check, not an endless loop.
  double t = 0;
  while (hand.ball->ballStatus() != BallStatus::MOVE && t < 20) hand.h.step(), t += test::Harness::kFrame;
  return t;
}

TEST(BallPreThrow, TheComputerWaitsBeforeAFramesFirstBallAndSwingsForASecond) {
  // The route starts off the middle at x 0.8, so the slide to its start can be told from a ball
  // that stayed at 0.
  const bowl::BallRoute route{{0.8f, 0.5f, 0}, {0.3f, 0.5f, 50}, {0, 0.5f, 100}};
  struct Case {
    const char* what;
    bool computer;
    int32_t round;
    double seconds;
  };
  // The swing takes about 1 s, and the computer's first ball waits about 5 s more. The remote
  // opponent's first ball shows that the wait belongs to the computer, not to round 0 alone.
  const Case cases[] = {
      {"computer, first ball of a frame", true, 0, 6},
      {"computer, second ball", true, 1, 1},
      {"remote opponent, first ball", false, 0, 1},
  };
  for (const Case& c : cases) {
    Hand hand(Def::PLAYER_MULTI, c.round);
    bowl::GameManager::Instance().setIsComputer(c.computer);
    if (c.computer) hand.ball->startAi(route);
    else hand.ball->replay(route);
    EXPECT_NEAR(secondsUntilThrown(hand), c.seconds, 0.1) << c.what;
    // The loop stops on the first frame the ball is seen moving, so its x is still the route's
    // start, before the curve has pulled it aside.
    EXPECT_NEAR(hand.position().x, route[0].x, 1e-4f) << c.what << ": slid to the route's start";
    EXPECT_NEAR(hand.velocity().z, 20, 1e-4f) << c.what;
  }
}

TEST(BallPreThrow, SwingsToTheTopAndResetCancelsIt) {
  // Round 1 is a second ball, so the swing begins without the computer's long wait.
  Hand hand(Def::PLAYER_MULTI, 1);
  hand.ball->startAi({{0.8f, 0.5f, 0}, {0.3f, 0.5f, 50}, {0, 0.5f, 100}});
  EXPECT_EQ(hand.ball->list().size(), 6u) << "a quadratic in, a quadratic out";
  float highest = 0;
  // Ends short of the throw at about 1 s but after the top of the swing, so the ball is caught on
  // its way back down.
  for (double t = 0; t < 0.8; t += test::Harness::kFrame) {
    hand.h.step();
    highest = std::max(highest, hand.position().y);
  }
  // The ball is seen once a frame and may pass the top between two of them, so the tolerance is
  // wider than elsewhere.
  EXPECT_NEAR(highest, hand.ball->backSwing(1).y, 0.01f) << "up to the top of the swing and back";
  EXPECT_LT(hand.position().y, highest);

  hand.ball->reset(true);
  // Well past the moment the throw was due: a swing still pending after the reset would have set
  // the ball moving by now.
  hand.h.stepSeconds(3);
  EXPECT_EQ(hand.ball->ballStatus(), BallStatus::STOP);
  EXPECT_EQ(hand.velocity(), vec3(0));
  EXPECT_NEAR(hand.position().z, 0, 1e-4f);
  EXPECT_FALSE(hand.ball->hasBezierData());
}

TEST(BallRoute, ShortAndDegenerateRoutesStillMakeCurves) {
  vec3 before, after;
  // All three points are the same, so both distances are 0 and a share of their sum would be 0 /
  // 0. The controls must fall back to the point itself.
  MoveBall::getControlPosition({1, 0, 5}, {1, 0, 5}, {1, 0, 5}, before, after);
  EXPECT_EQ(before, vec3(1, 0, 5));
  EXPECT_EQ(after, vec3(1, 0, 5));
  // The point comes first, then its neighbours before and after. The controls land at 10 - 5 = 5
  // and 10 + 10 = 20.
  MoveBall::getControlPosition({0, 0, 10}, {0, 0, 0}, {0, 0, 30}, before, after);
  // d1 10, d2 20: the tangent is the neighbours' chord, split a third before and two thirds after.
  EXPECT_NEAR(before.z, 10 - (10.0f / 30) * 30 * 0.5f, 1e-4f);
  EXPECT_NEAR(after.z, 10 + (20.0f / 30) * 30 * 0.5f, 1e-4f);

  Hand hand;
  // The same ball takes each route in turn, so the size check also shows that a new route replaces
  // the last.
  for (size_t n : {0u, 1u, 2u, 5u}) {
    bowl::BallRoute route;
    for (size_t i = 0; i < n; ++i) route.push_back({0.1f * float(i), 0.5f, 30.0f * float(i)});
    hand.ball->setBezierPoints(route);
    // Shorter routes are filled up to three points, which make two quadratics of 3 points each.
    // Each point beyond that adds a cubic of 4, so five points give 6 + 4 * 2 = 14.
    const size_t m = std::max<size_t>(n, 3);
    EXPECT_EQ(hand.ball->list().size(), 6 + 4 * (m - 3)) << n << " points";
    // One sum covers the three axes, as a value that is not finite in any of them makes the sum
    // not finite too.
    for (const vec3& p : hand.ball->list()) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z)) << n << " points";
    // An empty route has no front or back to compare with.
    if (n > 0) {
      EXPECT_EQ(hand.ball->list().front(), route.front()) << n;
      EXPECT_GE(hand.ball->list().back().z, route.back().z) << n << ": on down the lane";
    }
  }
}

// ---- the first look

std::shared_ptr<eng::Texture> lookOf(MoveBall& ball) {
  // The callers compare textures by identity, which relies on loading the same path twice giving
  // the same texture.
  return ball.getComponent<eng::MeshRenderer>()->material()->mainTexture();
}

// Unlike in the hand above, the referee is active and starts by itself. Its start and the ball's
// fall in the same first step, in either order, and the look must not depend on which came first.
TEST(BallLook, FirstLookIsTheBallOfWhoeverThrowsFirstInEitherObjectOrder) {
  for (bool refereeFirst : {true, false}) {
    test::Harness h;
    bowl::GameManager& gm = bowl::GameManager::Instance();
    gm.setGameMode(bowl::GameModeType::MULTI);
    gm.setIsComputer(true);
    // The match settings have to stand before the objects are built, since the referee takes the
    // first player from them and the ball its look.
    gm.setStartPlayer(Def::PLAYER_MULTI);
    gm.setEnemyBallType(3);
    eng::Json referee{{"name", "Referee"}, {"components", {{{"type", "Game"}}}}};
    eng::Json rig{{"name", "Ball"}, {"template", "templates/lane/ball"}};
    ASSERT_TRUE(eng::buildObjects(h.engine(), refereeFirst ? eng::Json::array({referee, rig}) : eng::Json::array({rig, referee}),
                                  nullptr, "order"));
    h.step();
    MoveBall* ball = MoveBall::Instance();
    ASSERT_TRUE(ball);
    EXPECT_EQ(Game::Instance()->currentPlayer(), Def::PLAYER_MULTI);
    EXPECT_EQ(lookOf(*ball), h.engine().resources().load<eng::Texture>("textures/balls/ball_3"))
        << (refereeFirst ? "referee first" : "ball first");
  }
}

TEST(BallLook, ABallIndexOutsideTheTenIsTheDefaultBallSaidOnce) {
  // The indexes run from 0 to 9, so 10 and -1 are the nearest misses on either side.
  for (int32_t bad : {10, -1, 1000}) {
    Hand hand;
    // A valid ball other than the default is put on first. Otherwise a call that changed nothing
    // would pass as the fall back to ball 0.
    hand.ball->ballChanged(4);
    ASSERT_EQ(lookOf(*hand.ball), hand.h.engine().resources().load<eng::Texture>("textures/balls/ball_4"));
    // Emptied here so that the count below takes in only what the bad index logs.
    hand.h.log().clear();
    hand.ball->ballChanged(bad);
    EXPECT_EQ(lookOf(*hand.ball), hand.h.engine().resources().load<eng::Texture>("textures/balls/ball_0")) << bad;
    EXPECT_EQ(hand.h.log().count("ball " + std::to_string(bad)), 1) << bad;
  }
}

}  // namespace
