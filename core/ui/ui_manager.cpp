/*
 * Keeps a stack of screens, a stack of popups and a map by name that lets a loaded one be shown
 * again without a new instance. Showing activates a known entry, or instantiates a template under
 * its canvas, and pushes it. Closing pops and hides the top, then activates the entry beneath. The
 * references go null when their objects are destroyed, so showing, closing and the back key prune
 * the stacks first.
 */
#include "core/ui/ui_manager.h"

#include "core/singleton.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <fmt/format.h>

namespace bowl {

ENG_REGISTER(UIManager);

UIManager& UIManager::Instance() { return Persistent<UIManager>::instance("UIManager"); }

void UIManager::awake() {
  // A later copy removes only this component; its game object stays.
  if (!Persistent<UIManager>::claim(this)) engine().destroy(this);
}

void UIManager::prune() {
  std::erase_if(_screenStack, [](const eng::Ref<UIScreen>& r) { return !r; });
  std::erase_if(_popupStack, [](const eng::Ref<UIScreen>& r) { return !r; });
}

UIScreen* UIManager::topScreen() const {
  // Skips dead references itself, as a const method cannot prune them.
  for (auto it = _screenStack.rbegin(); it != _screenStack.rend(); ++it)
    if (*it) return it->get();
  return nullptr;
}

UIScreen* UIManager::topPopup() const {
  for (auto it = _popupStack.rbegin(); it != _popupStack.rend(); ++it)
    if (*it) return it->get();
  return nullptr;
}

UIScreen* UIManager::find(const std::string& name) const {
  auto it = _screenList.find(name);
  return it == _screenList.end() ? nullptr : it->second.get();
}

void UIManager::registScreen(const std::string& screenName, UIScreen* screen) {
  // A live screen keeps its name; once it is gone, find gives null and the name can be taken
  // again.
  if (!screen || find(screenName)) return;
  _screenList[screenName] = screen;
  _screenStack.emplace_back(screen);
}

void UIManager::showScreen(const std::string& name, int extraValue) {
  prune();
  if (UIScreen* top = topScreen()) top->gameObject().setActive(false);
  if (UIScreen* s = find(name)) {
    s->gameObject().setActive(true);
    // One screen may be stacked twice: after A, B, A, closing the top returns to B.
    _screenStack.emplace_back(s);
    return;
  }
  loadFromResources(name, extraValue, false);
}

void UIManager::showPopup(const std::string& name, int extraValue, bool isSwap) {
  prune();
  if (UIScreen* top = topPopup()) {
    // Works because loadFromResources names the object after the request. A popup already on top
    // gets the new value and no second entry.
    if (top->gameObject().name() == name) {
      top->setExtraValue(extraValue);
      return;
    }
    // The hidden popup stays on the stack, so closePopup brings it back when the new one closes.
    if (isSwap) top->gameObject().setActive(false);
  }
  if (UIScreen* p = find(name)) {
    // Activation and setExtraValue may run code that destroys the popup, so the weak reference is
    // tested after each before p is used again.
    eng::Ref<UIScreen> ref(p);
    p->gameObject().setActive(true);
    if (!ref) return;
    p->setExtraValue(extraValue);
    if (!ref) return;
    _popupStack.emplace_back(p);
    p->gameObject().setAsLastSibling();
    return;
  }
  loadFromResources(name, extraValue, true);
}

void UIManager::loadFromResources(const std::string& name, int extraValue, bool isPopup) {
  eng::Engine& e = engine();
  std::string path = fmt::format("{0}/{1}", isPopup ? kPopupFolder : kScreenFolder, name);
  if (!e.resources().templateExists(path)) {
    eng::logError("can not load UI '{0}'", name);
    return;
  }
  eng::GameObject* parent = e.find(isPopup ? "UIPopup" : "UIScreen");
  if (!parent) eng::logWarning("UI '{}': the scene has no \"{}\" canvas", name, isPopup ? "UIPopup" : "UIScreen");
  eng::GameObject* go = e.instantiate(path, parent);
  if (!go) {
    eng::logError("can not load UI '{0}'", name);
    return;
  }
  eng::Ref<eng::GameObject> ref(go);
  go->setName(name);
  go->transform().setLocalScale({1, 1, 1});
  if (auto* rt = go->getComponent<eng::ui::RectTransform>()) {
    rt->setOffsetMin({0, 0});
    rt->setOffsetMax({0, 0});
  }
  // Touches never reach what lies beneath a popup.
  if (isPopup) eng::ui::addModalBlocker(*go);
  UIScreen* screen = go->getComponent<UIScreen>();
  if (!screen) {
    eng::logError("UI '{}' has no screen component", name);
    return;
  }
  eng::Ref<UIScreen> sref(screen);
  // Runs before the screen is recorded; if it is destroyed here, neither the map nor a stack
  // receives it.
  screen->setExtraValue(extraValue);
  if (!sref) return;
  _screenList[name] = screen;
  (isPopup ? _popupStack : _screenStack).emplace_back(screen);
}

void UIManager::closeScene() {
  prune();
  if (_screenStack.empty()) return;
  eng::Ref<UIScreen> top = _screenStack.back();
  // Popped before it is hidden, so code run by the deactivation already sees the stack without it.
  _screenStack.pop_back();
  if (top) top->gameObject().setActive(false);
  prune();
  if (UIScreen* s = topScreen()) s->gameObject().setActive(true);
}

void UIManager::closePopup() {
  prune();
  if (_popupStack.empty()) return;
  eng::Ref<UIScreen> top = _popupStack.back();
  _popupStack.pop_back();
  if (top) top->gameObject().setActive(false);
  prune();
  if (UIScreen* p = topPopup()) p->gameObject().setActive(true);
}

void UIManager::OnBackKey() {
  prune();
  // A true result from the popup ends the handling; on false, or with no popup, the top screen
  // gets the key.
  if (UIScreen* p = topPopup(); p && p->backkey()) return;
  prune();
  if (UIScreen* s = topScreen()) s->backkey();
}

bool UIManager::isAlreadyPopup() const {
  for (auto& p : _popupStack)
    if (p) return true;
  return false;
}

// Only forgets the references; the objects are neither hidden nor destroyed.
void UIManager::clear() {
  _screenList.clear();
  _screenStack.clear();
  _popupStack.clear();
}

void UIManager::changeScene(const std::string& sceneName) {
  // Done before the load, so a name asked for afterwards cannot find a screen of the old scene.
  clear();
  engine().loadScene(sceneName);
}

}  // namespace bowl
