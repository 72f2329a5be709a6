/*
 * Prices one more continue of the match and takes a single answer to the offer. Each enable
 * reopens the question and works out the price from the game manager's count. Accepting spends the
 * diamonds and tells the referee to go on, while declining, by button or back key, leads to the
 * game-over popup.
 */
#include "screens/popups/continue_popup.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"
#include "core/xml_localization.h"
#include "play/referee/referee.h"
#include "screens/popups/choice_popup.h"

#include <cmath>
#include <limits>

namespace bowl {

void ContinuePopup::reflect(eng::TypeBuilder<ContinuePopup>& t) {
  t.base("UIScreen")
      .field("_txtDescription", &ContinuePopup::_txtDescription)
      .field("_txtPrice", &ContinuePopup::_txtPrice)
      .handler("continueGame", &ContinuePopup::continueGame)
      .handler("cancelContinue", &ContinuePopup::cancelContinue);
}
ENG_REGISTER(ContinuePopup);

int32_t ContinuePopup::price(int32_t continueCount) {
  const float n = float(continueCount);
  // Counts 0, 1, 2 and 3 give 5, 6, 8 and 11. For 3 that is 5 + 4 x 1.5.
  const double p = 5.0 + double(std::trunc((n + 1.0f) * (n * 0.5f)));
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // Tested before the cast, since converting a double beyond the int32 range is undefined. The cap
  // first acts at a count of 65536.
  if (!(p < kMax)) return std::numeric_limits<int32_t>::max();
  return p < 0 ? 0 : int32_t(p);
}

void ContinuePopup::onEnable() {
  _answered = false;
  setContinuePopup();
}

void ContinuePopup::setContinuePopup() {
  _price = price(GameManager::Instance().continueCount());
  if (_txtDescription) _txtDescription->setText(XmlLocalization::GetValue(22));
  if (_txtPrice) _txtPrice->setText(std::to_string(_price));
}

void ContinuePopup::continueGame() {
  if (_answered) return;
  PlayerInfo& player = PlayerInfo::Instance();
  // Having exactly the price is enough. On this path _answered stays false, so the offer can still
  // be accepted or declined afterwards.
  if (player.Diamond() < _price) {
    SoundManager::PlaySound(_soundButton, 1.0f);
    UIManager::Instance().showPopup(std::string(Def::POPUP_CHOICE),
                                    int(ChoicePopup::CHOICE_POPUP_TYPE::PURCHASE_DIAMOND_INGAME), false);
    return;
  }
  _answered = true;
  player.setDiamond(player.Diamond() - _price);
  if (Referee* r = Referee::Instance()) r->continueGame();
  close();
}

// No interstitial here: the game-over popup comes straight after the question.
void ContinuePopup::cancelContinue() {
  if (_answered) return;
  _answered = true;
  close();
  UIManager::Instance().showPopup(std::string(Def::POPUP_GAMEOVER), 0, true);
}

bool ContinuePopup::backkey() {
  cancelContinue();
  return true;
}

}  // namespace bowl
