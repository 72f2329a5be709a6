/*
 * Freezes and releases game time from the enable and disable hooks, and lets the buttons, bound by
 * the handler names in reflect(), resume, open the tutorial, flip the stored sound setting or ask
 * a question through the choice popup. The game mode is not kept here: isMulti() asks GameManager
 * each time, and the answer decides the freeze, the retry button and which question is asked.
 */
#include "screens/popups/pause_popup.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"
#include "engine/scene/engine.h"
#include "play/referee/referee.h"
#include "screens/popups/choice_popup.h"

namespace bowl {

using ChoiceType = ChoicePopup::CHOICE_POPUP_TYPE;

void PausePopup::reflect(eng::TypeBuilder<PausePopup>& t) {
  t.base("UIScreen")
      .field("_soundBtn", &PausePopup::_soundBtn)
      .field("_retryBtn", &PausePopup::_retryBtn)
      .field("_spriteSoundOn", &PausePopup::_spriteSoundOn)
      .field("_spriteSoundOff", &PausePopup::_spriteSoundOff)
      .handler("continueGame", &PausePopup::continueGame)
      .handler("showControl", &PausePopup::showControl)
      .handler("setSound", &PausePopup::setSound)
      .handler("retry", &PausePopup::retry)
      .handler("gotoMain", &PausePopup::gotoMain);
}
ENG_REGISTER(PausePopup);

namespace {
bool isMulti() { return GameManager::Instance().gameMode() == GameModeType::MULTI; }
}  // namespace

void PausePopup::onEnable() {
  // The opponent of an online match does not wait: there the match runs on.
  if (!isMulti()) engine().time().timeScale = 0;
  // Retry is off in online matches and in bonus stages; being set on each enable, it follows the
  // current mode.
  if (_retryBtn) _retryBtn->setInteractable(!isMulti() && !GameManager::Instance().isBonusStage());
  refreshSoundBtn();
}

// Writes 1 whatever the scale was before, also after an online pause, which did not change it.
void PausePopup::onDisable() { engine().time().timeScale = 1; }

void PausePopup::continueGame() { close(); }

void PausePopup::showControl() {
  if (Referee* r = Referee::Instance()) r->showTutorial();
  close();
}

void PausePopup::setSound() {
  PlayerInfo& player = PlayerInfo::Instance();
  player.setIsSound(!player.IsSound());
  refreshSoundBtn();
  // After the switch, so that turning the sound off makes no click.
  SoundManager::PlaySound(_soundButton, 1.0f);
}

void PausePopup::retry() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  // Online, this and gotoMain() ask the same question, QUIT_INGAME; elsewhere each has its own.
  // The popup takes the type as an int.
  const ChoiceType type = isMulti() ? ChoiceType::QUIT_INGAME : ChoiceType::RETRY;
  UIManager::Instance().showPopup(std::string(Def::POPUP_CHOICE), int(type), false);
}

void PausePopup::gotoMain() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  const ChoiceType type = isMulti() ? ChoiceType::QUIT_INGAME : ChoiceType::GOTO_MAIN;
  UIManager::Instance().showPopup(std::string(Def::POPUP_CHOICE), int(type), false);
}

void PausePopup::refreshSoundBtn() {
  if (_soundBtn) _soundBtn->setSprite(PlayerInfo::Instance().IsSound() ? _spriteSoundOn : _spriteSoundOff);
}

}  // namespace bowl
