#pragma once
// The in-game screen over the lane: the mode's score panel, the notices, the stage banner, the
// base row of buttons (item box, change ball, chat), the item box and chat panels, the camera-skip
// and pause buttons, the tutorial hint and the control-disabled image. The referee, the ball and
// the intro camera drive it through IngameHud; its own logic is the small state that decides what
// the pause button and the back key do. Parts that a layout lacks are skipped with a log line.
#include "engine/audio/audio_clip.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"
#include "engine/time/routine.h"
#include "engine/ui/image.h"
#include "play/ingame_hud.h"
#include "screens/hud/notices.h"
#include "screens/hud/pin_state_notice.h"
#include "screens/hud/score_ui.h"

#include <memory>
#include <set>
#include <string_view>

namespace bowl {

class ItemBoxManager;

class UIIngame : public IngameHud {
 public:
  static void reflect(eng::TypeBuilder<UIIngame>& t);

  void start() override;
  void onEnable() override;
  void onApplicationPause(bool paused) override;
  bool backkey() override;

  void setUIState(INGAME_UI_STAGE state) override { _uiState = state; }
  void showBoxSelect(bool isStateChange) override;
  void reset() override;
  void setScore(int32_t player, const std::vector<Score>& score) override;
  void addFrameBox() override;
  void setVisibleFrame(int32_t frame) override;
  void resetForNextRound() override;
  void setPinStateNotice(Def::SPLIT_TYPE pinState, const Score& lastScore, const Score& score, int32_t pinbitmask,
                         int32_t strikeCount) override;
  void setFrameNotice(int32_t frame) override;
  void setTurnNotice(int32_t player) override;
  void disableItemButton(Def::ITEM_TYPE type) override;
  void resetPinVisualizer() override;
  void setPinVisualizer(int32_t pinBitmask) override;
  void setPinVisualizerBonusPin(int32_t pinBitmask) override;
  void setStageAlert(bool isEnable) override;
  void showCamSkipButton() override;
  void hideCamSkipButton() override;
  void showTutorial() override;
  void setTutorialStep(TUTORIAL_STEP step) override;
  void controlDisableAlert() override;
  bool isTutorialShowing() const override;

  // Button handlers.
  void pause();
  void showItemBox();
  void showBoxSelectWithSound();
  void showMessageBox();
  void skipCamMove();
  void showBallChange();

  INGAME_UI_STAGE uiState() const { return _uiState; }
  ScoreUI* currentUI() const { return _currentUI.get(); }
  eng::GameObject* camSkipButton() const { return _btnCamSkip.get(); }
  // The item box panel's manager, or null when the layout has none.
  ItemBoxManager* itemBoxManager() const;

 private:
  // The panel of the mode, only while its object is itself active.
  ScoreUI* activePanel();
  eng::Routine blink();
  // Once per screen, so a round-by-round call to a missing part logs one line.
  void missing(std::string_view what);
  void playButtonSound();

  INGAME_UI_STAGE _uiState = INGAME_UI_STAGE::BASE;
  eng::Ref<ScoreUI> _multiUI, _stageUI;
  eng::Ref<eng::GameObject> _bonusUI;
  eng::Ref<ScoreUI> _offlineUI, _100PinUI, _currentUI;
  eng::Ref<FrameNoticeManager> _frameNotice;
  eng::Ref<PinStateNoticeManager> _pinStateNotice;
  eng::Ref<TurnNoticeManager> _turnNotice;
  eng::Ref<eng::GameObject> _itemBoxButon, _ballSelectButton, _macroButton, _itemBox, _messageBox;
  eng::Ref<StageAlert> _stageAlert;
  eng::Ref<eng::GameObject> _btnCamSkip, _btnPause, _tutorialPopup;
  eng::Ref<eng::ui::Image> _imgControlDisabled;
  std::shared_ptr<eng::AudioClip> _bgm;

  eng::RoutineId _blink = 0;
  std::set<std::string, std::less<>> _told;
};

}  // namespace bowl
