#pragma once
// The pause of a match ("PausePopup"): resume, the control help, sound on or off, retry and
// leaving (both asked again by the choice popup, opened over this one so time stays stopped).
// Outside online matches it stops game time while it is visible; hidden, or destroyed with its
// scene, it sets time going again, so no scene starts frozen.
#include "core/ui/ui_screen.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

#include <memory>

namespace bowl {

class PausePopup : public UIScreen {
 public:
  static void reflect(eng::TypeBuilder<PausePopup>& t);

  void onEnable() override;
  void onDisable() override;

  void continueGame();
  void showControl();
  void setSound();
  void retry();
  void gotoMain();

 private:
  void refreshSoundBtn();

  eng::Ref<eng::ui::Image> _soundBtn;
  eng::Ref<eng::ui::Button> _retryBtn;
  std::shared_ptr<eng::ui::Sprite> _spriteSoundOn, _spriteSoundOff;
};

}  // namespace bowl
