// The intro fly-over, the side camera and the finish line, each with the real referee in a small
// scene built here: a recording HUD, a stand-in ball, the cameras and the points at lane scale.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/base/bezier.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/loader.h"
#include "play/ball/move_ball.h"
#include "play/cameras/camera_move.h"
#include "play/cameras/sub_camera_controller.h"
#include "play/ingame_hud.h"
#include "play/referee/game.h"
#include "tests/game/quiet_hud.h"
#include "tests/support/harness.h"
#include "tests/support/stand_in_ball.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bowl::BallStatus;
using bowl::Def;
using bowl::Game;
using bowl::GameManager;
using bowl::GameModeType;
using eng::vec3;
using test::StandInBall;

namespace {

// Global because the HUD is made by the scene loader from its type name, so a test holds no
// pointer to it. Whatever the referee asks during a rig's construction lands here too, and the
// list holds one rig's run at a time.
std::vector<std::string> g_hud;  // what the HUD was asked, in order

// The strings are a small vocabulary that the tests match whole through Rig::count, so a changed
// word here makes a count drop to 0 instead of failing to compile.
struct RecordingHud : test::QuietHud {
  void note(std::string s) { g_hud.push_back(std::move(s)); }
  void setFrameNotice(int32_t f) override { note("frame " + std::to_string(f)); }
  void setTurnNotice(int32_t p) override { note("turn " + std::to_string(p)); }
  void setStageAlert(bool on) override { note(on ? "alert on" : "alert off"); }
  void showCamSkipButton() override { note("skip shown"); }
  void hideCamSkipButton() override { note("skip hidden"); }
};

}  // namespace

ENG_REGISTER(RecordingHud);
// Registered under the short name because the rig's scene asks for the component by that string,
// without the namespace.
ENG_REGISTER_AS(test::StandInBall, "StandInBall");

namespace {

// Places and angles are control points of two separate curves read at the same t. The angles are
// blended as plain numbers, component by component.
struct Point {
  vec3 pos, rot;
};
// From high over the pins back to the play camera's place, as the game scenes fly.
const std::vector<Point> kPoints = {
    {{0, 9, 88}, {33, 0, 0}}, {{0, 7, 55}, {18, 0, 0}}, {{0, 4.5f, 15}, {9, 0, 0}}, {{0, 3.3f, -7.3f}, {6, 0, 0}}};

eng::Json at(vec3 v) { return {v.x, v.y, v.z}; }

// One small match per rig: the constructor sets the singletons, builds the scene, looks up the
// components and runs one frame. The raw pointers belong to the scene inside `h`, so they are good
// only as long as the rig is.
struct Rig {
  test::Harness h;
  eng::Camera* main = nullptr;
  eng::Camera* side = nullptr;
  bowl::CameraMove* intro = nullptr;
  bowl::SubCameraController* sideCam = nullptr;
  StandInBall* ball = nullptr;

  // `points` control points of the intro; the match in `mode`, the opponent first when `opponent`.
  explicit Rig(GameModeType mode, size_t points = kPoints.size(), bool opponent = false) {
    // Must come before the build and the first frame: an intro with too few points gives its
    // notice within the constructor, and clearing later would lose it.
    g_hud.clear();
    GameManager& gm = GameManager::Instance();
    // Mode, first player and level sit in singletons that outlive a rig, so they are set afresh
    // here, ahead of the referee's first frame.
    gm.setGameMode(mode);
    gm.setIsComputer(true);
    gm.setStartPlayer(opponent ? Def::PLAYER_MULTI : Def::PLAYER_1);
    bowl::PlayerInfo::Instance().setLevel(2);
    eng::Json children = eng::Json::array(), refs = eng::Json::array();
    // `points` may be at most the size of kPoints, since it indexes that table. The order of
    // `refs` is the order of the curve: P0 is where the flight starts.
    for (size_t i = 0; i < points; ++i) {
      const std::string name = "P" + std::to_string(i);
      children.push_back({{"name", name}, {"position", at(kPoints[i].pos)}, {"rotation", at(kPoints[i].rot)}});
      refs.push_back("Intro/" + name);
    }
    // Links between nodes are names or paths, such as "Ball" or "Intro/P0", and the lookups below
    // use the same names, so renaming a node means changing both. The side camera starts disabled,
    // which lets a test see the referee turn it on.
    eng::Json nodes = eng::Json::array({
        {{"name", "Main"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}, {"fieldOfView", 52}}}}},
        {{"name", "Side"},
         {"position", {2.5f, 1.2f, -4.0f}},
         {"rotation", {8.5f, -32, 0}},
         {"components",
          {{{"type", "Camera"}, {"fieldOfView", 40}, {"enabled", false}},
           {{"type", "SubCameraController"}, {"_target", "Ball"}}}}},
        {{"name", "Ball"}, {"position", {0, 0.5f, 0}}, {"components", {{{"type", "StandInBall"}}}}},
        {{"name", "Intro"},
         {"children", children},
         {"components", {{{"type", "CameraMove"}, {"_bezierPoint", refs}, {"_moveCam", "Main"}}}}},
        {{"name", "Hud"}, {"components", {{{"type", "RecordingHud"}}}}},
        {{"name", "Game"},
         {"components", {{{"type", "Game"}, {"_mainCam", "Main"}, {"_camMove", "Intro"}, {"_subCameraController", "Side"}}}}},
    });
    auto roots = eng::buildObjects(h.engine(), nodes, nullptr, "rig");
    // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and cannot
    // be used in a constructor.
    EXPECT_TRUE(roots);
    eng::Engine& e = h.engine();
    main = e.find("Main")->getComponent<eng::Camera>();
    side = e.find("Side")->getComponent<eng::Camera>();
    intro = e.find("Intro")->getComponent<bowl::CameraMove>();
    sideCam = e.find("Side")->getComponent<bowl::SubCameraController>();
    ball = e.find("Ball")->getComponent<StandInBall>();
    h.step();
  }
  vec3 camAt() const { return main->transform().position(); }
  // Main has no parent, so its local angles are also its world angles and can be held against the
  // points directly.
  vec3 camAngles() const { return main->transform().localEulerAngles(); }
  int count(const std::string& what) const { return int(std::count(g_hud.begin(), g_hud.end(), what)); }
};

// The tolerance applies to each component on its own, and angles are not wrapped: 359.99 and 0
// would count as far apart. Callers comparing angles mostly pass a looser 1e-2.
void expectNear(vec3 a, vec3 b, const std::string& what, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Follows one timeline for each row: a second's hold at the first point, the flight, then the
// hand-off to the notice. The opponent's row leaves the flight out and is at the end right after
// the hold.
TEST(IntroCamera, FliesSkipsAndHandsOnToTheNotice) {
  struct Case {
    const char* what;
    GameModeType mode;
    bool opponent, skipHalfway;
    const char* notice;
    bool skipButton;
  };
  const Case cases[] = {
      {"stage, run through", GameModeType::STAGE, false, false, "frame 0", true},
      {"stage, skipped halfway", GameModeType::STAGE, false, true, "frame 0", true},
      {"two players, run through", GameModeType::OFFLINE, false, false, "turn 1", true},
      {"two players, skipped halfway", GameModeType::OFFLINE, false, true, "turn 1", true},
      {"opponent's ball", GameModeType::MULTI, true, false, "turn 4", false},
  };
  std::vector<vec3> pos, rot;
  for (const Point& p : kPoints) pos.push_back(p.pos), rot.push_back(p.rot);
  for (const Case& c : cases) {
    Rig r(c.mode, kPoints.size(), c.opponent);
    // The online match opens with its start popup; the fly-over is the referee's to start then.
    if (c.mode == GameModeType::MULTI) Game::Instance()->startCamMove();
    r.h.step();
    expectNear(r.camAt(), kPoints[0].pos, std::string(c.what) + ": first point");
    expectNear(r.camAngles(), kPoints[0].rot, std::string(c.what) + ": first angles");
    // Stops just short of the one-second hold; the 0.1 further down crosses it, at about 1.05 s.
    r.h.stepSeconds(0.95);
    expectNear(r.camAt(), kPoints[0].pos, std::string(c.what) + ": a second at the first point");
    EXPECT_EQ(r.count("skip shown"), 0) << c.what;
    r.h.stepSeconds(0.1);
    if (c.opponent) {
      // No fly-over: the frame after the second it is at the end.
      expectNear(r.camAt(), kPoints.back().pos, std::string(c.what) + ": straight to the end");
    } else {
      r.h.stepSeconds(1.45);  // halfway, give or take a frame
      // The share of the flight is read from the intro itself. About 2.5 s have passed, less the
      // hold of 1 s, so 1.5 s of flight make t about 0.5; a frame more or less then shifts both
      // sides of the curve check alike.
      const float t = r.intro->time() / r.intro->TOTAL_TIME;
      EXPECT_NEAR(t, 0.5f, 0.03f) << c.what;
      expectNear(r.camAt(), eng::bezier(pos, t), std::string(c.what) + ": on the curve");
      expectNear(r.camAngles(), eng::bezier(rot, t), std::string(c.what) + ": angles on their curve", 1e-2f);
      EXPECT_EQ(r.count(c.notice), 0) << c.what << ": no notice yet";
      if (c.skipHalfway) {
        r.intro->skip();
        // The skip is judged after one more frame, and the camera must then stand at the last
        // point, not where it was cut off.
        r.h.step();
      } else {
        // Halfway plus 1.55 s runs just past the end of the flight.
        r.h.stepSeconds(1.55);
      }
      expectNear(r.camAt(), kPoints.back().pos, std::string(c.what) + ": at the hand-off");
    }
    expectNear(r.camAngles(), kPoints.back().rot, std::string(c.what) + ": play camera's angles", 1e-2f);
    EXPECT_EQ(r.count(c.notice), 1) << c.what;
    EXPECT_EQ(r.count("skip shown"), c.skipButton ? 1 : 0) << c.what;
    // Expected once in the opponent's row as well, where the button was never shown: the hand-off
    // hides it regardless.
    EXPECT_EQ(r.count("skip hidden"), 1) << c.what;
    const bool stageBanner = c.mode == GameModeType::STAGE;
    EXPECT_EQ(r.count("alert off"), stageBanner ? 1 : 0) << c.what;
    EXPECT_FALSE(r.intro->isFlying()) << c.what;
    // Keeps running after the hand-off, so that a notice repeated on later frames would be
    // counted.
    r.h.stepSeconds(1);
    EXPECT_EQ(r.count(c.notice), 1) << c.what << ": and only once";
  }
}

// With two points there is neither hold nor flight, so the notice is already there when the rig is
// built. A second start gives a second notice, while the log line stays at one.
TEST(IntroCamera, FewerThanThreePointsGoStraightToTheNoticeAndSaySoOnce) {
  Rig r(GameModeType::STAGE, 2);
  EXPECT_EQ(r.count("frame 0"), 1);
  EXPECT_EQ(r.count("skip hidden"), 1);
  EXPECT_EQ(r.count("skip shown"), 0);
  Game::Instance()->startCamMove();
  r.h.step();
  EXPECT_EQ(r.count("frame 0"), 2) << "each intro still hands on";
  EXPECT_EQ(r.h.log().count("at least 3 are needed"), 1);
  EXPECT_FALSE(r.intro->isFlying());
}

TEST(IntroCamera, StartingAgainWhileFlyingGivesOneNotice) {
  Rig r(GameModeType::STAGE);
  // Two seconds is past the hold, so the restart falls in the middle of the flight.
  r.h.stepSeconds(2);
  Game::Instance()->startCamMove();
  r.h.step();
  expectNear(r.camAt(), kPoints[0].pos, "back at the first point");
  // Long enough for a full hold and flight after the restart. Had the first run gone on beside the
  // second, its end would show here as a second notice.
  r.h.stepSeconds(6);
  EXPECT_EQ(r.count("frame 0"), 1);
  EXPECT_EQ(r.count("skip hidden"), 1);
}

TEST(SideCamera, FollowsTheOpponentsBallRisingAndNarrowing) {
  Rig r(GameModeType::MULTI, kPoints.size(), true);
  // The opponent's ball: the side camera shows instead of the main one.
  EXPECT_TRUE(r.side->enabled());
  EXPECT_FALSE(r.main->enabled());
  const float origin = 40;
  EXPECT_FLOAT_EQ(r.sideCam->_originFov, origin);
  // Taken before the follow turns the camera, since reset() must bring back exactly this view.
  const vec3 startAngles = r.sideCam->transform().localEulerAngles();
  Game::Instance()->setLookSubcam(true);
  ASSERT_TRUE(bowl::SubCameraController::_lookAt);
  struct Case {
    float z, height, fov;
  };
  // Works out to 40 - 33 x 0.75 = 15.25.
  const float eased = origin + (7 - origin) * 0.75f;  // ease-out of a half: (2 - 0.5) x 0.5
  // The follow spans z 0 to 60. At 30 the height is halfway, 0.5 + 3.5 x 0.5 = 2.25, while the
  // field of view is already three quarters along. Beyond 60 and below 0 both stay at their end
  // values.
  const Case cases[] = {{0, 0.5f, origin}, {30, 2.25f, eased}, {60, 4, 7}, {120, 4, 7}, {-10, 0.5f, origin}};
  eng::Transform& cam = r.sideCam->transform();
  for (const Case& c : cases) {
    // The ball is put off centre at x 0.3, yet the expected direction uses x 0: the camera follows
    // the distance down the lane and ignores the sideways drift. The height looked at comes from
    // the distance too, not from the ball's own 0.5.
    r.ball->transform().setPosition({0.3f, 0.5f, c.z});
    r.h.step();
    const vec3 want = glm::normalize(vec3(0, c.height, c.z) - cam.position());
    expectNear(cam.forward(), want, "looks at height " + std::to_string(c.height) + ", z " + std::to_string(c.z));
    EXPECT_NEAR(r.side->fieldOfView, c.fov, 1e-3f) << "z " << c.z;
  }
  // The end of the ball stops the follow; the next ball starts from the first view.
  Game::Instance()->onFinishLine();
  EXPECT_FALSE(bowl::SubCameraController::_lookAt);
  r.sideCam->reset();
  expectNear(cam.localEulerAngles(), startAngles, "first rotation", 1e-2f);
  EXPECT_FLOAT_EQ(r.side->fieldOfView, origin);
}

TEST(SideCamera, OnlyTheOpponentsBallIsFollowed) {
  struct Case {
    const char* what;
    GameModeType mode;
    bool opponent;
  };
  const Case cases[] = {{"my ball", GameModeType::MULTI, false}, {"two players", GameModeType::OFFLINE, false}};
  for (const Case& c : cases) {
    Rig r(c.mode, kPoints.size(), c.opponent);
    EXPECT_FALSE(r.side->enabled()) << c.what;
    EXPECT_TRUE(r.main->enabled()) << c.what;
    Game::Instance()->setLookSubcam(true);
    // The request goes through the referee, which leaves the flag down when the ball is not the
    // opponent's.
    EXPECT_FALSE(bowl::SubCameraController::_lookAt) << c.what;
  }
}

// The finish trigger across the pit, and a body of each layer carried through it.
struct FinishRig : Rig {
  FinishRig() : Rig(GameModeType::STAGE) {
    eng::Json trigger{{"name", "Finish"},
                      {"position", {0, 1, 111}},
                      {"scale", {7.8f, 5, 8}},
                      {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}, {{"type", "FinishLine"}}}}};
    EXPECT_TRUE(eng::buildObjects(h.engine(), eng::Json::array({trigger}), nullptr, "finish"));
    h.step();
  }
  eng::Rigidbody* body(const char* layer, vec3 at) {
    eng::Json node{{"name", std::string("Thing") + layer},
                   {"layer", layer},
                   {"position", {at.x, at.y, at.z}},
                   {"components",
                    {{{"type", "SphereCollider"}, {"radius", 0.5f}},
                     {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}}};
    auto roots = eng::buildObjects(h.engine(), eng::Json::array({node}), nullptr, "thing");
    return roots ? (*roots)[0]->getComponent<eng::Rigidbody>() : nullptr;
  }
};

TEST(FinishLine, TheBallLeavingThePitEndsItOnce) {
  struct Case {
    const char* layer;
    bool thrown;  // false: the ball's reset teleport, with no ball in play
    int ends;
  };
  // Three ball layers end the throw; a twin ball and a pin leave the trigger without effect, and
  // so does the ball itself while none is in play.
  const Case cases[] = {{"Ball", true, 1},     {"GhostBall", true, 1}, {"MultiBall", true, 1},
                        {"TwinBall", true, 0}, {"Pin", true, 0},       {"Ball", false, 0}};
  for (const Case& c : cases) {
    FinishRig r;
    eng::Rigidbody* thing = r.body(c.layer, {0, 0.5f, 110});
    // The body first rests inside the trigger, so that the teleport below counts as leaving it.
    r.h.step(2);
    if (c.thrown) {
      Game::Instance()->ballThrown();
      r.ball->status = BallStatus::MOVE;
    }
    // Out of the trigger and back in and out again: one ball ends once.
    for (int pass = 0; pass < 2; ++pass) {
      // The first pass leaves by the far side, at z 130, the second towards the lane, at z 0. Two
      // exits against an expected count of 1 show that the second is ignored.
      thing->teleport({0, 0.5f, pass ? 0.0f : 130.0f});
      r.h.step(2);
      thing->teleport({0, 0.5f, 110});
      r.h.step(2);
    }
    EXPECT_EQ(r.ball->stops, c.ends) << c.layer << (c.thrown ? "" : ", reset");
  }
}

}  // namespace

// In the shipped game scenes the side camera follows the object that rolls: the ball itself, not
// the holder its template is placed under.
TEST(SideCamera, InTheGameScenesItsTargetIsTheRollingBall) {
  for (const char* scene : {"GameScene", "BonusScene"}) {
    // Both scenes run through the same assertions, so the trace tells which one failed.
    SCOPED_TRACE(scene);
    test::Harness h;
    ASSERT_TRUE(h.engine().loadSceneNow(scene));
    h.step();
    auto* side = h.engine().findObjectOfType<bowl::SubCameraController>(true);
    bowl::MoveBall* ball = bowl::MoveBall::Instance();
    ASSERT_TRUE(side && ball);
    EXPECT_EQ(side->_target.get(), &ball->gameObject());
  }
}
