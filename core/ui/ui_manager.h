#pragma once
// The screen framework: one table from name to screen and two stacks, full screens and popups.
// Screens a scene already holds register themselves; the others load from their templates on
// first use ("templates/screens/<name>" and "templates/popups/<name>"), parented under the
// scene's "UIScreen" or "UIPopup" canvas and stretched to it. The table and stacks hold weak
// references: a screen belongs to its scene.
#include "core/ui/ui_screen.h"
#include "engine/base/object.h"

#include <map>
#include <string>
#include <vector>

namespace bowl {

class UIManager : public eng::Component {
 public:
  static constexpr const char* kScreenFolder = "templates/screens";
  static constexpr const char* kPopupFolder = "templates/popups";

  // The manager: an existing one in the loaded scenes, else a new object "UIManager".
  static UIManager& Instance();

  void awake() override;

  // Adds and pushes a screen the scene holds; a known name changes nothing.
  void registScreen(const std::string& screenName, UIScreen* screen);
  // Hides the top screen, then shows the named one (loading it when unknown; the extra value
  // reaches only a newly loaded screen).
  void showScreen(const std::string& name, int extraValue = 0);
  void showPopup(const std::string& name, int extraValue = 0, bool isSwap = false);
  void loadFromResources(const std::string& name, int extraValue, bool isPopup);
  void closeScene();
  void closePopup();
  void OnBackKey();
  bool isAlreadyPopup() const;
  void clear();
  void changeScene(const std::string& sceneName);

  // For screens and tests.
  UIScreen* topScreen() const;
  UIScreen* topPopup() const;
  UIScreen* find(const std::string& name) const;
  size_t screenDepth() const { return _screenStack.size(); }
  size_t popupDepth() const { return _popupStack.size(); }

 private:
  void prune();
  std::map<std::string, eng::Ref<UIScreen>> _screenList;
  std::vector<eng::Ref<UIScreen>> _screenStack;
  std::vector<eng::Ref<UIScreen>> _popupStack;
};

}  // namespace bowl
