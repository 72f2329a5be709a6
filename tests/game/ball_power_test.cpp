// The ball tables as text from outside, the shipped tables, and the power trigger: its radius by
// lane and by ball, the push it gives and to whom, once per pin.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/base/json.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/loader.h"
#include "play/ball/ball.h"
#include "play/ball/ball_power.h"
#include "play/referee/match_links.h"
#include "tests/support/harness.h"
#include "tests/support/stand_in_ball.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using bowl::Ball;
using bowl::BallData;
using bowl::BallPower;
using bowl::BallStatus;
using bowl::GameModeType;
using eng::vec3;

namespace {

// Both tables go through parseTables as plain strings, so no shipped file is involved. Each case
// checks three things: the map keeps its full size, the named balls get the expected power, and
// the log says what was dropped, or stays quiet.
TEST(BallTables, ReadWhatTheyCanAndSayWhatTheySkip) {
  const std::string power = "i,t,b,f\n0,0.5,1,10\n1,0.6,1.2,20\n2,0.7,1.4,30\n";
  // The second column picks a line of the power table by that line's first column, so here ball 1
  // gets p1 and ball 2 gets p2.
  const std::string balls = "b,p\n0,0\n1,1\n2,2\n";
  const BallData p0{0.5f, 1, 10}, p1{0.6f, 1.2f, 20}, p2{0.7f, 1.4f, 30};
  struct Case {
    const char* what;
    std::string powerText, ballText;
    std::map<int, BallData> expected;  // balls not named: the default ball's (ball 0's) power
    const char* logged;                // a fragment of the log line, or null for none
  };
  // A bad line costs only what depends on it. In "missing field" power 1 is skipped, so ball 1
  // points at nothing and takes ball 0's p0. In "duplicate power" the appended line turns power 1
  // into p2's numbers, so balls 1 and 2 both expect p2. With headers only, ball 0 has no power to
  // lend either, and FALLBACK applies.
  const Case cases[] = {
      {"final line feed", power, balls, {{0, p0}, {1, p1}, {2, p2}}, nullptr},
      {"no final line feed", power.substr(0, power.size() - 1), "b,p\n0,0\n1,1\n2,2", {{1, p1}, {2, p2}}, nullptr},
      {"CR before LF", "i,t,b,f\r\n0,0.5,1,10\r\n1,0.6,1.2,20\r\n", "b,p\r\n0,0\r\n1,1\r\n", {{1, p1}}, nullptr},
      {"blank lines", "i,t,b,f\n\n0,0.5,1,10\n  \n1,0.6,1.2,20\n", "b,p\n0,0\n\n1,1\n", {{1, p1}}, nullptr},
      {"extra columns", "i,t,b,f,x\n0,0.5,1,10,junk\n1,0.6,1.2,20,7\n", "b,p,name\n0,0,Blue\n1,1,Red\n", {{1, p1}}, nullptr},
      {"duplicate ball: last wins", power, "b,p\n0,0\n1,1\n1,2\n", {{1, p2}}, "twice"},
      {"duplicate power: last wins", power + "1,0.7,1.4,30\n", balls, {{1, p2}, {2, p2}}, "twice"},
      {"ball out of range", power, "b,p\n0,0\n10,2\n-1,2\n", {{9, p0}}, "not one of 0 to 9"},
      {"power no line gives", power, "b,p\n0,0\n1,7\n", {{1, p0}}, "does not give"},
      {"missing field", "i,t,b,f\n0,0.5,1,10\n1,0.6,1.2\n", balls, {{1, p0}}, "skipped"},
      {"non-numeric field", "i,t,b,f\n0,0.5,1,10\n1,0.6,big,20\n", "b,p\n0,0\n1,x\n", {{1, p0}}, "skipped"},
      {"negative field", "i,t,b,f\n0,0.5,1,10\n1,0.6,-1.2,20\n", "b,p\n0,0\n1,1\n", {{1, p0}}, "skipped"},
      {"junk", "\x01\xff,,\n%%%\n0,0.5,1,10\n", "b,p\n0,0\n???\n", {{0, p0}, {5, p0}}, "skipped"},
      {"header only", "i,t,b,f\n", "b,p\n", {{0, Ball::FALLBACK}, {9, Ball::FALLBACK}}, "no line"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so a message logged by one case cannot satisfy the next.
    eng::LogCapture log;
    const auto data = Ball::parseTables(c.powerText, c.ballText);
    // The size holds whatever the text says: balls without a line still get an entry, and numbers
    // such as 10 or -1 add none.
    EXPECT_EQ(data.size(), size_t(Ball::BALL_COUNT)) << c.what;
    for (const auto& [ball, want] : c.expected) {
      // ASSERT rather than EXPECT, because at() below throws on a missing key.
      ASSERT_TRUE(data.count(ball)) << c.what << ", ball " << ball;
      EXPECT_EQ(data.at(ball), want) << c.what << ", ball " << ball;
    }
    if (c.logged) EXPECT_TRUE(log.contains(c.logged)) << c.what;
    else EXPECT_FALSE(log.contains("skipped") || log.contains("twice") || log.contains("does not give")) << c.what;
  }
}

TEST(BallTables, ShippedTablesGiveTenBallsRisingInPower) {
  test::Harness h;
  const auto power = Ball::loadPowerInfo(*h.engine().resources().readText(Ball::POWER_TABLE, {".txt"}));
  const auto& data = Ball::data();
  EXPECT_FALSE(h.log().contains("ball tables")) << "the shipped tables read cleanly";
  ASSERT_EQ(data.size(), size_t(Ball::BALL_COUNT));
  for (int b = 1; b < Ball::BALL_COUNT; ++b) {
    // Force must rise strictly from ball to ball, while neighbours may share a trigger size.
    EXPECT_GT(data.at(b).force, data.at(b - 1).force) << b;
    EXPECT_GE(data.at(b).triggerSize, data.at(b - 1).triggerSize) << b;
  }
  for (const auto& [b, d] : data) {
    EXPECT_GT(d.triggerSize, 0.5f) << "a trigger reaches past the ball, ball " << b;
    EXPECT_GT(d.bonusTriggerSize, d.triggerSize) << b;
  }
  EXPECT_EQ(power.size(), size_t(Ball::BALL_COUNT));
  // A number outside the table, above or below, gives the default ball's data instead of failing.
  EXPECT_EQ(Ball::get(42), data.at(Ball::DEFAULT_BALL));
  EXPECT_EQ(Ball::get(-1), data.at(Ball::DEFAULT_BALL));
}

// ---- the power trigger

using StubBall = test::StandInBall;
ENG_REGISTER_AS(test::StandInBall, "StubBall");

// A ball and its twin (kinematic, gravity off), each with its power trigger, far apart.
struct Rig {
  // Owns the engine in which the objects below are built, so the raw pointers are good only as
  // long as the rig lives.
  test::Harness h;
  StubBall* ball = nullptr;
  BallPower* power = nullptr;
  BallPower* twinPower = nullptr;

  Rig() {
    auto trigger = [](const char* name) {
      return eng::Json{{"name", name},
                       {"layer", "Ball"},
                       {"components", {{{"type", "SphereCollider"}, {"isTrigger", true}}, {{"type", "BallPower"}}}}};
    };
    // The bodies are kinematic and stay where they are put. At 20 apart, a pin beside one is far
    // out of the other's reach.
    auto body = [&](const char* name, const char* layer, float x, bool stub) {
      // No solid shape: only the trigger meets what is put beside it.
      eng::Json comps = eng::Json::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}});
      if (stub) comps.push_back({{"type", "StubBall"}});
      return eng::Json{{"name", name}, {"layer", layer}, {"position", {x, 0.5f, 0}}, {"components", comps},
                       {"children", {trigger("Power")}}};
    };
    auto roots = eng::buildObjects(h.engine(), eng::Json::array({body("Ball", "Ball", 0, true), body("Twin", "TwinBall", 20, false)}),
                                   nullptr, "rig");
    EXPECT_TRUE(roots);
    ball = (*roots)[0]->getComponent<StubBall>();
    // Needed by every test that expects a push: while the ball is on STAND_BY its trigger ignores
    // pins.
    ball->status = BallStatus::MOVE;  // thrown
    power = (*roots)[0]->find("Power")->getComponent<BallPower>();
    twinPower = (*roots)[1]->find("Power")->getComponent<BallPower>();
    h.step();
  }
  float radius(BallPower* p) { return p->getComponent<eng::SphereCollider>()->radius(); }
  // A free body on `layer` at `at`, gravity off.
  eng::Rigidbody* body(const char* layer, vec3 at) {
    // With gravity off, a body nobody pushes keeps a velocity of exactly zero, which the tests
    // compare with ==. The mass is the same for each body, so speeds after a push can be compared
    // as forces.
    eng::Json node{{"name", std::string("Thing") + layer},
                   {"layer", layer},
                   {"position", {at.x, at.y, at.z}},
                   {"components",
                    {{{"type", "CapsuleCollider"}, {"radius", 0.14f}, {"height", 1.7f}, {"center", {0, 0.88f, 0}}},
                     {{"type", "Rigidbody"}, {"mass", 1.59f}, {"useGravity", false}}}}};
    auto roots = eng::buildObjects(h.engine(), eng::Json::array({node}), nullptr, "thing");
    return roots ? (*roots)[0]->getComponent<eng::Rigidbody>() : nullptr;
  }
};

TEST(BallPowerTrigger, RadiusByLaneAndByTheBallShown) {
  struct Case {
    const char* what;
    GameModeType mode;
    bool bonusStage;
    bool bonusRadius;
  };
  const Case cases[] = {
      {"stage", GameModeType::STAGE, false, false},
      {"bonus stage", GameModeType::STAGE, true, true},
      {"hundred pins", GameModeType::PIN_100, false, true},
      {"two players", GameModeType::OFFLINE, false, false},
  };
  for (const Case& c : cases) {
    // The mode and the bonus flag are set before onChangeBall, and the radius is read straight
    // after it with no step between, so that call must itself take the lane into account.
    Rig r;
    bowl::GameManager::Instance().setGameMode(c.mode);
    bowl::GameManager::Instance().setIsBonusStage(c.bonusStage);
    // Both ends of the table on one rig: the second call must replace the radius left by the
    // first.
    for (int b : {0, 9}) {
      r.power->onChangeBall(b);
      const BallData& d = Ball::get(b);
      EXPECT_FLOAT_EQ(r.radius(r.power), c.bonusRadius ? d.bonusTriggerSize : d.triggerSize) << c.what << ", ball " << b;
    }
  }
}

TEST(BallPowerTrigger, PushesEachPinOnceWithTheEquippedBallsForce) {
  // The opponent shows ball 0 while the local player has ball 9 equipped: the radius is ball 0's,
  // the push ball 9's. A pin just inside the trigger is pushed away from 2 above its centre.
  auto pushOf = [](int equipped, int shown, float& force) {
    Rig r;
    force = Ball::get(equipped).force;
    bowl::PlayerInfo::Instance().setEquipBall(equipped);
    r.power->onChangeBall(shown);
    r.twinPower->onChangeBall(shown);
    EXPECT_FLOAT_EQ(r.radius(r.power), Ball::get(shown).triggerSize);
    // The capsule's radius is 0.14, so its near side is 0.6 - 0.14 = 0.46 from the ball's centre
    // line, inside even the smallest shipped trigger, which is over 0.5.
    eng::Rigidbody* pin = r.body("Pin", {0, 0, 0.6f});
    r.h.step(3);
    EXPECT_EQ(r.ball->stops, 1);
    EXPECT_EQ(r.power->contactCount(), 1u);
    // Copied now, before the teleports below change the pin's motion; this first push is what the
    // lambda returns.
    const vec3 v = pin->velocity();
    EXPECT_GT(v.z, 0) << "away from the ball";
    EXPECT_LT(v.y, 0) << "from above";

    // Out and back in during the same ball: no second push.
    pin->teleport({0, 0, 5});
    r.h.step(2);
    pin->teleport({0, 0, 0.6f});
    r.h.step(3);
    // The first push had left the pin moving, so an exact zero also relies on teleport dropping
    // the old speed.
    EXPECT_EQ(pin->velocity(), vec3(0)) << "not pushed again";
    EXPECT_EQ(r.power->contactCount(), 1u);
    // A new ball: it may be pushed again.
    r.power->reset();
    // The first touch stopped the ball, and the trigger's reset does not stand in for a new throw,
    // so the status is put back by hand.
    r.ball->status = BallStatus::MOVE;
    // The pin still stands inside the trigger; it has to leave for a few steps so that its return
    // counts as a new entry.
    pin->teleport({0, 0, 5});
    r.h.step(2);
    pin->teleport({0, 0, 0.6f});
    r.h.step(3);
    EXPECT_GT(pin->velocity().z, 0) << "pushed on the next ball";
    return glm::length(v);
  };
  float weakForce = 0, strongForce = 0;
  const float weak = pushOf(0, 0, weakForce), strong = pushOf(9, 0, strongForce);
  // With equal forces the ratio below would be 1 whichever ball supplied the push, and would prove
  // nothing.
  EXPECT_GT(strongForce, weakForce);
  // Both calls show ball 0, so radius and contact are alike and only the equipped ball differs. A
  // push taken from the ball shown would give a ratio of 1.
  EXPECT_NEAR(strong / weak, strongForce / weakForce, 0.02f);
}

TEST(BallPowerTrigger, OtherLayersAndAStandingBallPushNothingAndTheTwinStopsTheBall) {
  {
    Rig r;
    r.power->onChangeBall(0);
    // Same shape and place as the pin in the other blocks, so only the layer can make the
    // difference.
    eng::Rigidbody* thing = r.body("Obstacle", {0, 0, 0.6f});
    r.h.step(3);
    EXPECT_EQ(thing->velocity(), vec3(0));
    EXPECT_EQ(r.ball->stops, 0);
    EXPECT_EQ(r.power->contactCount(), 0u);
  }
  {
    Rig r;
    // Undoes the MOVE the rig starts with; the pin is placed only afterwards, so it never meets a
    // thrown ball.
    r.ball->status = BallStatus::STAND_BY;
    r.power->onChangeBall(0);
    eng::Rigidbody* pin = r.body("Pin", {0, 0, 0.6f});
    r.h.step(3);
    EXPECT_EQ(pin->velocity(), vec3(0)) << "a standing ball hits nothing";
    EXPECT_EQ(r.ball->status, BallStatus::STAND_BY);
    EXPECT_EQ(r.power->contactCount(), 0u);
  }
  {
    Rig r;
    r.twinPower->onChangeBall(0);
    // Beside the twin at x 20, out of reach of the main ball, so the stop counted below can only
    // come through the twin's trigger.
    eng::Rigidbody* pin = r.body("Pin", {20, 0, 0.6f});
    r.h.step(3);
    EXPECT_EQ(r.ball->stops, 1) << "the twin's trigger stops the main ball";
    EXPECT_EQ(r.ball->status, BallStatus::STOP);
    EXPECT_GT(pin->velocity().z, 0);
    EXPECT_EQ(r.twinPower->contactCount(), 1u);
  }
}

}  // namespace
