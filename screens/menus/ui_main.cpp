/*
 * Runs the main menu. awake registers the screen, starts the music and places the link buttons;
 * onEnable refreshes what depends on the player and language and raises the popups due at that
 * moment. The game buttons store a mode in GameManager before leaving, and two of them open a
 * choice popup instead of changing scene when a temp file from that mode exists. The splash is
 * governed by a flag in an engine service, so a menu created later in the same run still finds it
 * dismissed.
 */
#include "screens/menus/ui_main.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/publisher.h"
#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"
#include "core/utils_bowl.h"
#include "engine/platform/files.h"
#include "engine/platform/local_clock.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace bowl {

namespace {

// The splash's flag lives as long as the engine does: one run of the app.
class MenuRunFlags : public eng::Service {
 public:
  explicit MenuRunFlags(eng::Engine& e) : Service(e) {}
  // setClickNext raises it and nothing lowers it again; the type is local to this file, so no
  // other code can.
  bool clickNext = false;
};

std::string str(std::string_view v) { return std::string(v); }

}  // namespace

void UIMain::reflect(eng::TypeBuilder<UIMain>& t) {
  // Each string is the registered name and is independent of the member's own name. A renamed
  // member still compiles with the old string, so the two have to be kept in step by hand where
  // that matters.
  t.base("UIScreen")
      .field("_mainmenu", &UIMain::_mainmenu)
      .field("_mainmeni_tizen", &UIMain::_mainmeni_tizen)
      .field("_btnFacebook", &UIMain::_btnFacebook)
      .field("_btnYoutube", &UIMain::_btnYoutube)
      .field("_btnShare", &UIMain::_btnShare)
      .field("_btnReview", &UIMain::_btnReview)
      .field("_bgm", &UIMain::_bgm)
      .field("_imgTitle", &UIMain::_imgTitle)
      .field("_sprTitleEn", &UIMain::_sprTitleEn)
      .field("_sprTitleKo", &UIMain::_sprTitleKo)
      .field("_sprTitleJa", &UIMain::_sprTitleJa)
      .field("_btnMulti", &UIMain::_btnMulti)
      .field("_sprMultiLock", &UIMain::_sprMultiLock)
      .field("_sprMultiUnlock", &UIMain::_sprMultiUnlock)
      .field("_labelMultiLock", &UIMain::_labelMultiLock)
      .field("splash", &UIMain::splash)
      .handler("setStage", &UIMain::setStage)
      .handler("setOffline", &UIMain::setOffline)
      .handler("set100Pin", &UIMain::set100Pin)
      .handler("setMulti", &UIMain::setMulti)
      .handler("showShop", &UIMain::showShop)
      .handler("showSetting", &UIMain::showSetting)
      .handler("showQuit", &UIMain::showQuit)
      .handler("showSlide", &UIMain::showSlide)
      .handler("showProfile", &UIMain::showProfile)
      .handler("showMoregames", &UIMain::showMoregames)
      .handler("showRewardAd", &UIMain::showRewardAd)
      .handler("showNextMainUI", &UIMain::showNextMainUI)
      .handler("showAchievements", &UIMain::showAchievements)
      .handler("showLeaderboards", &UIMain::showLeaderboards)
      .handler("showShare", &UIMain::showShare)
      .handler("showFacebook", &UIMain::showFacebook)
      .handler("showYoutube", &UIMain::showYoutube)
      .handler("showReview", &UIMain::showReview)
      .handler("purchaseSpecial1", &UIMain::purchaseSpecial1)
      .handler("purchaseSpecial2", &UIMain::purchaseSpecial2)
      .handler("purchaseSpecial3", &UIMain::purchaseSpecial3);
}
ENG_REGISTER(UIMain);

bool UIMain::isClickNext() {
  // A missing engine or service counts as "not clicked", so the question can be asked before
  // either exists.
  eng::Engine* e = eng::Engine::current();
  auto* flags = e ? e->findService<MenuRunFlags>() : nullptr;
  return flags && flags->clickNext;
}

void UIMain::setClickNext() { eng::engine().service<MenuRunFlags>().clickNext = true; }

void UIMain::clickSound() { SoundManager::PlaySound(_soundButton, 1.0f); }

void UIMain::awake() {
  UIManager::Instance().registScreen(str(Def::UI_MAINMENU), this);
  SoundManager::PlayBGM(_bgm);
  if (_mainmenu) _mainmenu->setActive(true);
  if (_mainmeni_tizen) _mainmeni_tizen->setActive(false);
  if (_btnShare) _btnShare->setAnchoredPosition({-100, 60});
  if (_btnFacebook) _btnFacebook->setAnchoredPosition({100, 60});
  // Same place as the Facebook button: onEnable shows only one of the two at a time.
  if (_btnYoutube) _btnYoutube->setAnchoredPosition({100, 60});
  // Hidden for good as far as this class goes; nothing in it turns the button on again.
  if (_btnReview) _btnReview->gameObject().setActive(false);
}

void UIMain::onEnable() {
  GameManager& gm = GameManager::Instance();
  PlayerInfo& player = PlayerInfo::Instance();
  UIManager& ui = UIManager::Instance();

  std::string language = gm.myLanguage();
  // Languages other than "ko" and "ja" get the English title.
  if (_imgTitle) _imgTitle->setSprite(language == "ko" ? _sprTitleKo : language == "ja" ? _sprTitleJa : _sprTitleEn);

  if (_btnFacebook) _btnFacebook->gameObject().setActive(!gm.isYoutubeButton());
  if (_btnYoutube) _btnYoutube->gameObject().setActive(gm.isYoutubeButton());
  // Flipped after both buttons have been set, so the two links take turns each time the menu is
  // enabled.
  gm.setIsYoutubeButton(!gm.isYoutubeButton());

  if (!gm.isCheckSpecialPackage()) gm.setIsCheckSpecialPackage(true);

  eng::DateTime today = engine().service<eng::LocalClock>().now();
  // Compares the stored day with today's key. The stored day is not written here, so the popup
  // comes up at each enabling until that value has caught up with today.
  if (player.attendanceDay() < dayKey(today.year(), today.dayOfYear()))
    ui.showPopup(str(Def::POPUP_ATTENDANCE), 0, true);

  CrossManager& cross = CrossManager::Instance();
  // On a player's first time the cross popup is left out even when it is switched on.
  if (!cross.getCrossOn() || player.isFirstTime()) cross.setCrossCDNEnable(false);
  else ui.showPopup(str(Def::POPUP_CROSS), 0, true);

  // Uses the same threshold as setMulti, so the picture agrees with what a tap does.
  if (_btnMulti)
    _btnMulti->setSprite(player.clearLevel() < Def::MULTI_UNLOCK_STAGE ? _sprMultiLock : _sprMultiUnlock);

  // Has to stay below the cross popup test, which still needs the old value.
  player.setIsFirstTime(false);
}

void UIMain::update() {
  // Covers a menu created after the splash was dismissed: its own splash object goes on the first
  // update.
  if (isClickNext() && splash && splash->activeSelf()) splash->setActive(false);
}

bool UIMain::backkey() {
  // The back key acts as a tap on the quit button, click included, and asks before anything
  // closes.
  showQuit();
  return true;
}

void UIMain::setStage() {
  clickSound();
  // Stored before the file test, so the mode is set on both ways out, popup or scene change.
  GameManager::Instance().setGameMode(GameModeType::STAGE);
  if (engine().service<eng::Files>().exists(Def::TEMP_DATA_STAGE)) {
    UIManager::Instance().showPopup(str(Def::POPUP_CHOICE), 6, false);
    return;
  }
  UIManager::Instance().changeScene(str(Def::SCENE_STAGE));
}

void UIMain::setOffline() {
  clickSound();
  GameManager& gm = GameManager::Instance();
  // The flag may still be on from a bonus stage started on the stage map, and this mode must not
  // inherit it.
  gm.setIsBonusStage(false);
  // The second player starts with the first player's ball.
  gm.setEnemyBallType(PlayerInfo::Instance().equipBall());
  gm.setGameMode(GameModeType::OFFLINE);
  if (engine().service<eng::Files>().exists(Def::TEMP_DATA_OFFLINE)) {
    UIManager::Instance().showPopup(str(Def::POPUP_CHOICE), 7, false);
    return;
  }
  UIManager::Instance().changeScene(str(Def::SCENE_GAME));
}

void UIMain::set100Pin() {
  clickSound();
  GameManager& gm = GameManager::Instance();
  // This mode runs in the bonus scene but with the bonus flag off, so the mode is what tells it
  // apart from a bonus stage.
  gm.setIsBonusStage(false);
  gm.setGameMode(GameModeType::PIN_100);
  UIManager::Instance().changeScene(str(Def::SCENE_BONUS));
}

void UIMain::setMulti() {
  clickSound();
  // Set while locked too: nothing reads it before a match starts.
  GameManager::Instance().setGameMode(GameModeType::MULTI);
  if (PlayerInfo::Instance().clearLevel() >= Def::MULTI_UNLOCK_STAGE) {
    startMulti();
    return;
  }
  // A tap during the blinking starts it over. Two routines at once would switch the same label
  // against each other.
  stopRoutine(_lockEffect);
  _lockEffect = startRoutine(multiLockEffect());
}

void UIMain::startMulti() {
  // With isKorVer() true an unlocked tap gives the click and nothing else.
  if (!GameManager::Instance().isKorVer()) UIManager::Instance().showPopup(str(Def::POPUP_BETTING), 0, true);
}

eng::Routine UIMain::multiLockEffect() {
  // Each round is one wait with the label on and one with it off, so the whole effect lasts 2 *
  // kBlinks * kBlinkSeconds and ends with the label hidden.
  for (int i = 0; i < kBlinks; ++i) {
    if (_labelMultiLock) _labelMultiLock->gameObject().setActive(true);
    co_await eng::WaitSeconds{kBlinkSeconds};
    if (_labelMultiLock) _labelMultiLock->gameObject().setActive(false);
    co_await eng::WaitSeconds{kBlinkSeconds};
  }
}

void UIMain::showShop() {
  clickSound();
  UIManager::Instance().showPopup(str(Def::POPUP_SHOP), 2, true);
}

void UIMain::showSetting() {
  clickSound();
  UIManager::Instance().showPopup(str(Def::POPUP_SETTING), 0, true);
}

void UIMain::showQuit() {
  clickSound();
  UIManager::Instance().showPopup(str(Def::POPUP_QUIT), 0, true);
}

void UIMain::showSlide() {
  clickSound();
  UIManager::Instance().showPopup(str(Def::POPUP_SLIDE), 0, true);
}

void UIMain::showProfile() {
  clickSound();
  UIManager::Instance().showScreen(str(Def::UI_PROFILE), 0);
}

void UIMain::showMoregames() {
  clickSound();
  // The click has already sounded, so the tap is heard even when the scene is not opened.
  if (!MoreManager::Instance().isMoreViewOk()) return;
  UIManager::Instance().changeScene(str(Def::SCENE_MORE));
}

void UIMain::showRewardAd() { PalvuPlayVedioAddDiamond(); }

// The callback is passed without an object and AddDiamond touches only PlayerInfo, so the reward
// does not depend on this menu still being there when the video ends.
void UIMain::PalvuPlayVedioAddDiamond() { PalvuSdk::Instance().PlayVideo(&UIMain::AddDiamond); }

void UIMain::AddDiamond() {
  PlayerInfo& player = PlayerInfo::Instance();
  // The balance is read when the callback runs, not when the video starts, so changes made in
  // between are kept.
  player.setDiamond(player.Diamond() + kVideoDiamonds);
}

void UIMain::showNextMainUI() {
  // Hides this menu's splash at once; the flag set next does the same for menus created later in
  // the run.
  if (splash) splash->setActive(false);
  setClickNext();
}

void UIMain::showAchievements() { clickSound(); }
void UIMain::showLeaderboards() { clickSound(); }
void UIMain::showShare() { clickSound(); }
void UIMain::showFacebook() { clickSound(); }
void UIMain::showYoutube() { clickSound(); }
void UIMain::showReview() { clickSound(); }

std::string UIMain::getNumberWithComma(int64_t num) { return UtilsBowl::getCommaNum(num); }

}  // namespace bowl
