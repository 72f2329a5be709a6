#pragma once
// The game's yes/no question ("ChoicePopup"). The integer it is shown with chooses the question
// and what yes and no do; 0 keeps the last one: too few diamonds or gold (yes opens a shop),
// leaving or retrying a match from the pause, and resuming an unfinished stage or two-player
// match or dropping it to start afresh. Once an answer leaves the scene, the popup takes no
// further answer until it is shown again: one way out, one loss, one scene change.
#include "core/ui/ui_screen.h"
#include "engine/time/routine.h"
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

  // Seconds of real time before leaving a match for the main menu or retrying it: real, since
  // the pause beneath has stopped game time.
  static constexpr float kLeaveDelay = 0.4f;

  static void reflect(eng::TypeBuilder<ChoicePopup>& t);

  void onEnable() override;
  void setExtraValue(int extraValue) override;
  // Yes.
  void OnClick();
  // No, and the back key.
  void close() override;

  CHOICE_POPUP_TYPE popupType() const { return _popupType; }

 private:
  void continueStage();
  void deleteFile(std::string_view path);
  // The unfinished-match file of the mode being played, "" for modes that keep none.
  static std::string_view modeFile();
  void gotoMainWithAdmob();
  eng::Routine retryWithAdmob();
  eng::Routine changeSceneAfterDelay(std::string scene);

  bool _leaving = false;  // an answer of this showing is leaving the scene

  CHOICE_POPUP_TYPE _popupType = CHOICE_POPUP_TYPE::NONE;
  eng::Ref<eng::ui::Text> _descriptionText;
};

}  // namespace bowl
