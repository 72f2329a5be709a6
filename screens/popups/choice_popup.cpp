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

void ChoicePopup::setExtraValue(int extraValue) {
  if (extraValue == 0) return;
  _popupType = Type(extraValue);
  int32_t id = textId(_popupType);
  if (id != 0 && _descriptionText) _descriptionText->setText(XmlLocalization::GetValue(id));
}

void ChoicePopup::OnClick() {
  switch (_popupType) {
    case Type::CONTINUE_STAGE:
      SoundManager::PlaySound(_soundButton, 1.0f);
      continueStage();
      return;
    case Type::CONTINUE_OFFLINE:
      // The referee finds the two-player file and resumes it.
      SoundManager::PlaySound(_soundButton, 1.0f);
      changeScene(str(Def::SCENE_GAME));
      return;
    default:
      UIScreen::close();
      return;
  }
}

void ChoicePopup::close() {
  switch (_popupType) {
    case Type::CONTINUE_STAGE:
      SoundManager::PlaySound(_soundButton, 1.0f);
      deleteFile(Def::TEMP_DATA_STAGE);
      changeScene(str(Def::SCENE_STAGE));
      return;
    case Type::CONTINUE_OFFLINE:
      SoundManager::PlaySound(_soundButton, 1.0f);
      deleteFile(Def::TEMP_DATA_OFFLINE);
      changeScene(str(Def::SCENE_GAME));
      return;
    default:
      UIScreen::close();
      return;
  }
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
