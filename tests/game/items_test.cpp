// The items of one ball in the game scenes, with the real referee, ball, rack and floor: what each
// one switches and how the item bit set reads it back, the floor's width, bonus-pin points, when
// items are offered, and the blockers and the ghost ball against real bodies.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/ball/move_ball.h"
#include "play/lane/lane.h"
#include "play/pins/pin_control.h"
#include "play/referee/game.h"
#include "tests/game/scene_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using bowl::BallStatus;
using bowl::Def;
using bowl::Game;
using bowl::GameManager;
using bowl::GameModeType;
using bowl::MoveBall;
using ITEM = Def::ITEM_TYPE;
using eng::vec3;
namespace lane = bowl::lane;

namespace {

using Rig = test::SceneRig;
constexpr double kStep = Rig::kStep;

}  // namespace

ENG_REGISTER(test::SceneHud);

namespace {

int32_t pins(std::initializer_list<int> numbers) {
  int32_t m = 0;
  for (int n : numbers) m |= int32_t(1u << (n - 1));
  return m;
}

// ---- each item on and off

struct ItemCase {
  const char* name;
  ITEM type;
  void (Game::*use)(bool);
  std::function<void(Rig&, bool on, const std::string& what)> looks;
};
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

const ItemCase kItems[] = {
    {"SizeUp", ITEM::SIZE_UP, &Game::item_SizeUp,
     [](Rig& r, bool on, const std::string& what) {
       const float size = on ? Def::BALL_SIZE_BIG : Def::BALL_SIZE_DEFAULT;
       EXPECT_EQ(r.ball->transform().localScale(), vec3(size)) << what;
       EXPECT_EQ(r.ball->twinBall()->transform().localScale(), vec3(size)) << what << ": the twin too";
       // Lifted by half the growth, and left where it is when it shrinks.
       const float lift = on && r.sizeBefore < size ? (size - r.sizeBefore) / 2 : 0;
       EXPECT_NEAR(r.ball->transform().position().y, r.yBefore + lift, 1e-4f) << what;
     }},
    {"GutterBlocker", ITEM::NO_GUTTER, &Game::item_gutterBlocker,
     [](Rig& r, bool on, const std::string& what) {
       EXPECT_EQ(r.blocker().activeSelf(), on) << what;
       EXPECT_EQ(r.floorWidth(), on ? lane::kGroundWidthBlocked : lane::kGroundWidth) << what;
     }},
    {"BonusPins", ITEM::BONUS_PIN, &Game::item_randomBonusPin,
     [](Rig& r, bool on, const std::string& what) {
       EXPECT_EQ(r.game->bonusPinBitmask(), on ? Game::FULL_RACK : 0) << what;
       EXPECT_EQ(r.hud->bonusShown.back(), on ? Game::FULL_RACK : 0) << what;
       auto bonus = r.h.engine().resources().load<eng::Material>("materials/lane/pin_bonus");
       for (size_t i = 0; i < r.rack->pinCount(); ++i)
         EXPECT_EQ(r.rack->pin(i)->getComponent<eng::MeshRenderer>()->sharedMaterial() == bonus, on) << what << i;
     }},
    {"TwinBall", ITEM::TWIN_BALL, &Game::item_twinBall,
     [](Rig& r, bool on, const std::string& what) {
       eng::GameObject* twin = r.ball->twinBall();
       EXPECT_EQ(twin->activeSelf(), on) << what;
       if (on) {
         EXPECT_NEAR(twin->transform().position().x, -r.ball->transform().position().x, 1e-4f) << what;
       }
     }},
    {"GhostBall", ITEM::GHOST_BALL, &Game::item_ghostBall,
     [](Rig& r, bool on, const std::string& what) {
       EXPECT_EQ(r.h.engine().layers().layerToName(r.ball->gameObject().layer()), on ? "GhostBall" : "Ball") << what;
       const eng::Color c = r.ball->getComponent<eng::MeshRenderer>()->material()->color();
       EXPECT_NEAR(c.a, on ? 0.3921f : 1.0f, 1e-4f) << what << ": see-through";
       EXPECT_EQ(c.r + c.g + c.b, 3.0f) << what << ": white";
     }},
};

class Item : public testing::TestWithParam<ItemCase> {};

TEST_P(Item, SwitchesItsLookAndItsBitAndResetClearsIt) {
  const ItemCase& c = GetParam();
  Rig rig;
  ASSERT_TRUE(rig.ready());
  // Off the centre line, so the twin's mirror place shows.
  const vec3 start = rig.ball->transform().position();
  rig.ball->transform().setPosition({0.8f, start.y, start.z});
  const int32_t bit = 1 << int32_t(c.type);
  for (bool on : {true, false, true}) {
    rig.yBefore = rig.ball->transform().position().y, rig.sizeBefore = rig.ball->size();
    (rig.game->*c.use)(on);
    EXPECT_EQ(rig.game->itemBits(), on ? bit : 0) << c.name << (on ? " on" : " off");
    c.looks(rig, on, std::string(c.name) + (on ? " on" : " off"));
  }
  rig.yBefore = rig.ball->transform().position().y, rig.sizeBefore = rig.ball->size();
  rig.game->resetItems();
  EXPECT_EQ(rig.game->itemBits(), 0);
  c.looks(rig, false, std::string(c.name) + " reset");
  // Switched on again from a bit set, as a resumed match or a replayed ball does.
  rig.game->applyItems(bit);
  EXPECT_EQ(rig.game->itemBits(), bit);
}

INSTANTIATE_TEST_SUITE_P(Items, Item, testing::ValuesIn(kItems),
                         [](const testing::TestParamInfo<ItemCase>& i) { return std::string(i.param.name); });

TEST(Items, AllAtOnceReadBackAsTheirBitsAndResetInOneCall) {
  Rig rig;
  ASSERT_TRUE(rig.ready());
  rig.game->applyItems(31);
  EXPECT_EQ(rig.game->itemBits(), 31);
  rig.game->resetItems();
  EXPECT_EQ(rig.game->itemBits(), 0);
}

// The floor meets the blockers on a lane; a bonus field is wide whatever they do.
TEST(Items, TheFloorsWidthByLaneAndBlocker) {
  struct Case {
    bool bonusStage, blocker;
    float width;
  };
  for (const Case& c : {Case{true, true, lane::kGroundWidthBonus}, Case{true, false, lane::kGroundWidthBonus},
                        Case{false, true, lane::kGroundWidthBlocked}, Case{false, false, lane::kGroundWidth}}) {
    Rig rig(GameModeType::STAGE, c.bonusStage);
    rig.game->item_gutterBlocker(c.blocker);
    EXPECT_EQ(rig.floorWidth(), c.width) << "bonus " << c.bonusStage << ", blocker " << c.blocker;
    EXPECT_EQ(rig.find("Floor").transform().localScale().z, lane::kFloorLength);
    EXPECT_EQ(rig.blocker().activeSelf(), c.blocker);
  }
}

// ---- bonus pins

TEST(Items, BonusPinsMarkTheStandingPinsAndEarnAPointEachWhenDown) {
  Rig rig;
  ASSERT_TRUE(rig.ready());
  rig.judgeWithStanding(pins({3, 7}));
  ASSERT_EQ(rig.game->pinBitmask(), pins({3, 7}));
  ASSERT_TRUE(rig.ready());
  EXPECT_TRUE(rig.game->isBonusScorePinAble());
  EXPECT_EQ(rig.game->getBonusAblePinBitmask(), pins({3, 7}));
  rig.game->item_randomBonusPin(true);
  EXPECT_EQ(rig.game->bonusPinBitmask(), pins({3, 7})) << "every standing pin, none at random";
  EXPECT_EQ(rig.hud->bonusShown.back(), pins({3, 7}));
  // Used again with every standing pin marked: nothing changes.
  EXPECT_FALSE(rig.game->isBonusScorePinAble());
  const size_t shown = rig.hud->bonusShown.size();
  rig.game->setRandomBonusPin();
  EXPECT_EQ(rig.game->bonusPinBitmask(), pins({3, 7}));
  EXPECT_EQ(rig.hud->bonusShown.size(), shown) << "nothing marked, nothing shown";

  rig.judgeWithStanding(pins({7}));  // pin 3 falls
  EXPECT_EQ(rig.lastBall().bonusScore(), 1);
  EXPECT_EQ(rig.game->myBonusScore(), 1);
  EXPECT_EQ(rig.game->getTotalScore(Def::PLAYER_1), 9 + 1);

  // The next frame on a full rack: all ten marked, a strike earns ten.
  ASSERT_TRUE(rig.ready());
  EXPECT_EQ(rig.game->bonusPinBitmask(), 0) << "the marks went with the ball";
  rig.game->item_randomBonusPin(true);
  EXPECT_EQ(rig.game->bonusPinBitmask(), Game::FULL_RACK);
  rig.judgeWithStanding(0);
  EXPECT_EQ(rig.lastBall().pinCount(), 10);
  EXPECT_EQ(rig.lastBall().bonusScore(), 10);
  EXPECT_EQ(rig.game->myBonusScore(), 11);
}

// Items and the ball choice are for a local player's ball standing ready.
TEST(Items, OfferedOnlyForALocalPlayersBallStandingReady) {
  {
    Rig rig;
    ASSERT_TRUE(rig.ready());
    EXPECT_TRUE(rig.game->isItemUseable());
    rig.ball->startBall();
    EXPECT_FALSE(rig.game->isItemUseable()) << "a rolling ball";
  }
  {
    Rig rig(GameModeType::MULTI, false, [](GameManager& gm) {
      gm.setIsComputer(true);
      gm.setStartPlayer(Def::PLAYER_MULTI);
    });
    rig.game->startCamMove();
    ASSERT_TRUE(rig.ready());
    EXPECT_EQ(rig.game->currentPlayer(), Def::PLAYER_MULTI);
    EXPECT_FALSE(rig.game->isItemUseable()) << "the opponent's ball";
  }
}

// ---- against real bodies

// The rails stand from the gutter's outer edge to the widened floor's, a ball high.
TEST(Items, TheBlockersRailsMeetTheWidenedFloor) {
  Rig rig;
  rig.game->item_gutterBlocker(true);
  rig.h.step(1, kStep);
  for (const char* name : {"RailLeft", "RailRight"}) {
    const eng::GameObject& rail = rig.find(name);
    const vec3 at = rail.transform().position(), size = rail.transform().localScale();
    EXPECT_NEAR(std::abs(at.x) - size.x / 2, lane::kLaneWidth / 2 + lane::kGutterWidth, 1e-3f) << name;
    EXPECT_NEAR(std::abs(at.x) + size.x / 2, lane::kGroundWidthBlocked / 2, 1e-3f) << name;
    EXPECT_NEAR(at.y + size.y / 2, lane::kBlockerRailHeight, 1e-3f) << name;
  }
}

// A ball thrown hard towards a gutter drops into it; with the blockers it rolls on to the pins.
TEST(Items, WithTheBlockersAGutterBallReachesThePins) {
  for (bool blocker : {false, true}) {
    for (float side : {1.0f, -1.0f}) {
      const std::string what = std::string(blocker ? "blocker, " : "no blocker, ") + (side > 0 ? "right" : "left");
      Rig rig(GameModeType::OFFLINE);  // a lane without obstacles
      ASSERT_TRUE(rig.ready()) << what;
      rig.game->item_gutterBlocker(blocker);
      rig.h.engine().service<eng::Input>().injectAcceleration({side, 0, -1});  // steered towards it
      rig.ball->transform().setPosition({side * 1.4f, lane::kBallRadius, 0});
      rig.ball->startBall(side * 7);
      rig.body->setVelocity({side * 7, 0, 20});
      const bool reached = rig.h.stepUntil(
          [&] { return rig.ball->isGutter() || rig.ball->transform().position().z >= lane::kHeadPinZ - 1; }, 10, kStep);
      ASSERT_TRUE(reached) << what;
      EXPECT_EQ(rig.ball->isGutter(), !blocker) << what;
      if (blocker) {
        EXPECT_LT(std::abs(rig.ball->transform().position().x), lane::kGroundWidthBlocked / 2) << what;
        EXPECT_GT(rig.ball->transform().position().y, 0) << what << ": on the floor";
      }
    }
  }
}

// A pillar on the obstacle layer stops the ball; the ghost ball goes through it.
TEST(Items, TheGhostBallPassesAPillarThatStopsTheBall) {
  for (bool ghost : {false, true}) {
    Rig rig(GameModeType::OFFLINE);  // a lane without obstacles of its own
    ASSERT_TRUE(rig.ready());
    eng::GameObject* pillar = rig.h.engine().createObject("Pillar");
    pillar->setLayer(rig.h.engine().layers().nameToLayer("Obstacle"));
    pillar->transform().setPosition({0, 1.5f, 50});
    pillar->addComponent<eng::BoxCollider>()->setSize({2, 3, 1});
    rig.game->item_ghostBall(ghost);
    rig.ball->startBall(0);
    // Within the time a ball stopped there stays before the watchdog ends it.
    const bool through = rig.h.stepUntil([&] { return rig.ball->transform().position().z > 60; }, 6, kStep);
    EXPECT_EQ(through, ghost) << (ghost ? "the ghost goes through" : "the ball is stopped");
    if (!ghost) {
      EXPECT_LT(rig.ball->transform().position().z, 50);
    }
  }
}

}  // namespace
