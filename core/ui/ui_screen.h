#pragma once
// Base of every full screen and popup. A screen is found by its name through the UI manager;
// it is shown and hidden, never destroyed, until its scene ends.
#include "engine/audio/audio_clip.h"
#include "engine/scene/types.h"

#include <memory>
#include <string>

namespace bowl {

class UIScreen : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<UIScreen>& t);

  // Plays the button sound, then closes the top of this screen's stack (normally itself).
  virtual void close();
  // The back key: closes by default and says it was taken.
  virtual bool backkey();
  // The integer a caller passes when showing the screen; arrives after it became visible.
  virtual void setExtraValue(int extraValue);
  // Empties the manager's table and stacks, then loads the scene.
  void changeScene(const std::string& sceneName);

  bool isPopup() const { return _isPopup; }
  void setPopup(bool popup) { _isPopup = popup; }
  const std::shared_ptr<eng::AudioClip>& soundButton() const { return _soundButton; }

 protected:
  bool _isPopup = false;
  std::shared_ptr<eng::AudioClip> _soundButton;
};

}  // namespace bowl
