/*
 * Turns pointer events into state, tint and notifications for widgets that take presses.
 * Selectable keeps the pressed and hovered flags and sends their changes through refreshTint;
 * Button and Toggle add the click on top. A toggle's state changes through its own setIsOn or
 * through its group, which writes the flag directly when another member turns on. Handlers can
 * alter the lists being walked, so the loops that call them run over copies.
 */
#include "engine/ui/button.h"

#include "engine/scene/engine.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

ENG_ENUM(Transition, {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}});

void Selectable::reflect(TypeBuilder<Selectable>& t) {
  t.field("interactable", &Selectable::_interactable)
      .field("targetGraphic", &Selectable::_target)
      .field("transition", &Selectable::transition)
      .field("normalColor", &Selectable::normalColor)
      .field("highlightedColor", &Selectable::highlightedColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor)
      .field("fadeDuration", &Selectable::fadeDuration);
}
ENG_REGISTER(Selectable);

// Falls back to a graphic on the same object when none is assigned. The result can still be null,
// so callers check it.
Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = _target.get()) return g;
  return gameObject().getComponent<Graphic>();
}

bool Selectable::isInteractable() const {
  if (!_interactable) return false;
  // The walk starts at the widget's own object and goes up. A group with ignoreParentGroups ends
  // it: under an interactable group that has this flag, a blocking group further up has no effect.
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    auto* g = o->getComponent<CanvasGroup>();
    if (g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

void Selectable::setInteractable(bool on) {
  if (on == _interactable) return;
  _interactable = on;
  if (!on) {
    // The hover flag stays, so a widget switched back on under the pointer returns to its
    // highlighted colour.
    _pressed = false;
    if (auto* ui = engine().findService<UiSystem>(); ui && ui->events().selected() == &gameObject())
      ui->events().setSelected(nullptr);
  }
  refreshTint(false);
}

void Selectable::refreshTint(bool instant) {
  Graphic* g = targetGraphic();
  if (!g || transition != Transition::ColorTint) return;
  bool inter = isInteractable();
  // Remembered so that update can tell when the answer has changed since the last tint.
  _lastInteractable = inter;
  // Disabled wins over pressed, and pressed over hovered.
  Color c = !inter ? disabledColor : _pressed ? pressedColor : _hovered ? highlightedColor : normalColor;
  g->crossFadeTint(c, instant ? 0 : fadeDuration);
}

void Selectable::onEnable() { refreshTint(true); }
void Selectable::onDisable() {
  // A disabled component gets no up or exit event from EventSystem::execute, so flags left set
  // here would still be set when it is enabled again.
  _pressed = _hovered = false;
  if (Graphic* g = targetGraphic(); g && transition == Transition::ColorTint) g->crossFadeTint(normalColor, 0);
}
void Selectable::update() {
  // A canvas group above can change without telling this widget, so the state is polled.
  if (isInteractable() != _lastInteractable) refreshTint(false);
}

void Selectable::onPointerDown(PointerEventData& e) {
  if (e.button != 0 || !isInteractable()) return;
  _pressed = true;
  engine().service<UiSystem>().events().setSelected(&gameObject());
  refreshTint(false);
}
void Selectable::onPointerUp(PointerEventData& e) {
  // There is no interactable check here: a widget switched off in the middle of a press must still
  // drop its pressed state.
  if (e.button != 0) return;
  _pressed = false;
  refreshTint(false);
}
void Selectable::onPointerEnter(PointerEventData&) {
  _hovered = true;
  refreshTint(false);
}
void Selectable::onPointerExit(PointerEventData&) {
  _hovered = false;
  refreshTint(false);
}

void Button::reflect(TypeBuilder<Button>& t) {
  t.base("Selectable").field("onClick", &Button::onClick).handler("press", &Button::press);
}
ENG_REGISTER(Button);

void Button::press() {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  // Copies: a handler may destroy this button.
  auto bindings = onClick;
  // Tells after the loop whether this button outlived its handlers; its members may be touched
  // only if it did.
  Ref<Button> self(this);
  for (auto& b : bindings)
    if (b.bound()) b.invoke();
  if (self) clicked.raise();
}

void Button::onPointerClick(PointerEventData& e) {
  if (e.button != 0) return;
  press();
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
  t.base("Selectable")
      .field("isOn", &Toggle::_isOn)
      .field("graphic", &Toggle::graphic)
      .field("group", &Toggle::_group)
      .field("onValueChanged", &Toggle::onValueChanged);
}
ENG_REGISTER(Toggle);

void Toggle::awake() { showMark(); }

// Joins the group only while enabled. A toggle that arrives already on switches the other members
// off, so the last one enabled stays on.
void Toggle::onEnable() {
  Selectable::onEnable();
  if (ToggleGroup* g = _group.get()) {
    g->add(this);
    if (_isOn) g->turnedOn(this);
  }
  showMark();
}
void Toggle::onDisable() {
  Selectable::onDisable();
  if (ToggleGroup* g = _group.get()) g->remove(this);
}

// Leaves the old group first. A toggle that is not active only stores the new group and joins it
// in onEnable.
void Toggle::setGroup(ToggleGroup* g) {
  if (ToggleGroup* old = _group.get()) old->remove(this);
  _group = g;
  if (g && isActiveAndEnabled()) {
    g->add(this);
    if (_isOn) g->turnedOn(this);
  }
}

void Toggle::showMark() {
  // The mark is hidden by zero alpha, without a fade; its component stays enabled.
  if (Graphic* g = graphic.get()) g->crossFadeTint(Color(1, 1, 1, _isOn ? 1.0f : 0.0f), 0);
}

void Toggle::setIsOn(bool on, bool notify) {
  if (on == _isOn) return;
  ToggleGroup* g = _group.get();
  // The active toggle of a group cannot be switched off here unless the group allows it. The
  // group's own changes write _isOn directly and so pass this rule.
  if (!on && g && !g->allowSwitchOff && g->activeToggle() == this && isActiveAndEnabled()) return;
  // Set before the group is told, so handlers of the toggles being switched off already see this
  // one on. With A on and B clicked, A's listeners hear false first, then B's hear true. Passing
  // notify as false silences only this toggle, not the others.
  _isOn = on;
  if (on && g) g->turnedOn(this);
  showMark();
  if (!notify) return;
  auto bindings = onValueChanged;
  Ref<Toggle> self(this);
  for (auto& b : bindings)
    if (b.bound()) b.invoke();
  if (self) valueChanged.raise(on);
}

void Toggle::onPointerClick(PointerEventData& e) {
  if (e.button != 0 || !isActiveAndEnabled() || !isInteractable()) return;
  setIsOn(!_isOn);
}

void ToggleGroup::reflect(TypeBuilder<ToggleGroup>& t) { t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }
ENG_REGISTER(ToggleGroup);

// Both onEnable and setGroup can add the same toggle, so a duplicate is ignored.
void ToggleGroup::add(Toggle* t) {
  for (auto& r : _toggles)
    if (r.get() == t) return;
  _toggles.emplace_back(t);
}
void ToggleGroup::remove(Toggle* t) {
  // Also sweeps out references whose toggle is gone.
  std::erase_if(_toggles, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}
Toggle* ToggleGroup::activeToggle() const {
  for (auto& r : _toggles)
    if (Toggle* t = r.get(); t && t->isOn() && t->isActiveAndEnabled()) return t;
  return nullptr;
}
void ToggleGroup::turnedOn(Toggle* on) {
  // Handlers called below may enable, disable or regroup toggles, which changes _toggles during
  // the loop.
  auto snapshot = _toggles;
  for (auto& r : snapshot)
    if (Toggle* t = r.get(); t && t != on && t->isOn()) {
      // Flag and mark change before the handlers run, so they read the new state.
      t->_isOn = false;
      t->showMark();
      auto bindings = t->onValueChanged;
      for (auto& b : bindings)
        if (b.bound()) b.invoke();
      t->valueChanged.raise(false);
    }
}
// Writes the flags directly, so it clears the group even when allowSwitchOff is false.
void ToggleGroup::setAllTogglesOff() {
  auto snapshot = _toggles;
  for (auto& r : snapshot)
    if (Toggle* t = r.get(); t && t->isOn()) {
      t->_isOn = false;
      t->showMark();
      t->valueChanged.raise(false);
    }
}

}  // namespace eng::ui
