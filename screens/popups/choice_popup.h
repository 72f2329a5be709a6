#pragma once
// The game's yes/no question ("ChoicePopup"). The integer it is shown with chooses the question
// and what yes and no do; 0 keeps the last one. Here: resuming an unfinished stage or two-player
// match, or dropping it to start afresh.
#include "core/ui/ui_screen.h"
#include "engine/ui/text.h"

#include <cstdint>

namespace bowl {

class ChoicePopup : public UIScreen {
 public:
  enum class CHOICE_POPUP_TYPE : int32_t {
    NONE = 0,
    PURCHASE_DIAMOND = 1,
    PURCHASE_GOLD = 2,
    PURCHASE_DIAMOND_INGAME = 3,
    PURCHASE_GOLD_INGAME = 4,
    QUIT_INGAME = 5,
    CONTINUE_STAGE = 6,
    CONTINUE_OFFLINE = 7,
    GOTO_MAIN = 8,
    RETRY = 9,
  };
  // The localization id of each question, by type (0: none).
  static int32_t textId(CHOICE_POPUP_TYPE type);

  static void reflect(eng::TypeBuilder<ChoicePopup>& t);

  void setExtraValue(int extraValue) override;
  // Yes.
  void OnClick();
  // No, and the back key.
  void close() override;

  CHOICE_POPUP_TYPE popupType() const { return _popupType; }

 private:
  void continueStage();
  void deleteFile(std::string_view path);

  CHOICE_POPUP_TYPE _popupType = CHOICE_POPUP_TYPE::NONE;
  eng::Ref<eng::ui::Text> _descriptionText;
};

}  // namespace bowl
