/*
 * Relays match events to the score panel of the current mode and keeps one state that tells what
 * is open over the lane. onEnable() picks the panel by game mode; later score and pin calls reach
 * it through activePanel() and are dropped while it is switched off. The notices, the item box and
 * the message box each set _uiState as they open, and pause(), shared by the button and the back
 * key, acts on that state. showBoxSelect(true) leads back to the base row.
 */
#include "screens/hud/ui_ingame.h"

#include "screens/hud/item_box.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/publisher.h"
#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"
#include "engine/base/log.h"
#include "play/referee/referee.h"

#include <string>

namespace bowl {

namespace {

void setActive(eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

bool isMode(GameModeType m) { return GameManager::Instance().gameMode() == m; }

// Without a referee nothing counts as useable, so the item and ball buttons stay hidden.
bool itemUseable() {
  const Referee* r = Referee::Instance();
  return r && r->isItemUseable();
}

}  // namespace

void UIIngame::reflect(eng::TypeBuilder<UIIngame>& t) {
  t.base("IngameHud")
      .field("_multiUI", &UIIngame::_multiUI)
      .field("_stageUI", &UIIngame::_stageUI)
      .field("_bonusUI", &UIIngame::_bonusUI)
      .field("_offlineUI", &UIIngame::_offlineUI)
      .field("_100PinUI", &UIIngame::_100PinUI)
      .field("_frameNotice", &UIIngame::_frameNotice)
      .field("_pinStateNotice", &UIIngame::_pinStateNotice)
      .field("_turnNotice", &UIIngame::_turnNotice)
      .field("_itemBoxButon", &UIIngame::_itemBoxButon)
      .field("_ballSelectButton", &UIIngame::_ballSelectButton)
      .field("_macroButton", &UIIngame::_macroButton)
      .field("_itemBox", &UIIngame::_itemBox)
      .field("_messageBox", &UIIngame::_messageBox)
      .field("_stageAlert", &UIIngame::_stageAlert)
      .field("_btnCamSkip", &UIIngame::_btnCamSkip)
      .field("_btnPause", &UIIngame::_btnPause)
      .field("_tutorialPopup", &UIIngame::_tutorialPopup)
      .field("_imgControlDisabled", &UIIngame::_imgControlDisabled)
      .field("_bgm", &UIIngame::_bgm)
      .handler("pause", &UIIngame::pause)
      .handler("showItemBox", &UIIngame::showItemBox)
      .handler("showBoxSelectWithSound", &UIIngame::showBoxSelectWithSound)
      .handler("showMessageBox", &UIIngame::showMessageBox)
      .handler("skipCamMove", &UIIngame::skipCamMove)
      .handler("showBallChange", &UIIngame::showBallChange);
}
ENG_REGISTER(UIIngame);

void UIIngame::start() {
  if (_bgm) SoundManager::PlayBGM(_bgm);
  UIManager::Instance().registScreen(std::string(Def::UI_INGAME), this);
}

void UIIngame::onEnable() {
  GameManager& gm = GameManager::Instance();
  switch (gm.gameMode()) {
    case GameModeType::STAGE: _currentUI = _stageUI; break;
    case GameModeType::OFFLINE: _currentUI = _offlineUI; break;
    case GameModeType::MULTI: _currentUI = _multiUI; break;
    case GameModeType::PIN_100: _currentUI = _100PinUI; break;
  }
  // In a bonus stage _currentUI still points to the mode's panel but is not switched on here, so
  // score calls are dropped unless that panel is already active.
  if (gm.isBonusStage()) {
    if (_bonusUI) _bonusUI->setActive(true);
    else missing("bonus-stage panel");
  } else if (_currentUI) {
    _currentUI->gameObject().setActive(true);
  } else {
    missing("score panel of this mode");
  }
}

// Sent away with no popup open, the match waits behind a popup the player answers on return;
// online that is the lost-connection alert, since the opponent does not wait.
void UIIngame::onApplicationPause(bool paused) {
  if (!paused) return;
  UIManager& ui = UIManager::Instance();
  if (ui.isAlreadyPopup()) return;
  if (isMode(GameModeType::MULTI)) ui.showPopup(std::string(Def::POPUP_ALERT), 0, false);
  else ui.showPopup(std::string(Def::POPUP_PAUSE), 0, true);
}

// The back key takes the pause button's whole path, click sound included, and returns true even in
// the states where pause() does nothing more.
bool UIIngame::backkey() {
  pause();
  return true;
}

// Tests the panel's own switch, not its parents': a panel under a hidden parent still receives
// scores and is up to date when the parent returns.
ScoreUI* UIIngame::activePanel() {
  ScoreUI* p = _currentUI.get();
  return p && p->gameObject().activeSelf() ? p : nullptr;
}

// Closes both panels and rebuilds the base row from the present rules. In a bonus stage with items
// useable, for example, the ball button shows but the item box button does not. With isStateChange
// false only the objects change and _uiState keeps its value.
void UIIngame::showBoxSelect(bool isStateChange) {
  const bool useable = itemUseable();
  const bool bonusLane = GameManager::Instance().isBonusStage() || isMode(GameModeType::PIN_100);
  setActive(_itemBoxButon, useable && !bonusLane);
  setActive(_ballSelectButton, useable);
  setActive(_macroButton, isMode(GameModeType::MULTI));
  setActive(_itemBox, false);
  setActive(_messageBox, false);
  if (isStateChange) _uiState = INGAME_UI_STAGE::BASE;
}

void UIIngame::reset() {
  if (ScoreUI* p = activePanel()) p->reset();
  showBoxSelect(true);
}

void UIIngame::setScore(int32_t player, const std::vector<Score>& score) {
  if (ScoreUI* p = activePanel()) p->setScore(player, score);
}

void UIIngame::addFrameBox() {
  if (ScoreUI* p = activePanel()) p->addFrameBox();
}

void UIIngame::setVisibleFrame(int32_t frame) {
  if (ScoreUI* p = activePanel()) p->setVisibleFrame(frame);
}

void UIIngame::resetForNextRound() {
  // False leaves _uiState alone, so a notice that is still up goes on deciding what pause() does.
  showBoxSelect(false);
  if (ItemBoxManager* m = itemBoxManager()) m->reset();
  else missing("ItemBoxManager (reset of the item buttons)");
}

// As with the two notices below, the state is set even when the layout lacks the notice. Nothing
// here watches the notice close: the state stays until another call changes it, such as
// setUIState() or showBoxSelect(true).
void UIIngame::setPinStateNotice(Def::SPLIT_TYPE pinState, const Score& lastScore, const Score& score,
                                 int32_t pinbitmask, int32_t strikeCount) {
  if (_pinStateNotice) _pinStateNotice->setPinState(pinState, lastScore, score, pinbitmask, strikeCount);
  else missing("result notice");
  _uiState = INGAME_UI_STAGE::PINSTATE_NOTICE;
}

void UIIngame::setFrameNotice(int32_t frame) {
  if (_frameNotice) _frameNotice->setFrameNotice(frame);
  else missing("frame notice");
  _uiState = INGAME_UI_STAGE::FRAME_NOTICE;
}

void UIIngame::setTurnNotice(int32_t player) {
  if (_turnNotice) _turnNotice->setTurnNotice(player);
  else missing("turn notice");
  _uiState = INGAME_UI_STAGE::TURN_NOTICE;
}

void UIIngame::disableItemButton(Def::ITEM_TYPE type) {
  if (ItemBoxManager* m = itemBoxManager()) m->disableItemButton(type);
  else missing("ItemBoxManager (disabling a bought item)");
}

ItemBoxManager* UIIngame::itemBoxManager() const { return _itemBox ? _itemBox->getComponent<ItemBoxManager>() : nullptr; }

void UIIngame::resetPinVisualizer() {
  if (ScoreUI* p = activePanel()) p->resetPinVisualizer();
}

void UIIngame::setPinVisualizer(int32_t pinBitmask) {
  if (ScoreUI* p = activePanel()) p->setPinvisualizer(pinBitmask);
}

void UIIngame::setPinVisualizerBonusPin(int32_t pinBitmask) {
  if (ScoreUI* p = activePanel()) p->setPinVisualizerBonusPin(pinBitmask);
}

void UIIngame::setStageAlert(bool isEnable) {
  if (!_stageAlert) return missing("stage banner");
  _stageAlert->gameObject().setActive(isEnable);
  // Runs after the object is switched on, so the banner is not asked to present itself while its
  // own object is still off.
  if (isEnable) _stageAlert->setStageAlert();
}

// Skip and pause take turns on screen. Only the button is hidden, though: backkey() still reaches
// pause().
void UIIngame::showCamSkipButton() {
  setActive(_btnCamSkip, true);
  setActive(_btnPause, false);
}

void UIIngame::hideCamSkipButton() {
  setActive(_btnCamSkip, false);
  setActive(_btnPause, true);
}

void UIIngame::showTutorial() {
  // Cleared before the popup test, so the flag goes off even in a layout that has no hint.
  if (Referee* r = Referee::Instance()) r->setIsTutorial(false);
  if (!_tutorialPopup) return missing("tutorial hint");
  _tutorialPopup->setActive(true);
  setTutorialStep(TUTORIAL_STEP::TOUCH);
}

void UIIngame::setTutorialStep(TUTORIAL_STEP) { missing("TutorialPopup (its steps)"); }

// Looks at the parents too, unlike activePanel(): a hint under a hidden parent does not count as
// showing.
bool UIIngame::isTutorialShowing() const { return _tutorialPopup && _tutorialPopup->activeInHierarchy(); }

void UIIngame::controlDisableAlert() {
  // A repeated alert starts the blinking over; two routines at once would switch the same image on
  // and off out of step.
  stopRoutine(_blink);
  _blink = startRoutine(blink());
}

// Three turns of 0.2 s on and 0.2 s off, 1.2 s in all, ending with the image off.
eng::Routine UIIngame::blink() {
  for (int i = 0; i < 3; ++i) {
    if (_imgControlDisabled) _imgControlDisabled->setEnabled(true);
    co_await eng::WaitSeconds{0.2f};
    if (_imgControlDisabled) _imgControlDisabled->setEnabled(false);
    co_await eng::WaitSeconds{0.2f};
  }
  // The routine is ending, so the next alert must not find its old id and try to stop it.
  _blink = 0;
}

void UIIngame::playButtonSound() { SoundManager::PlaySound(_soundButton, 1.0f); }

// The sound comes before the state is looked at, so a press is heard even when a notice makes it
// do nothing else. An open item box or message box is closed first; it takes a second press, now
// in BASE, to reach the pause popup.
void UIIngame::pause() {
  playButtonSound();
  switch (_uiState) {
    case INGAME_UI_STAGE::BASE:
      PalvuSdk::Instance().ShowInterstitial();
      UIManager::Instance().showPopup(std::string(Def::POPUP_PAUSE), 0, true);
      break;
    case INGAME_UI_STAGE::ITEMBOX:
    case INGAME_UI_STAGE::MESSAGEBOX: showBoxSelect(true); break;
    // The press is handed on as a click on the notice; _uiState is not changed here.
    case INGAME_UI_STAGE::TURN_NOTICE:
      if (_turnNotice) _turnNotice->OnClick();
      else missing("turn notice");
      break;
    case INGAME_UI_STAGE::FRAME_NOTICE:
    case INGAME_UI_STAGE::PINSTATE_NOTICE: break;  // these close by themselves
  }
}

void UIIngame::showItemBox() {
  playButtonSound();
  // The button may still be on screen after items stop being useable, so the rule is asked again;
  // a refused press only sounds and leaves the state as it was.
  if (!itemUseable()) return;
  setActive(_itemBox, true);
  _uiState = INGAME_UI_STAGE::ITEMBOX;
}

void UIIngame::showBoxSelectWithSound() {
  playButtonSound();
  showBoxSelect(true);
}

// Unlike the item box, this panel takes the whole base row away. showBoxSelect() brings the
// buttons back by its own rules, so one that was hidden before stays hidden if its rule still says
// so.
void UIIngame::showMessageBox() {
  playButtonSound();
  setActive(_ballSelectButton, false);
  setActive(_itemBoxButon, false);
  setActive(_macroButton, false);
  setActive(_messageBox, true);
  _uiState = INGAME_UI_STAGE::MESSAGEBOX;
}

// No sound of its own: the camera's cut is the answer.
void UIIngame::skipCamMove() {
  // The buttons swap back first, so pause returns even when there is no referee to pass the skip
  // to.
  hideCamSkipButton();
  if (Referee* r = Referee::Instance()) r->skipCamMove();
}

void UIIngame::showBallChange() {
  playButtonSound();
  UIManager::Instance().showPopup(std::string(Def::POPUP_SHOP_BALL), 0, true);
}

void UIIngame::missing(std::string_view what) {
  // insert() reports true only for a text not seen before. The text is the key, so "turn notice"
  // from setTurnNotice() and from pause() share one log line; a new part needs wording of its own
  // to be logged.
  if (_told.insert(std::string(what)).second)
    eng::logInfo("in-game screen '{}': no {}; skipped", gameObject().path(), what);
}

}  // namespace bowl
