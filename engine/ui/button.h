#pragma once
// Widgets that take presses: buttons, toggles and toggle groups. A selectable tints its target
// graphic by state (normal, highlighted under the pointer, pressed, disabled); it is interactable
// only while its own flag and every canvas group above allow it. Clicks call the handlers bound
// in the template ({"target": path, "handler": name, "arg": value}) in order, then the
// code listeners of `clicked`.
#include "engine/base/event.h"
#include "engine/scene/loader.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

#include <vector>

namespace eng::ui {

enum class Transition { None, ColorTint };

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
 public:
  static void reflect(TypeBuilder<Selectable>& t);

  bool interactable() const { return _interactable; }
  void setInteractable(bool on);
  // Own flag and the canvas groups above.
  bool isInteractable() const;
  Graphic* targetGraphic() const;
  void setTargetGraphic(Graphic* g) { _target = g; }
  Transition transition = Transition::ColorTint;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration = 0.1f;

  bool isPressed() const { return _pressed; }
  bool isHighlighted() const { return _hovered; }

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onPointerDown(PointerEventData& e) override;
  void onPointerUp(PointerEventData& e) override;
  void onPointerEnter(PointerEventData& e) override;
  void onPointerExit(PointerEventData& e) override;
  void onSelect() override {}
  void onDeselect() override {}

 protected:
  void refreshTint(bool instant);

 private:
  bool _interactable = true;
  Ref<Graphic> _target;
  bool _pressed = false, _hovered = false;
  bool _lastInteractable = true;
};

class Button : public Selectable, public PointerClickHandler {
 public:
  static void reflect(TypeBuilder<Button>& t);
  // Bound in templates; called in order on every click.
  std::vector<HandlerBinding> onClick;
  // For code.
  Event<> clicked;
  // What a click does, also for code that presses the button by hand (does nothing while the
  // button is not interactable).
  void press();
  void onPointerClick(PointerEventData& e) override;
};

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  static void reflect(TypeBuilder<Toggle>& t);
  bool isOn() const { return _isOn; }
  // Tells the listeners when the value changes (not with `notify` false).
  void setIsOn(bool on, bool notify = true);
  ToggleGroup* group() const { return _group.get(); }
  void setGroup(ToggleGroup* g);
  // The mark shown while the toggle is on.
  Ref<Graphic> graphic;
  std::vector<HandlerBinding> onValueChanged;
  Event<bool> valueChanged;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onPointerClick(PointerEventData& e) override;

 private:
  friend class ToggleGroup;
  void showMark();
  bool _isOn = false;
  Ref<ToggleGroup> _group;
};

class ToggleGroup : public Component {
 public:
  static void reflect(TypeBuilder<ToggleGroup>& t);
  bool allowSwitchOff = false;
  const std::vector<Ref<Toggle>>& toggles() const { return _toggles; }
  Toggle* activeToggle() const;
  bool anyTogglesOn() const { return activeToggle() != nullptr; }
  void setAllTogglesOff();

 private:
  friend class Toggle;
  void add(Toggle* t);
  void remove(Toggle* t);
  void turnedOn(Toggle* t);
  std::vector<Ref<Toggle>> _toggles;
};

}  // namespace eng::ui
