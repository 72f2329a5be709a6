#pragma once
// A HUD that takes every call and does nothing: tests derive from it and override only what they
// watch, so a new HUD operation is added here once.
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/ingame_hud.h"

namespace test {

struct QuietHud : bowl::IngameHud {
  void setUIState(INGAME_UI_STAGE) override {}
  void showBoxSelect(bool) override {}
  void reset() override {}
  void setScore(int32_t, const std::vector<bowl::Score>&) override {}
  void addFrameBox() override {}
  void setVisibleFrame(int32_t) override {}
  void resetForNextRound() override {}
  void setPinStateNotice(bowl::Def::SPLIT_TYPE, const bowl::Score&, const bowl::Score&, int32_t, int32_t) override {}
  void setFrameNotice(int32_t) override {}
  void setTurnNotice(int32_t) override {}
  void disableItemButton(bowl::Def::ITEM_TYPE) override {}
  void resetPinVisualizer() override {}
  void setPinVisualizer(int32_t) override {}
  void setPinVisualizerBonusPin(int32_t) override {}
  void setStageAlert(bool) override {}
  void showCamSkipButton() override {}
  void hideCamSkipButton() override {}
  void showTutorial() override {}
  void setTutorialStep(bowl::TUTORIAL_STEP) override {}
  void controlDisableAlert() override {}
  bool isTutorialShowing() const override { return false; }
};

// A stand-in in the place of the scene's in-game screen, right after the scene loads: the real
// screen goes, so the referee, the ball and the cameras all reach the stand-in.
template <class T> T* standInHud(eng::Engine& e) {
  for (bowl::IngameHud* real : e.findObjectsOfType<bowl::IngameHud>(true)) e.destroyImmediate(&real->gameObject());
  return e.createObject("IngameUI", e.find("UIScreen"))->addComponent<T>();
}

}  // namespace test
