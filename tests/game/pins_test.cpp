// The pin judgement on hand-posed pins: which lean and which step off the spot counts as down,
// how a group's pins map to mask bits, what the group leaves after judging, and what a pin is
// worth as a target.
#include "core/game_manager.h"
#include "engine/base/json.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/loader.h"
#include "play/pins/pin.h"
#include "play/pins/pin_control.h"
#include "play/referee/game.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using bowl::Pin;
using bowl::PinControl;
using eng::vec3;

namespace {

// A group of `count` pins, numbered from `first`, standing 2 apart along x. With `bodies` each
// pin is a rigid body (gravity off, so a hand-posed pin keeps its pose).
PinControl* makeGroup(test::Harness& h, int count, int first = 1, bool bodies = false) {
  eng::Json pins = eng::Json::array(), refs = eng::Json::array();
  for (int i = 0; i < count; ++i) {
    const std::string name = "P" + std::to_string(i + 1);
    eng::Json comps = eng::Json::array({{{"type", "Pin"}}});
    if (bodies) {
      comps.push_back({{"type", "CapsuleCollider"}, {"radius", 0.25f}, {"height", 1.7f}, {"center", {0, 0.85f, 0}}});
      comps.push_back({{"type", "Rigidbody"}, {"mass", 1.6f}, {"useGravity", false}});
    }
    pins.push_back({{"name", name}, {"layer", "Pin"}, {"position", {2.0f * i, 0, 100}}, {"components", comps}});
    refs.push_back("Group/" + name);
  }
  eng::Json group = eng::Json::array({{{"name", "Group"},
                                       {"children", pins},
                                       {"components", {{{"type", "PinControl"}, {"_pins", refs}, {"_firstPinNumber", first}}}}}});
  auto roots = eng::buildObjects(h.engine(), group, nullptr, "test group");
  if (!roots) return nullptr;
  return roots->front()->getComponent<PinControl>();
}

eng::Transform& tf(PinControl& g, int i) { return g.pin(size_t(i))->transform(); }

TEST(PinJudgement, LeanDistanceHeightHiddenAndNotANumber) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Pose {
    const char* what;
    vec3 euler, offset;  // lean in degrees; offset from the spot
    bool down;
  };
  // Each axis is judged alone, wrapped into one turn: strictly between 45 and 315 is down.
  const Pose poses[] = {
      {"x 44", {44, 0, 0}, {0, 0, 0}, false},   {"x 45", {45, 0, 0}, {0, 0, 0}, false},
      {"x 46", {46, 0, 0}, {0, 0, 0}, true},    {"x 314", {314, 0, 0}, {0, 0, 0}, true},
      {"x 315", {315, 0, 0}, {0, 0, 0}, false}, {"x 316", {316, 0, 0}, {0, 0, 0}, false},
      {"z 44", {0, 0, 44}, {0, 0, 0}, false},   {"z 45", {0, 0, 45}, {0, 0, 0}, false},
      {"z 46", {0, 0, 46}, {0, 0, 0}, true},    {"z 314", {0, 0, 314}, {0, 0, 0}, true},
      {"z 315", {0, 0, 315}, {0, 0, 0}, false}, {"z 316", {0, 0, 316}, {0, 0, 0}, false},
      {"x -50 wraps to 310", {-50, 0, 0}, {0, 0, 0}, true},
      {"x 40 with z 40", {40, 0, 40}, {0, 0, 0}, false},
      {"turned about y", {0, 170, 0}, {0, 0, 0}, false},
      {"0.2 off", {0, 0, 0}, {0.2f, 0, 0}, false},
      {"0.25 off", {0, 0, 0}, {0, 0, 0.25f}, true},
      {"0.15 off in x and z (0.21)", {0, 0, 0}, {0.15f, 0, 0.15f}, true},
      {"raised 3 in y", {0, 0, 0}, {0, 3, 0}, false},
      {"rotation not a number", {nan, 0, 0}, {0, 0, 0}, true},
      {"position not a number", {0, 0, 0}, {nan, 0, 0}, true},
  };
  for (const Pose& p : poses) {
    test::Harness h;
    PinControl* g = makeGroup(h, 1);
    ASSERT_TRUE(g);
    const vec3 spot = g->defaultPositions()[0];
    tf(*g, 0).setLocalEulerAngles(p.euler);
    tf(*g, 0).setLocalPosition(spot + p.offset);
    EXPECT_EQ(g->isClearPin(0), p.down) << p.what;
    EXPECT_EQ(g->getPinBitmask(), p.down ? 0 : 1) << p.what;
    int32_t clear = -1;
    EXPECT_EQ(g->organizationPin(clear), p.down ? 0 : 1) << p.what;
    EXPECT_EQ(clear, p.down ? 1 : 0) << p.what;
    EXPECT_EQ(g->pin(0)->gameObject().activeSelf(), !p.down) << p.what << ": a fallen pin hides";
    if (!p.down) {
      // Put back exactly, upright.
      EXPECT_EQ(tf(*g, 0).localPosition(), spot) << p.what;
      EXPECT_EQ(tf(*g, 0).localRotation(), eng::quat(1, 0, 0, 0)) << p.what;
    }
    const bool bad = std::isnan(p.euler.x) || std::isnan(p.offset.x);
    EXPECT_EQ(h.log().contains("not a number"), bad) << p.what;
    // A re-rack restores any pin, the broken ones too.
    g->resetPin();
    EXPECT_FALSE(g->isClearPin(0)) << p.what;
    EXPECT_EQ(tf(*g, 0).localPosition(), spot) << p.what;
  }
  test::Harness h;
  PinControl* g = makeGroup(h, 1);
  g->hidePin(0);
  EXPECT_TRUE(g->isClearPin(0));
  EXPECT_TRUE(g->isClearAllPins());
}

TEST(PinJudgement, PinNumbersGiveBitsModuloThirtyTwo) {
  struct Case {
    int first;
    int count;
    uint32_t mask;  // all standing
    bool outOfRange = false;  // said, and numbered from 1
  };
  const Case cases[] = {
      {1, 10, 1023u},
      {11, 10, 1023u << 10},
      {33, 10, 1023u},             // 33 shares bit 0 with pin 1
      {23, 10, 0xffc00000u},       // up to pin 32, bit 31, as an unsigned bit
      {25, 10, 0xff000000u | 3u},  // 33 and 34 wrap to bits 0 and 1
      {0, 10, 1023u, true},
      {-2147483647 - 1, 10, 1023u, true},
      {2147483647, 10, 1023u, true},
  };
  for (const Case& c : cases) {
    test::Harness h;
    PinControl* g = makeGroup(h, c.count, c.first);
    ASSERT_TRUE(g);
    EXPECT_EQ(uint32_t(g->getPinBitmask()), c.mask) << "from " << c.first;
    EXPECT_EQ(h.log().contains("out of range"), c.outOfRange) << "from " << c.first;
    g->hidePin(0);
    EXPECT_EQ(uint32_t(g->getPinBitmask()), c.mask & ~PinControl::pinBit(g->getFirstPinNum() + 1)) << "from " << c.first;
  }
  EXPECT_EQ(PinControl::pinBit(11), 1u << 10);
  EXPECT_EQ(PinControl::pinBit(33), 1u);
  EXPECT_EQ(PinControl::pinBit(32), 1u << 31);
}

TEST(PinJudgement, ARackDownAfterTwoBallsCountsEveryPinAndStandingPinsRestOnTheirSpots) {
  test::Harness h;
  PinControl* g = makeGroup(h, 10, 1, true);
  ASSERT_TRUE(g);
  h.step(2);
  // Ball 1: pins 1 to 4 knocked out, the rest nudged but standing and drifting.
  for (int i = 0; i < 4; ++i) tf(*g, i).setLocalEulerAngles({0, 0, 90});
  for (int i = 4; i < 10; ++i) {
    tf(*g, i).setLocalPosition(g->defaultPositions()[size_t(i)] + vec3(0.1f, 0.05f, -0.1f));
    tf(*g, i).setLocalEulerAngles({20, 30, 0});
    g->pin(size_t(i))->getComponent<eng::Rigidbody>()->setVelocity({1, 0, 2});
  }
  h.step(1);
  int32_t clear = 0;
  EXPECT_EQ(g->organizationPin(clear), 0b1111110000);
  EXPECT_EQ(clear, 4);
  h.step(3);
  for (int i = 4; i < 10; ++i) {
    EXPECT_EQ(tf(*g, i).localPosition(), g->defaultPositions()[size_t(i)]) << i + 1;
    EXPECT_LT(std::abs(tf(*g, i).up().y - 1), 1e-5f) << i + 1;
    auto* rb = g->pin(size_t(i))->getComponent<eng::Rigidbody>();
    EXPECT_EQ(rb->velocity(), vec3(0)) << i + 1;
    EXPECT_EQ(rb->angularVelocity(), vec3(0)) << i + 1;
    EXPECT_FALSE(rb->isKinematic()) << i + 1;
  }
  // Ball 2: the rest go down; the pins hidden after ball 1 count again.
  for (int i = 4; i < 10; ++i) tf(*g, i).setLocalPosition(g->defaultPositions()[size_t(i)] + vec3(1, 0, 0));
  EXPECT_EQ(g->organizationPin(clear), 0);
  EXPECT_EQ(clear, 10);
  EXPECT_TRUE(g->isClearAllPins());
  g->resetPin();
  EXPECT_EQ(g->getPinBitmask(), 1023);
}

TEST(PinJudgement, TheFieldSavesItsShownPinsTwentyFiveToAnInteger) {
  test::Harness h;
  PinControl* g = makeGroup(h, 10, 21);  // pins 21 to 30: 21 to 25 in element 0, 26 to 30 in 1
  ASSERT_TRUE(g);
  g->hidePin(1);   // pin 22
  g->hidePin(6);   // pin 27
  std::vector<int32_t> saved(4, 0);
  g->getPinBitmaskForTempsave(saved);
  EXPECT_EQ(saved, (std::vector<int32_t>{0b11101 << 20, 0b11101, 0, 0}));
  g->resetPin();
  g->setPinBitmaskForTempsave(saved);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(g->pin(size_t(i))->gameObject().activeSelf(), i != 1 && i != 6) << i;
  // An array too short for the group: nothing written past it, nothing hidden for want of it.
  g->resetPin();
  std::vector<int32_t> one(1, 0);
  g->getPinBitmaskForTempsave(one);
  EXPECT_EQ(one[0], 0b11111 << 20);
  g->setPinBitmaskForTempsave(std::vector<int32_t>{0});
  for (int i = 0; i < 10; ++i) EXPECT_EQ(g->pin(size_t(i))->gameObject().activeSelf(), i >= 5) << i;
}

// The online hit record has ten places, for pins 1 to 10. A group's other pins go by the physics
// and are not recorded, and the group says so once; the numbered ones follow the opponent's record
// on its ball, whatever their bodies show.
TEST(PinRecord, OnlyPinsOneToTenAreRecordedAndReplayed) {
  test::Harness h;
  bowl::GameManager& gm = bowl::GameManager::Instance();
  gm.setGameMode(bowl::GameModeType::MULTI);
  gm.setStartPlayer(bowl::Def::PLAYER_MULTI);
  gm.setIsComputer(false);
  PinControl* g = makeGroup(h, 4, 9);  // pins 9 to 12
  ASSERT_TRUE(g);
  h.engine().createObject("Game")->addComponent<bowl::Game>();
  h.step(2);
  ASSERT_EQ(bowl::Game::Instance()->currentPlayer(), bowl::Def::PLAYER_MULTI);

  gm._sendPinInfo.fill(bowl::PIN_INFO(7, true));
  g->hidePin(1);  // pin 10
  g->setPinInfo();
  g->setPinInfo();
  EXPECT_EQ(gm._sendPinInfo[8], bowl::PIN_INFO(0, true));
  EXPECT_EQ(gm._sendPinInfo[9], bowl::PIN_INFO(0, false));
  EXPECT_EQ(gm._sendPinInfo[7], bowl::PIN_INFO(7, true)) << "no other place is touched";

  // The record: 9 fell, 10 stood. The bodies: 9 upright, 10 and 11 lying, 12 upright.
  g->resetPin();
  gm._receivePinInfo[8] = bowl::PIN_INFO(0.1f, false);
  gm._receivePinInfo[9] = bowl::PIN_INFO(0, true);
  tf(*g, 1).setLocalEulerAngles({0, 0, 90});
  tf(*g, 2).setLocalEulerAngles({0, 0, 90});
  int32_t clear = 0;
  EXPECT_EQ(uint32_t(g->organizationPin(clear)), PinControl::pinBit(10) | PinControl::pinBit(12));
  EXPECT_EQ(clear, 2);
  EXPECT_FALSE(g->pin(0)->gameObject().activeSelf()) << "pin 9 fell in the record";
  EXPECT_EQ(tf(*g, 1).localRotation(), eng::quat(1, 0, 0, 0)) << "pin 10 stood in the record";
  EXPECT_EQ(h.log().count("no place in the ten-pin hit record"), 1);
}

// The ten-pin rack's links behind each pin, 1 -> 2, 3 ... 6 -> 9, 10.
const std::vector<std::vector<int>> kBehind = {{2, 3}, {4, 5}, {5, 6}, {7, 8}, {8, 9}, {9, 10}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};

// A group whose pin n has the pins `behind[n - 1]` behind it (0 for an unset place).
PinControl* linkedRack(test::Harness& h, const std::vector<std::vector<int>>& behind = kBehind) {
  eng::Json pins = eng::Json::array(), refs = eng::Json::array();
  for (size_t i = 0; i < behind.size(); ++i) {
    eng::Json child = eng::Json::array();
    for (int b : behind[i]) child.push_back(b ? eng::Json("Rack/P" + std::to_string(b)) : eng::Json());
    pins.push_back({{"name", "P" + std::to_string(i + 1)},
                    {"position", {float(i), 0, 100}},
                    {"components", {{{"type", "Pin"}, {"_child", child}}}}});
    refs.push_back("Rack/P" + std::to_string(i + 1));
  }
  eng::Json rack = eng::Json::array(
      {{{"name", "Rack"}, {"children", pins}, {"components", {{{"type", "PinControl"}, {"_pins", refs}}}}}});
  auto roots = eng::buildObjects(h.engine(), rack, nullptr, "test rack");
  return roots ? roots->front()->getComponent<PinControl>() : nullptr;
}

TEST(PinValue, LeavesOneTwoLeavesFourAFullRackSixteen) {
  test::Harness h;
  PinControl* g = linkedRack(h);
  ASSERT_TRUE(g);
  auto value = [&](int n) { return g->pin(size_t(n - 1))->getValue(); };
  EXPECT_EQ(value(7), 1);
  EXPECT_EQ(value(4), 4);   // 7 and 8 behind it
  EXPECT_EQ(value(2), 8);   // 2.5 + 2 + 1.5 + 2: pin 8 counts under 4 and under 5
  EXPECT_EQ(value(1), 16);  // 2.5 + 6 + 1.5 + 6
  EXPECT_EQ(g->pin(0)->getChildValue(), 14);
  // Hidden pins count as gone, and so does an unset place.
  g->hidePin(7);  // pin 8
  EXPECT_EQ(value(4), 2.5f);
  EXPECT_EQ(value(5), 2.5f);  // first child gone: 1, and 1.5 for pin 9
  g->hidePin(1);  // pin 2
  EXPECT_EQ(value(1), 1 + 1.5f + 5);  // 3 over 5 (over 9) and 6 (over 9, 10)
}

// Links that lead back onto their own way are scene faults: they are said and counted no further,
// however they branch (two links back at every pin would otherwise double the walk at each step).
TEST(PinValue, LinksBackAreCountedNoFurtherAndExtraPlacesAreDropped) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> behind;
    float value;  // pin 1's
    bool loop;
  };
  const Case cases[] = {
      {"behind itself twice", {{1, 1}}, 1, true},
      {"two pins behind each other", {{2, 2}, {1, 1}}, 2.5f + 1.5f, true},
      {"a ring of three", {{2, 3}, {3, 1}, {1, 2}}, 2.5f + 1 + 1.5f + 1, true},
      {"a third place", {{2, 3, 4}, {0, 0}, {0, 0}, {0, 0}}, 4, false},
  };
  for (const Case& c : cases) {
    test::Harness h;
    PinControl* g = linkedRack(h, c.behind);
    ASSERT_TRUE(g) << c.what;
    EXPECT_EQ(g->pin(0)->getValue(), c.value) << c.what;
    EXPECT_EQ(h.log().contains("link back in a loop"), c.loop) << c.what;
    EXPECT_EQ(h.log().contains("two are kept"), c.behind[0].size() > 2) << c.what;
  }
}

}  // namespace
