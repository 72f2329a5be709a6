/*
 * Shows one of two alerts, chosen by the number passed to setExtraValue, and answers it through
 * backkey, which the button also reaches. The disconnect alert freezes game time, and two flags
 * keep its answer single and its freeze undone. The other alert only shows a text and closes.
 */
#include "screens/popups/alert_popup.h"

#include "core/def.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "core/xml_localization.h"
#include "engine/scene/engine.h"

namespace bowl {

using Type = AlertPopup::ALERT_TYPE;

ENG_ENUM(Type, {{"NETWORK_DISCONNECT", Type::NETWORK_DISCONNECT}, {"GAMECENTER_REQUIRED", Type::GAMECENTER_REQUIRED}});

void AlertPopup::reflect(eng::TypeBuilder<AlertPopup>& t) {
  t.base("UIScreen").field("_text", &AlertPopup::_text).handler("cancel", &AlertPopup::cancel);
}
ENG_REGISTER(AlertPopup);

void AlertPopup::onEnable() { _dismissed = false; }

void AlertPopup::onDestroy() {
  // Only a stop made by this alert is undone here; a time scale of 0 set by something else is left
  // alone.
  if (_stoppedTime) engine().time().timeScale = 1;
}

void AlertPopup::setExtraValue(int extraValue) {
  _type = Type(extraValue);
  switch (_type) {
    case Type::NETWORK_DISCONNECT:
      if (_text) _text->setText(XmlLocalization::GetValue(35));
      engine().time().timeScale = 0;
      _stoppedTime = true;
      break;
    case Type::GAMECENTER_REQUIRED:
      if (_text) _text->setText(XmlLocalization::GetValue(38));
      break;
  }
}

bool AlertPopup::backkey() {
  if (_type == Type::GAMECENTER_REQUIRED) {
    // This returns before the click below because the base close sounds the button itself.
    close();
    return true;
  }
  SoundManager::PlaySound(_soundButton, 1.0f);
  if (_type != Type::NETWORK_DISCONNECT || _dismissed) return true;
  _dismissed = true;
  engine().time().timeScale = 1;
  // Cleared along with the restored time scale, so onDestroy does not write the scale again after
  // the scene change.
  _stoppedTime = false;
  PlayerInfo& player = PlayerInfo::Instance();
  player.setLose(player.lose() + 1);
  changeScene(std::string(Def::SCENE_MAIN));
  return true;
}

}  // namespace bowl
