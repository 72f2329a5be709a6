// The rack of the game's template under real physics: a ball at throw speed knocks it over, the
// group's judgement agrees with where each body lies, and the same throw leaves the same pins.
#include "core/def.h"
#include "core/game_manager.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "play/lane/lane.h"
#include "play/lane/rack.h"
#include "play/pins/pin_control.h"
#include "play/referee/game.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

namespace lane = bowl::lane;

constexpr double kStep = 0.02;

// Standing pins as a mask, judged by the group, after a ball thrown from `x` has settled.
int32_t leaveAfter(float x) {
  test::Harness h;
  lane::Rack rack = lane::buildRack(h.engine());
  EXPECT_TRUE(rack.group);
  if (!rack.group) return -1;
  h.step(10, kStep);
  lane::throwBall(rack, x);
  h.step(9 * 50, kStep);  // five seconds down the lane, four to settle
  // Each body's own pose: near upright on its spot stands, lying or gone from it is down. (A pin
  // leaning between, about both axes at once, is the judgement's own business.)
  for (int i = 0; i < 10; ++i) {
    const eng::GameObject* p = rack.pins[size_t(i)];
    const eng::vec3 at = p->transform().position();
    const float lean = glm::degrees(std::acos(std::clamp(p->transform().up().y, -1.0f, 1.0f)));
    const float off = std::hypot(at.x - lane::kPinSpots[i].x, at.z - lane::kPinSpots[i].z);
    std::printf("  pin %d: lean %.1f, %.3f off its spot%s\n", i + 1, lean, off, p->activeSelf() ? "" : ", hidden");
    if (lean < 30 && off < 0.15f) {
      EXPECT_FALSE(rack.group->isClearPin(i)) << "pin " << i + 1 << " at x " << x;
    }
    if (lean > 60 || off > 0.25f) {
      EXPECT_TRUE(rack.group->isClearPin(i)) << "pin " << i + 1 << " at x " << x;
    }
  }
  return rack.group->getPinBitmask();
}

std::string pinsOf(int32_t mask) {
  std::string s;
  for (int n = 1; n <= 10; ++n)
    if (mask & (1 << (n - 1))) s += (s.empty() ? "" : "-") + std::to_string(n);
  return s.empty() ? "strike" : s;
}

TEST(RackPhysics, ANoseHitTakesTheHeadPinAndLeavesPinsOnBothSides) {
  const int32_t nose = leaveAfter(0);
  std::printf("nose hit leaves %s\n", pinsOf(nose).c_str());
  EXPECT_EQ(nose & 1, 0) << "the head pin falls";
  EXPECT_NE(nose, 0) << "a nose hit is no strike";
  int32_t left = 0, right = 0;
  for (int i = 0; i < 10; ++i) {
    if (lane::kPinSpots[i].x < 0) left |= 1 << i;
    if (lane::kPinSpots[i].x > 0) right |= 1 << i;
  }
  EXPECT_TRUE((nose & left) && (nose & right)) << pinsOf(nose) << ": pins stand on both sides";
  EXPECT_EQ(leaveAfter(0), nose) << "the same throw leaves the same pins";
  std::printf("pocket hit leaves %s\n", pinsOf(leaveAfter(0.376f)).c_str());
}

}  // namespace

namespace {

// The game's rack in an online match against a remote opponent, `first` to throw.
lane::Rack onlineRack(test::Harness& h, int32_t first) {
  bowl::GameManager& gm = bowl::GameManager::Instance();
  gm.setGameMode(bowl::GameModeType::MULTI);
  gm.setStartPlayer(first);
  gm.setIsComputer(false);
  lane::Rack rack = lane::buildRack(h.engine());
  h.engine().createObject("Game")->addComponent<bowl::Game>();
  h.step(10, kStep);
  return rack;
}

// The online opponent's ball replays its hit from the record it sent: a pin that stood there is
// held and stands whatever strikes it, the others are thrown over and hidden.
TEST(RackPhysics, TheOpponentsReplayedHitLeavesWhatItsRecordSays) {
  test::Harness h;
  bowl::GameManager& gm = bowl::GameManager::Instance();
  lane::Rack rack = onlineRack(h, bowl::Def::PLAYER_MULTI);
  ASSERT_EQ(bowl::Game::Instance()->currentPlayer(), bowl::Def::PLAYER_MULTI);
  // It stood: the head pin and the 10; everything else fell, one after another.
  for (int i = 0; i < 10; ++i) gm._receivePinInfo[size_t(i)] = bowl::PIN_INFO(0.05f * float(i), i == 0 || i == 9);
  lane::throwBall(rack, 0);  // square on the head pin
  h.step(8 * 50, kStep);
  EXPECT_TRUE(rack.pins[0]->getComponent<eng::Rigidbody>()->isKinematic()) << "held for the replay";
  EXPECT_GT(rack.pins[0]->transform().up().y, 0.99f) << "struck, and still up";
  int32_t clear = 0;
  EXPECT_EQ(rack.group->organizationPin(clear), 1 | 1 << 9);
  EXPECT_EQ(clear, 8);
  for (int i = 1; i < 9; ++i) EXPECT_FALSE(rack.pins[size_t(i)]->activeSelf()) << "pin " << i + 1 << " is hidden";
  EXPECT_FALSE(rack.pins[0]->getComponent<eng::Rigidbody>()->isKinematic()) << "back on its spot, free again";
}

// Player 1's ball starts every pin's hit clock as it enters the pin area; each pin keeps the time
// to its first touch, and the group records that with whether the pin stands, for the opponent.
TEST(RackPhysics, PlayerOnesHitIsTimedPinByPinForTheOpponent) {
  test::Harness h;
  bowl::GameManager& gm = bowl::GameManager::Instance();
  lane::Rack rack = onlineRack(h, bowl::Def::PLAYER_1);
  ASSERT_EQ(bowl::Game::Instance()->currentPlayer(), bowl::Def::PLAYER_1);
  lane::throwBall(rack, 0);  // square on the head pin
  h.step(9 * 50, kStep);
  int32_t clear = 0;
  const int32_t leave = rack.group->organizationPin(clear);
  rack.group->setPinInfo();
  const auto& sent = gm._sendPinInfo;
  ASSERT_FALSE(sent[0].isKinematic()) << "the head pin falls";
  // The ball reaches the head pin a few hundredths after the pin area; it is touched first.
  EXPECT_GT(sent[0].delayTime(), 0.0f);
  EXPECT_LT(sent[0].delayTime(), 0.5f);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(sent[size_t(i)].isKinematic(), ((leave >> i) & 1) != 0) << "pin " << i + 1;
    if (!sent[size_t(i)].isKinematic()) {
      EXPECT_GE(sent[size_t(i)].delayTime(), sent[0].delayTime()) << "pin " << i + 1 << " fell, so it was touched";
    }
  }
}

// The bonus field: a hundred pins on the wide floor, ten groups numbered on from one another.
TEST(BonusField, AHundredPinsInGroupsOfTenNumberedOn) {
  test::Harness h;
  ASSERT_TRUE(h.engine().loadSceneNow("BonusScene"));
  auto groups = h.engine().findObjectsOfType<bowl::PinControl>(true);
  ASSERT_EQ(groups.size(), 10u);
  for (size_t g = 0; g < groups.size(); ++g) {
    ASSERT_EQ(groups[g]->pinCount(), 10u);
    EXPECT_EQ(groups[g]->getFirstPinNum(), int32_t(10 * g)) << "group " << g;
    for (size_t i = 0; i < 10; ++i) {
      const eng::vec3 at = groups[g]->pin(i)->transform().position();
      EXPECT_LT(std::abs(at.x) + lane::kPinBellyDiameter / 2, lane::kGroundWidthBonus / 2);
      EXPECT_LT(at.z, lane::kPitZ);
    }
  }
}

}  // namespace
