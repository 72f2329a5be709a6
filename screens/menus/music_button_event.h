#pragma once
// A sound on/off button any screen template can carry. Every tap also asks for an interstitial.
// It does nothing when shown: its image shows what the template holds until the first tap.
#include "core/ui/ui_screen.h"
#include "engine/ui/image.h"

#include <memory>

namespace bowl {

class MusicButtonEvent : public UIScreen {
 public:
  static void reflect(eng::TypeBuilder<MusicButtonEvent>& t);

  void setSound();
  void refreshSoundBtn();

 private:
  eng::Ref<eng::ui::Image> _soundImage;
  std::shared_ptr<eng::ui::Sprite> _spriteSoundOn, _spriteSoundOff;
};

}  // namespace bowl
