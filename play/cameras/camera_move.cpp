/*
 * Flies a camera along a Bezier curve through the control points' positions and angles, then hands
 * over to the match's opening notice. A coroutine advances the clock once a frame; skipping only
 * moves that clock to its end, so the coroutine itself still places the camera and finishes. Both
 * the full flight and the one with too few points end in the same closing step.
 */
#include "play/cameras/camera_move.h"

#include "core/game_manager.h"
#include "engine/base/bezier.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "play/ingame_hud.h"
#include "play/referee/game.h"

namespace bowl {

void CameraMove::reflect(eng::TypeBuilder<CameraMove>& t) {
  t.base("IntroCamera")
      .field("_bezierPoint", &CameraMove::_bezierPoint)
      .field("TOTAL_TIME", &CameraMove::TOTAL_TIME)
      .field("_moveCam", &CameraMove::_moveCam);
}
ENG_REGISTER(CameraMove);

// A restart stops the earlier flight first, so two coroutines never advance the same clock; the
// stopped one gives no notice.
void CameraMove::camStart() {
  if (_running) stopRoutine(_running);
  _running = startRoutine(cameraWork());
}

// Takes effect at the loop's next frame; during the opening one-second hold, that hold still runs
// out first.
void CameraMove::skip() { _time = TOTAL_TIME; }

void CameraMove::finish() {
  _flying = false;
  Game* game = Game::Instance();
  IngameHud* hud = IngameHud::Instance();
  const GameModeType m = GameManager::Instance().gameMode();
  if (m == GameModeType::OFFLINE || m == GameModeType::MULTI) {
    if (hud && game) hud->setTurnNotice(game->currentPlayer());
  } else if (game) {
    game->setFrameNotice();
  }
  if (hud) hud->hideCamSkipButton();
}

eng::Routine CameraMove::cameraWork() {
  _time = 0;
  _flying = true;
  // A curve needs three points; with fewer the match would stall waiting for the notice, so it
  // goes on as if the fly-over had ended.
  size_t points = 0;
  for (auto& p : _bezierPoint) points += p ? 1 : 0;
  if (points < 3) {
    if (!_toldFewPoints) {
      _toldFewPoints = true;
      eng::logError("intro camera: {} control points, at least 3 are needed; the fly-over is skipped", points);
    }
    _time = TOTAL_TIME;
    finish();
    co_return;
  }
  eng::Transform* cam = _moveCam ? &_moveCam->transform() : nullptr;
  // Reads the points anew on each call. Angles blend as plain numbers, so 350 and 10 degrees meet
  // near 180, not 0.
  auto place = [&](float t) {
    std::vector<eng::vec3> pos, rot;
    for (auto& p : _bezierPoint) {
      if (!p) continue;
      pos.push_back(p->transform().position());
      rot.push_back(p->transform().localEulerAngles());
    }
    if (!cam) return;
    cam->setPosition(eng::bezier(pos, t));
    cam->setLocalEulerAngles(eng::bezier(rot, t));
  };
  place(0);
  co_await eng::WaitSeconds{1};

  Game* game = Game::Instance();
  const GameModeType m = GameManager::Instance().gameMode();
  IngameHud* hud = IngameHud::Instance();
  // On this player's turn the flight is cut to a single frame after the hold, so no skip button is
  // offered.
  if (game && game->currentPlayer() == Def::PLAYER_MULTI) _time = TOTAL_TIME;
  else if (hud) hud->showCamSkipButton();
  if ((m == GameModeType::STAGE || m == GameModeType::PIN_100) && hud) hud->setStageAlert(false);

  for (;;) {
    co_await eng::WaitEndOfFrame{};
    _time += engine().time().deltaTime;
    // A zero duration goes straight to the curve's end instead of dividing by zero.
    place(TOTAL_TIME > 0 ? _time / TOTAL_TIME : 1);
    if (_time >= TOTAL_TIME) break;
  }
  finish();
}

}  // namespace bowl
