#pragma once
// Base of every behaviour on a scene object. Hooks run in the order of the engine contract:
// awake and onEnable when an active object appears, start before the first update, onDisable
// when hidden or destroyed, onDestroy last.
#include "engine/base/object.h"
#include "engine/time/routine.h"

#include <cstdint>
#include <string>

namespace eng {

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *_owner; }
  Transform& transform() const;
  Engine& engine() const;
  const std::string& name() const;

  bool enabled() const { return _enabled; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T> T* getComponent() const;

  // Timed routines run on this component's behalf; all stop when its object is hidden or destroyed.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Application hooks.
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationFocus(bool /*focused*/) {}
  virtual void onApplicationQuit() {}

  // Physics hooks (the types live in engine/physics).
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}

  // The registered type of this component, or null for unregistered ones.
  const TypeInfo* typeInfo() const;

  bool awoken() const { return _awoken; }
  bool started() const { return _started; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class ComponentIndex;
  // Created (once) and shown hooks of a component on a shown object; false when it died in them.
  bool show();
  // The hidden hook, when the shown one ran.
  void hide();
  GameObject* _owner = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // onEnable ran and onDisable has not yet
  size_t _slot = SIZE_MAX;      // index in the engine's component list
  // Place in the engine's index of shown components.
  uint32_t _indexBucket = 0;
  size_t _indexSlot = SIZE_MAX;
  uint64_t _indexOrder = 0;
};

}  // namespace eng
