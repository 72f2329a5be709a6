#pragma once
// A HUD that takes every call and does nothing: tests derive from it and override only what they
// watch, so a new HUD operation is added here once.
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

}  // namespace test
