#include "screens/popups/choice_popup.h"

#include "core/checksum_container.h"
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"
#include "core/xml_localization.h"
#include "engine/base/log.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"
#include "play/referee/match_record.h"

#include <fmt/format.h>

#include <optional>

namespace bowl {

using Type = ChoicePopup::CHOICE_POPUP_TYPE;

ENG_ENUM(Type, {{"NONE", Type::NONE},
                {"PURCHASE_DIAMOND", Type::PURCHASE_DIAMOND},
                {"PURCHASE_GOLD", Type::PURCHASE_GOLD},
                {"PURCHASE_DIAMOND_INGAME", Type::PURCHASE_DIAMOND_INGAME},
                {"PURCHASE_GOLD_INGAME", Type::PURCHASE_GOLD_INGAME},
                {"QUIT_INGAME", Type::QUIT_INGAME},
                {"CONTINUE_STAGE", Type::CONTINUE_STAGE},
                {"CONTINUE_OFFLINE", Type::CONTINUE_OFFLINE},
                {"GOTO_MAIN", Type::GOTO_MAIN},
                {"RETRY", Type::RETRY}});

namespace {

std::string str(std::string_view v) { return std::string(v); }

// The first two fields of a stage's match file, checked whole as the referee will check it;
// nothing (and `why` set) when the file is missing or would be refused.
std::optional<match_record::StageHead> readStageHead(eng::Files& files, std::string_view path, std::string& why) {
  auto bytes = files.read(path);
  if (!bytes) return why = "the file cannot be read", std::nullopt;
  return match_record::readStageHead(*bytes, why);
}

}  // namespace

int32_t ChoicePopup::textId(Type type) {
  switch (type) {
    case Type::PURCHASE_DIAMOND:
    case Type::PURCHASE_DIAMOND_INGAME: return 25;
    case Type::PURCHASE_GOLD:
    case Type::PURCHASE_GOLD_INGAME: return 24;
    case Type::QUIT_INGAME: return 21;
    case Type::CONTINUE_STAGE:
    case Type::CONTINUE_OFFLINE: return 28;
    case Type::GOTO_MAIN: return 36;
    case Type::RETRY: return 37;
    case Type::NONE: break;
  }
  return 0;
}

void ChoicePopup::reflect(eng::TypeBuilder<ChoicePopup>& t) {
  t.base("UIScreen")
      .field("_popupType", &ChoicePopup::_popupType)
      .field("_descriptionText", &ChoicePopup::_descriptionText)
      .handler("OnClick", &ChoicePopup::OnClick);
}
ENG_REGISTER(ChoicePopup);

void ChoicePopup::onEnable() { _leaving = false; }

void ChoicePopup::setExtraValue(int extraValue) {
  if (extraValue == 0) return;
  _popupType = Type(extraValue);
  int32_t id = textId(_popupType);
  if (id != 0 && _descriptionText) _descriptionText->setText(XmlLocalization::GetValue(id));
}

void ChoicePopup::OnClick() {
  if (_leaving) return;
  UIManager& ui = UIManager::Instance();
  switch (_popupType) {
    // The framework's close sounds the button; the shop opened after it needs none of its own.
    case Type::NONE:
    case Type::PURCHASE_DIAMOND: UIScreen::close(); return;
    case Type::PURCHASE_GOLD:
      UIScreen::close();
      ui.showPopup(str(Def::POPUP_SHOP), 1, true);
      return;
    case Type::PURCHASE_DIAMOND_INGAME:
      UIScreen::close();
      ui.showPopup(str(Def::POPUP_SHOP_DIAMOND), 0, true);
      return;
    case Type::PURCHASE_GOLD_INGAME:
      UIScreen::close();
      ui.showPopup(str(Def::POPUP_SHOP_GOLD), 0, true);
      return;
    default: break;
  }
  SoundManager::PlaySound(_soundButton, 1.0f);
  switch (_popupType) {
    case Type::QUIT_INGAME: {
      // The abandoned online match counts as lost.
      _leaving = true;
      PlayerInfo& player = PlayerInfo::Instance();
      player.setLose(player.lose() + 1);
      gotoMainWithAdmob();
      return;
    }
    case Type::CONTINUE_STAGE:
      _leaving = true;
      continueStage();
      return;
    case Type::CONTINUE_OFFLINE:
      // The referee finds the two-player file and resumes it (a damaged one it keeps aside).
      _leaving = true;
      changeScene(str(Def::SCENE_GAME));
      return;
    case Type::GOTO_MAIN:
      _leaving = true;
      if (std::string_view file = modeFile(); !file.empty()) deleteFile(file);
      gotoMainWithAdmob();
      return;
    case Type::RETRY:
      _leaving = true;
      startRoutine(retryWithAdmob());
      return;
    default: return;  // a type no question has: yes does nothing
  }
}

void ChoicePopup::close() {
  if (_leaving) return;
  switch (_popupType) {
    case Type::CONTINUE_STAGE:
      SoundManager::PlaySound(_soundButton, 1.0f);
      _leaving = true;
      deleteFile(Def::TEMP_DATA_STAGE);
      changeScene(str(Def::SCENE_STAGE));
      return;
    case Type::CONTINUE_OFFLINE:
      SoundManager::PlaySound(_soundButton, 1.0f);
      _leaving = true;
      deleteFile(Def::TEMP_DATA_OFFLINE);
      changeScene(str(Def::SCENE_GAME));
      return;
    default:
      UIScreen::close();
      return;
  }
}

std::string_view ChoicePopup::modeFile() {
  switch (GameManager::Instance().gameMode()) {
    case GameModeType::STAGE: return Def::TEMP_DATA_STAGE;
    case GameModeType::OFFLINE: return Def::TEMP_DATA_OFFLINE;
    default: return {};
  }
}

// A stage, bonus stages included, goes back to the stage select at once; the other modes wait.
void ChoicePopup::gotoMainWithAdmob() {
  if (GameManager::Instance().gameMode() == GameModeType::STAGE) changeScene(str(Def::SCENE_STAGE));
  else startRoutine(changeSceneAfterDelay(str(Def::SCENE_MAIN)));
}

eng::Routine ChoicePopup::changeSceneAfterDelay(std::string scene) {
  co_await eng::WaitRealSeconds{kLeaveDelay};
  changeScene(scene);
}

// The same stage or a new two-player match from its beginning; the bonus mode has no file.
eng::Routine ChoicePopup::retryWithAdmob() {
  co_await eng::WaitRealSeconds{kLeaveDelay};
  if (GameManager::Instance().gameMode() == GameModeType::PIN_100) {
    changeScene(str(Def::SCENE_BONUS));
    co_return;
  }
  if (std::string_view file = modeFile(); !file.empty()) deleteFile(file);
  changeScene(str(Def::SCENE_GAME));
}

void ChoicePopup::deleteFile(std::string_view path) {
  eng::Files& files = engine().service<eng::Files>();
  if (files.exists(path)) files.remove(path);
}

void ChoicePopup::continueStage() {
  eng::Files& files = engine().service<eng::Files>();
  std::string why;
  std::optional<match_record::StageHead> header = readStageHead(files, Def::TEMP_DATA_STAGE, why);
  if (!header) {
    // A damaged file is not resumed: it is kept aside for a look and the next stage starts afresh.
    eng::logError("data invalied");
    auto aside = files.exists(Def::TEMP_DATA_STAGE) ? ChecksumContainer::keepAside(files, Def::TEMP_DATA_STAGE)
                                                   : std::nullopt;
    eng::logWarning("unfinished stage '{}' not resumed ({}){}", Def::TEMP_DATA_STAGE, why,
                    aside ? fmt::format("; kept as '{}'", *aside) : std::string());
    changeScene(str(Def::SCENE_STAGE));
    return;
  }
  PlayerInfo::Instance().setLevel(header->level);
  GameManager::Instance().setIsBonusStage(header->isBonusStage);
  changeScene(str(header->isBonusStage ? Def::SCENE_BONUS : Def::SCENE_GAME));
}

}  // namespace bowl
