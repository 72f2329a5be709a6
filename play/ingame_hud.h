#pragma once
// The in-game HUD as play drives it: the referee, the ball and the intro camera call these, the
// screens floor's in-game screen implements them. Play finds the HUD through the link its scene
// sets or by type in the loaded scenes (Instance), and never includes the screens.
#include "core/def.h"
#include "core/score.h"
#include "core/singleton.h"
#include "core/ui/ui_screen.h"

#include <cstdint>
#include <vector>

namespace bowl {

// The tutorial hint's steps, set by the ball and the referee.
enum class TUTORIAL_STEP : int32_t { NONE = 0, TOUCH = 1, BALL_POSITION = 2, TILT = 3 };

class IngameHud : public UIScreen {
 public:
  // What the pause button and the back key do next.
  enum class INGAME_UI_STAGE : int32_t {
    BASE = 0,
    ITEMBOX = 1,
    MESSAGEBOX = 2,
    TURN_NOTICE = 3,
    FRAME_NOTICE = 4,
    PINSTATE_NOTICE = 5,
  };

  static void reflect(eng::TypeBuilder<IngameHud>& t);

  // The HUD of the loaded scenes, or null (outside the game scenes).
  static IngameHud* Instance() { return SceneInstance<IngameHud>::get(); }

  virtual void setUIState(INGAME_UI_STAGE state) = 0;
  // Shows the base row of buttons; true also returns to BASE.
  virtual void showBoxSelect(bool isStateChange) = 0;
  virtual void reset() = 0;
  // `score`: the player's balls so far, in order.
  virtual void setScore(int32_t player, const std::vector<Score>& score) = 0;
  virtual void addFrameBox() = 0;
  virtual void setVisibleFrame(int32_t frame) = 0;  // 0-based
  virtual void resetForNextRound() = 0;
  // `pinbitmask`: the pins standing after the ball; `strikeCount`: the player's strike chain.
  virtual void setPinStateNotice(Def::SPLIT_TYPE pinState, const Score& lastScore, const Score& score,
                                 int32_t pinbitmask, int32_t strikeCount) = 0;
  virtual void setFrameNotice(int32_t frame) = 0;
  virtual void setTurnNotice(int32_t player) = 0;
  virtual void disableItemButton(Def::ITEM_TYPE type) = 0;
  virtual void resetPinVisualizer() = 0;
  virtual void setPinVisualizer(int32_t pinBitmask) = 0;
  virtual void setPinVisualizerBonusPin(int32_t pinBitmask) = 0;
  virtual void setStageAlert(bool isEnable) = 0;
  virtual void showCamSkipButton() = 0;
  virtual void hideCamSkipButton() = 0;
  virtual void showTutorial() = 0;
  virtual void setTutorialStep(TUTORIAL_STEP step) = 0;
  // The blink that tells a touch during the opponent's turn does nothing.
  virtual void controlDisableAlert() = 0;
  // The tutorial hint is on screen (the ball waits for it).
  virtual bool isTutorialShowing() const = 0;
};

}  // namespace bowl
