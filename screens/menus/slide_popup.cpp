/*
 * Slides a panel in when the popup is enabled and runs the same routine the other way before the
 * screen closes. _closeAble links the two: the end of the slide-in raises it, and closePopup does
 * nothing but click without it. Language and progress choose the pictures once per enabling, while
 * the sign-in picture is refreshed every frame. Of the button handlers, multiplay can open a
 * further popup and the two invite handlers reset the betting price.
 */
#include "screens/menus/slide_popup.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

#include <algorithm>

namespace bowl {

void SlidePopup::reflect(eng::TypeBuilder<SlidePopup>& t) {
  // The strings are separate from the member names, so renaming a member does not change the name
  // it is registered under.
  t.base("UIScreen")
      .field("_panel", &SlidePopup::_panel)
      .field("_imgMulti", &SlidePopup::_imgMulti)
      .field("_imgAchi", &SlidePopup::_imgAchi)
      .field("_imgLeader", &SlidePopup::_imgLeader)
      .field("_imgInvite", &SlidePopup::_imgInvite)
      .field("_imgInvitation", &SlidePopup::_imgInvitation)
      .field("_imgSignin", &SlidePopup::_imgSignin)
      .field("_sprMulti_en", &SlidePopup::_sprMulti_en)
      .field("_sprMulti_ko", &SlidePopup::_sprMulti_ko)
      .field("_sprMulti_ja", &SlidePopup::_sprMulti_ja)
      .field("_sprMulti_en_lock", &SlidePopup::_sprMulti_en_lock)
      .field("_sprMulti_ko_lock", &SlidePopup::_sprMulti_ko_lock)
      .field("_sprMulti_ja_lock", &SlidePopup::_sprMulti_ja_lock)
      .field("_sprAchi_en", &SlidePopup::_sprAchi_en)
      .field("_sprAchi_ko", &SlidePopup::_sprAchi_ko)
      .field("_sprAchi_ja", &SlidePopup::_sprAchi_ja)
      .field("_sprLeader_en", &SlidePopup::_sprLeader_en)
      .field("_sprLeader_ko", &SlidePopup::_sprLeader_ko)
      .field("_sprLeader_ja", &SlidePopup::_sprLeader_ja)
      .field("_sprInvite_en", &SlidePopup::_sprInvite_en)
      .field("_sprInvite_ko", &SlidePopup::_sprInvite_ko)
      .field("_sprInvite_ja", &SlidePopup::_sprInvite_ja)
      .field("_sprInvitation_en", &SlidePopup::_sprInvitation_en)
      .field("_sprInvitation_ko", &SlidePopup::_sprInvitation_ko)
      .field("_sprInvitation_ja", &SlidePopup::_sprInvitation_ja)
      .field("_sprSignIn", &SlidePopup::_sprSignIn)
      .field("_sprSignOut", &SlidePopup::_sprSignOut)
      .handler("closePopup", &SlidePopup::closePopup)
      .handler("multiplay", &SlidePopup::multiplay)
      .handler("showInvite", &SlidePopup::showInvite)
      .handler("showInvitation", &SlidePopup::showInvitation)
      .handler("showAchievement", &SlidePopup::showAchievement)
      .handler("showLeaderboards", &SlidePopup::showLeaderboards)
      .handler("signIn", &SlidePopup::signIn);
}
ENG_REGISTER(SlidePopup);

void SlidePopup::clickSound() { SoundManager::PlaySound(_soundButton, 1.0f); }

float SlidePopup::panelWidth() const { return _panel ? _panel->size().x : 0.0f; }

void SlidePopup::onEnable() {
  // Parks the panel one width to the right, so it does not show at its resting place before the
  // slide starts. The y of 0 set here is the one slide reads and keeps.
  if (_panel) _panel->setAnchoredPosition({panelWidth(), 0});

  std::string language = GameManager::Instance().myLanguage();
  // Any language other than "ko" and "ja" gets the English sprite.
  auto pick = [&](const Sprite& en, const Sprite& ko, const Sprite& ja) {
    return language == "ko" ? ko : language == "ja" ? ja : en;
  };
  // One cleared stage is enough for the unlocked picture.
  bool locked = PlayerInfo::Instance().clearLevel() <= 0;
  if (_imgMulti)
    _imgMulti->setSprite(locked ? pick(_sprMulti_en_lock, _sprMulti_ko_lock, _sprMulti_ja_lock)
                                : pick(_sprMulti_en, _sprMulti_ko, _sprMulti_ja));
  if (_imgAchi) _imgAchi->setSprite(pick(_sprAchi_en, _sprAchi_ko, _sprAchi_ja));
  if (_imgLeader) _imgLeader->setSprite(pick(_sprLeader_en, _sprLeader_ko, _sprLeader_ja));
  if (_imgInvite) _imgInvite->setSprite(pick(_sprInvite_en, _sprInvite_ko, _sprInvite_ja));
  if (_imgInvitation) _imgInvitation->setSprite(pick(_sprInvitation_en, _sprInvitation_ko, _sprInvitation_ja));

  startRoutine(slide(panelWidth(), 0, false));
  refreshSignIn();
}

// Polled, so the picture follows a sign-in state that changes while the popup is open.
void SlidePopup::update() { refreshSignIn(); }

void SlidePopup::refreshSignIn() {
  // Shows the action on offer, not the state: a signed-in player sees the sign-out sprite.
  if (_imgSignin) _imgSignin->setSprite(GameManager::Instance().isSignin() ? _sprSignOut : _sprSignIn);
}

eng::Routine SlidePopup::slide(float from, float to, bool closing) {
  float t = 0;
  float y = _panel ? _panel->anchoredPosition().y : 0;
  // The time is added before the move, and the cap at 1 makes the last step land exactly on `to`.
  // With frames of 0.06 s and a panel 500 wide, sliding in gives x = 350, 200, 50 and 0.
  while (t <= kSlideSeconds) {
    t += engine().time().deltaTime;
    float f = std::min(t / kSlideSeconds, 1.0f);
    if (_panel) _panel->setAnchoredPosition({from + (to - from) * f, y});
    co_await eng::WaitEndOfFrame{};
  }
  if (!closing) {
    // From here on closePopup may start the slide-out, which assumes the panel rests at x = 0.
    _closeAble = true;
    co_return;
  }
  // Lowered before close(), so that if the same object is shown again, closing waits for the new
  // slide-in.
  _closeAble = false;
  close();
}

bool SlidePopup::backkey() {
  closePopup();
  // Returns true even when closePopup has refused to close.
  return true;
}

void SlidePopup::closePopup() {
  clickSound();
  if (_closeAble) startRoutine(slide(0, panelWidth(), true));
}

void SlidePopup::multiplay() {
  clickSound();
  // The click sounds in any case; the betting popup needs both enough cleared stages and
  // isKorVer() to be false.
  if (PlayerInfo::Instance().clearLevel() >= Def::MULTI_UNLOCK_STAGE && !GameManager::Instance().isKorVer())
    UIManager::Instance().showPopup(std::string(Def::POPUP_BETTING), 0, false);
}

void SlidePopup::showInvite() {
  clickSound();
  // Drops any price set earlier, so it does not carry over from a bet.
  GameManager::Instance().setBettingPrice(0);
}

void SlidePopup::showInvitation() {
  clickSound();
  GameManager::Instance().setBettingPrice(0);
}

void SlidePopup::showAchievement() { clickSound(); }
void SlidePopup::showLeaderboards() { clickSound(); }
void SlidePopup::signIn() { clickSound(); }

}  // namespace bowl
