#pragma once
// Plays the player's balls of the loaded game scene as a player would, through the platform's
// input: each ball standing ready is aimed with a drag across, lifted up its back-swing and thrown
// with a flick, and while it rolls the device is tilted towards a mark at the pins whenever the
// ball would miss it by more than a little. Marks and drags are drawn from the engine's random
// numbers, so a seed plays the same match. Header-only: the match test and the match benchmark
// share it.
#include "core/ui/ui_manager.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/random.h"
#include "engine/scene/engine.h"
#include "play/ball/move_ball.h"
#include "play/input_manager.h"
#include "play/referee/game.h"

#include <algorithm>
#include <string>
#include <vector>

namespace test {

// Whether the popup of that name is up.
inline bool popupShown(const std::string& name) {
  bowl::UIScreen* p = bowl::UIManager::Instance().find(name);
  return p && p->gameObject().activeInHierarchy();
}

class MatchPlayer {
 public:
  MatchPlayer(eng::Engine& engine, double dt) : _e(engine), _dt(dt) {}

  int throws() const { return _throws; }
  // The referee has played its last frame.
  bool over() const {
    const bowl::Game* g = bowl::Game::Instance();
    return g && g->currentFrame() >= g->currentMaxFrame();
  }

  // One frame of play (a throw takes some frames of its own).
  void frame() {
    bowl::MoveBall* ball = bowl::MoveBall::Instance();
    eng::Input& device = _e.service<eng::Input>();
    if (ball && ball->ballStatus() == bowl::BallStatus::STAND_BY) {
      eng::Random& random = _e.service<eng::Random>();
      const float aim = random.range(-0.08f, 0.08f), side = random.range(-0.015f, 0.015f);
      _mark = random.range(-0.6f, 0.6f);
      finger({{aim, 0}, {0, -0.06f}, {0, -0.06f}});   // across, then lifted up the back-swing
      finger({{0, 0.1f}, {0, 0.15f}, {side, 0.15f}});  // a flick forward
      ++_throws;
    }
    float tilt = 0;
    if (ball && ball->ballStatus() == bowl::BallStatus::MOVE)
      if (const eng::Rigidbody* body = ball->getComponent<eng::Rigidbody>()) {
        const eng::vec3 p = ball->transform().position(), v = body->velocity();
        const float miss = p.x + v.x * (100 - p.z) / std::max(v.z, 1.0f) - _mark;
        tilt = miss > 0.15f ? -0.3f : miss < -0.15f ? 0.3f : 0;
      }
    device.injectAcceleration({tilt, 0, -1});
    _e.step(_dt);
  }

  // Frames of play until the popup of that name is up, or `seconds` of game time have passed.
  bool playUntilPopup(const std::string& name, double seconds) {
    for (double t = 0; t < seconds && !popupShown(name); t += _dt) frame();
    return popupShown(name);
  }

 private:
  // A finger from the middle of the screen by each move in turn (fractions of the screen, y up),
  // a frame after each touch.
  void finger(const std::vector<eng::vec2>& moves) {
    const bowl::InputManager& input = bowl::InputManager::Instance();
    const eng::vec2 screen(input.screenWidth, input.screenHeight);
    eng::Input& device = _e.service<eng::Input>();
    eng::vec2 at = screen * 0.5f;
    device.injectTouchDown(0, at);
    _e.step(_dt);
    for (eng::vec2 m : moves) {
      at += m * screen;
      device.injectTouchMove(0, at);
      _e.step(_dt);
    }
    device.injectTouchUp(0, at);
    _e.step(_dt);
  }

  eng::Engine& _e;
  double _dt;
  float _mark = 0;  // where at the pins the player steers for
  int _throws = 0;
};

}  // namespace test
