#pragma once
// The side menu ("SlidePopup"): a panel that slides in from the right edge over 0.2 s with the
// online-match entry and the social entries, and slides out again before it closes. Closing is
// refused (only the click sounds) until the slide-in is over.
#include "core/ui/ui_screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <memory>

namespace bowl {

class SlidePopup : public UIScreen {
 public:
  static void reflect(eng::TypeBuilder<SlidePopup>& t);

  static constexpr float kSlideSeconds = 0.2f;

  void onEnable() override;
  void update() override;
  bool backkey() override;

  // ---- button handlers
  void closePopup();
  void multiplay();
  void showInvite();
  void showInvitation();
  void showAchievement();
  void showLeaderboards();
  void signIn();

  bool closeAble() const { return _closeAble; }

 private:
  using Sprite = std::shared_ptr<eng::ui::Sprite>;
  void clickSound();
  void refreshSignIn();
  // Moves the panel's x from `from` to `to` over kSlideSeconds, one step a frame.
  eng::Routine slide(float from, float to, bool closing);
  float panelWidth() const;

  eng::Ref<eng::ui::RectTransform> _panel;
  eng::Ref<eng::ui::Image> _imgMulti, _imgAchi, _imgLeader, _imgInvite, _imgInvitation, _imgSignin;
  Sprite _sprMulti_en, _sprMulti_ko, _sprMulti_ja;
  Sprite _sprMulti_en_lock, _sprMulti_ko_lock, _sprMulti_ja_lock;
  Sprite _sprAchi_en, _sprAchi_ko, _sprAchi_ja;
  Sprite _sprLeader_en, _sprLeader_ko, _sprLeader_ja;
  Sprite _sprInvite_en, _sprInvite_ko, _sprInvite_ja;
  Sprite _sprInvitation_en, _sprInvitation_ko, _sprInvitation_ja;
  Sprite _sprSignIn, _sprSignOut;
  bool _closeAble = false;
};

}  // namespace bowl
