#pragma once
// A game scene of the shipped data with everything real in it (referee, ball, pins, lane
// builder, cameras) and a HUD that paces the notices: tests play balls in it and settle the pins
// by hand, hiding the ones that are to be down before the ball is judged. Register test::SceneHud
// once in the test program (ENG_REGISTER(test::SceneHud)).
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/ball/move_ball.h"
#include "play/lane/map_tools.h"
#include "play/pins/pin_control.h"
#include "play/referee/game.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace test {

// Keeps what the referee shows of the bonus pins.
struct SceneHud : PacingHud {
  std::vector<int32_t> bonusShown;
  void setPinVisualizerBonusPin(int32_t mask) override { bonusShown.push_back(mask); }
};

struct SceneRig {
  static constexpr double kStep = 0.02;  // a frame, a physics step
  Harness h;
  bowl::Game* game = nullptr;
  bowl::MoveBall* ball = nullptr;
  eng::Rigidbody* body = nullptr;
  bowl::PinControl* rack = nullptr;  // the first pin group
  SceneHud* hud = nullptr;

  // The scene of the mode (the bonus scene for a bonus stage and the hundred-pin mode) at stage
  // 10, whose ball shows no tilt hint; `options` may name the data folder of an earlier run.
  explicit SceneRig(bowl::GameModeType mode = bowl::GameModeType::STAGE, bool bonusStage = false,
                    const std::function<void(bowl::GameManager&)>& setUp = {}, HarnessOptions options = {})
      : h(std::move(options)) {
    bowl::GameManager& gm = bowl::GameManager::Instance();
    gm.setGameMode(mode);
    gm.setIsBonusStage(bonusStage);
    gm.setStageScore1(0);
    bowl::PlayerInfo& p = bowl::PlayerInfo::Instance();
    p.setLevel(10);
    p.isFirstIngame();  // the first match's tutorial is not for these tests
    if (setUp) setUp(gm);
    eng::Engine& e = h.engine();
    EXPECT_TRUE(e.loadSceneNow(bonusStage || mode == bowl::GameModeType::PIN_100 ? "BonusScene" : "GameScene"));
    hud = standInHud<SceneHud>(e);
    h.step(1, kStep);
    // The stage's own obstacles step aside: these tests place what they need.
    if (bowl::MapTools* tools = bowl::MapTools::Instance()) tools->clearAllObstacles();
    game = bowl::Game::Instance();
    ball = bowl::MoveBall::Instance();
    body = ball->getComponent<eng::Rigidbody>();
    rack = e.findObjectOfType<bowl::PinControl>();
  }
  bool ready(double seconds = 15) {
    return h.stepUntil([&] { return ball->ballStatus() == bowl::BallStatus::STAND_BY; }, seconds, kStep);
  }
  eng::GameObject& find(const char* name) { return *h.engine().find(name); }
  // Found while hidden too.
  eng::GameObject& blocker() { return *h.engine().activeScene().findRoot("GutterBlocker"); }
  float floorWidth() { return find("Floor").transform().localScale().x; }
  // Ends the ball standing ready with the pins `down` (pin numbers of every group) hidden, and
  // lets the referee judge it.
  void judgeWithDown(const std::set<int>& down) {
    for (bowl::PinControl* group : h.engine().findObjectsOfType<bowl::PinControl>())
      for (size_t i = 0; i < group->pinCount(); ++i)
        if (down.count(group->getFirstPinNum() + 1 + int(i))) group->hidePin(int32_t(i));
    game->skipRound();
    h.stepSeconds(bowl::GameManager::Instance().isBonusStage() ? 3.1 : 2.1, kStep);
  }
  // The same with the rack's pins of `standing` (a pin bitmask) left standing.
  void judgeWithStanding(int32_t standing) {
    std::set<int> down;
    for (int n = 1; n <= 10; ++n)
      if (!(standing >> (n - 1) & 1)) down.insert(n);
    judgeWithDown(down);
  }
  const bowl::Score& lastBall() const { return game->myScore().back(); }
  // The ball's height and size before an item is switched.
  float yBefore = 0, sizeBefore = 1;
};

// Pin numbers from..to.
inline std::set<int> pinRange(int from, int to) {
  std::set<int> s;
  for (int n = from; n <= to; ++n) s.insert(n);
  return s;
}

}  // namespace test
