#pragma once
// A one-button alert ("AlertPopup"). The network-disconnect alert stops game time and, once
// dismissed, ends the online match as a loss and returns to the main menu; it takes one answer
// only, and puts time going again also when it is destroyed with its scene.
#include "core/ui/ui_screen.h"
#include "engine/ui/text.h"

#include <cstdint>

namespace bowl {

class AlertPopup : public UIScreen {
 public:
  enum class ALERT_TYPE : int32_t {
    NETWORK_DISCONNECT = 0,
    GAMECENTER_REQUIRED = 1,
  };

  static void reflect(eng::TypeBuilder<AlertPopup>& t);

  void onEnable() override;
  void onDestroy() override;
  void setExtraValue(int extraValue) override;
  // Also the button's `cancel`; always takes the key.
  bool backkey() override;
  void cancel() { backkey(); }

  ALERT_TYPE type() const { return _type; }

 private:
  eng::Ref<eng::ui::Text> _text;
  ALERT_TYPE _type = ALERT_TYPE::NETWORK_DISCONNECT;
  bool _stoppedTime = false;  // this alert set the time scale to 0 and has not set it back
  bool _dismissed = false;    // the disconnect of this showing was answered
};

}  // namespace bowl
