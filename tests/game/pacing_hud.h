#pragma once
// A HUD that closes each notice on time and calls the referee back, as the in-game screen does:
// the turn notice after half a second, the frame and result notices after a second. Tests that
// play whole balls in the game scenes derive from it; register it (or the derived type) in the
// test program.
#include "play/referee/game.h"
#include "tests/game/quiet_hud.h"

namespace test {

struct PacingHud : QuietHud {
  int resultNotices = 0;
  void setPinStateNotice(bowl::Def::SPLIT_TYPE, const bowl::Score&, const bowl::Score&, int32_t, int32_t) override {
    ++resultNotices;
    startRoutine(later(1, &bowl::Game::setNextRound));
  }
  void setFrameNotice(int32_t) override { startRoutine(later(1, &bowl::Game::setPlayableBall)); }
  void setTurnNotice(int32_t) override { startRoutine(later(0.5f, &bowl::Game::setFrameNotice)); }
  // As the real one, the HUD takes the tutorial that was due.
  void showTutorial() override {
    if (bowl::Game* g = bowl::Game::Instance()) g->setIsTutorial(false);
  }

 private:
  eng::Routine later(float seconds, void (bowl::Game::*next)()) {
    co_await eng::WaitSeconds{seconds};
    if (bowl::Game* g = bowl::Game::Instance()) (g->*next)();
  }
};

}  // namespace test
