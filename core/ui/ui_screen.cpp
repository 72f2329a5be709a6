/*
 * Gives a screen its default closing: the back key runs close(), which plays the button sound and
 * then closes the top popup or the top full screen, as the popup flag says.
 */
#include "core/ui/ui_screen.h"

#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"

namespace bowl {

void UIScreen::reflect(eng::TypeBuilder<UIScreen>& t) {
  t.field("isPopup", &UIScreen::_isPopup).field("soundButton", &UIScreen::_soundButton).handler("close", &UIScreen::close);
}
ENG_REGISTER(UIScreen);

void UIScreen::close() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  if (_isPopup) UIManager::Instance().closePopup();
  else UIManager::Instance().closeScene();
}

bool UIScreen::backkey() {
  close();
  return true;
}

void UIScreen::setExtraValue(int) {}

void UIScreen::changeScene(const std::string& sceneName) { UIManager::Instance().changeScene(sceneName); }

}  // namespace bowl
