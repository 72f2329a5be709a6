/*
 * Registers the stage select with the UI manager on awake and refills its scrolling map and star
 * total on each enable. The shop and settings buttons each sound a click and open a popup by name
 * and number. The back key and the back button share one way out, a routine that changes the scene
 * after a short wait.
 */
#include "screens/menus/ui_stage_select.h"

#include "core/def.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"
#include "screens/menus/scroll_controller.h"

#include <fmt/format.h>

namespace bowl {

void UIStageSelect::reflect(eng::TypeBuilder<UIStageSelect>& t) {
  t.base("UIScreen")
      .field("_rowCount", &UIStageSelect::_rowCount)
      .field("_scroll", &UIStageSelect::_scroll)
      .field("_totalStarCount", &UIStageSelect::_totalStarCount)
      .handler("gotoMain", &UIStageSelect::gotoMain)
      .handler("showItemShop", &UIStageSelect::showItemShop)
      .handler("showBallShop", &UIStageSelect::showBallShop)
      .handler("showOption", &UIStageSelect::showOption);
}
ENG_REGISTER(UIStageSelect);

void UIStageSelect::awake() { UIManager::Instance().registScreen(std::string(Def::UI_STAGESELECT), this); }

void UIStageSelect::onEnable() {
  _maxStage = Def::MAX_STAGE;
  // Rebuilt from the progress on every showing; an earlier visit's place is not kept.
  if (_scroll) _scroll->setScroll(_maxStage, _rowCount);
  // The total is drawn against a fixed maximum: 42 stars read "42/3000". It is set on enable only,
  // not while the screen stays shown.
  if (_totalStarCount)
    _totalStarCount->setText(fmt::format("{0}/{1}", PlayerInfo::Instance().totalStar(), kMaxStars));
}

bool UIStageSelect::backkey() {
  gotoMain();
  return true;
}

void UIStageSelect::gotoMain() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  startRoutine(gotoMainLater());
}

eng::Routine UIStageSelect::gotoMainLater() {
  // The click is started before this routine, so the wait gives it 0.4 seconds to sound before the
  // scene is replaced.
  co_await eng::WaitSeconds{kGotoMainDelay};
  UIManager::Instance().changeScene(std::string(Def::SCENE_MAIN));
}

void UIStageSelect::showItemShop() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  // Items and balls share one shop popup; the number tells it what to open on, 3 here and 2 for
  // the balls.
  UIManager::Instance().showPopup(std::string(Def::POPUP_SHOP), 3, true);
}

void UIStageSelect::showBallShop() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  UIManager::Instance().showPopup(std::string(Def::POPUP_SHOP), 2);
}

void UIStageSelect::showOption() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  UIManager::Instance().showPopup(std::string(Def::POPUP_SETTING), 0);
}

}  // namespace bowl
