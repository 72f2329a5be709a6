/*
 * Runs the show and hide hooks of a component and forwards lookups to its object and engine.
 * show() and hide() pair up through _enabledCalled, and each updates the engine's index before
 * calling its hook.
 */
#include "engine/scene/component.h"

#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/base/log.h"
#include "engine/scene/types.h"

namespace eng {

Component::~Component() {
  if (!_owner) return;
  // Objects freed without their hooks (hidden while loading, left over from an ending scene).
  if (_indexSlot != SIZE_MAX) _owner->engine()._index.remove(*this);
  if (_slot != SIZE_MAX) _owner->engine().unregisterComponent(this);
}

Transform& Component::transform() const { return _owner->transform(); }
Engine& Component::engine() const { return _owner->engine(); }
const std::string& Component::name() const { return _owner->name(); }

bool Component::isActiveAndEnabled() const { return _enabled && _owner && _owner->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (_enabled == on) return;
  _enabled = on;
  // On an inactive object, or while hooks are deferred, only the flag changes.
  if (!_owner || !_owner->activeInHierarchy() || _owner->engine().hooksDeferred()) return;
  if (on) show();
  else hide();
}

void Component::hide() {
  if (!_enabledCalled) return;
  // Cleared before the hook, so an onDisable that leads back here does not run twice.
  _enabledCalled = false;
  _owner->engine()._index.remove(*this);
  onDisable();
}

bool Component::show() {
  // A hook may free this component; the Ref then turns null and no member may be touched.
  Ref<Component> self(this);
  if (!_awoken) {
    _awoken = true;
    awake();
    if (!self) return false;
  }
  // Tested after awake(), which may itself have disabled the component or hidden its object.
  if (_enabled && !_enabledCalled && _owner->activeInHierarchy()) {
    _enabledCalled = true;
    _owner->engine()._index.add(*this);
    onEnable();
    if (!self) return false;
  }
  return true;
}

RoutineId Component::startRoutine(Routine routine) {
  if (!_owner || !_owner->activeInHierarchy()) {
    logWarning("routine not started: object '{}' is inactive", _owner ? _owner->name() : std::string("?"));
    return 0;
  }
  return engine().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
  if (_owner) engine().routines().stop(id);
}

void Component::stopAllRoutines() {
  if (_owner) engine().routines().stopAll(this);
}

const TypeInfo* Component::typeInfo() const { return TypeRegistry::instance().find(std::type_index(typeid(*this))); }

}  // namespace eng
