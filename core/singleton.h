#pragma once
// The long-lived managers (progress store, sound, run state...) find their one component in the
// current engine or make it on an object of their own that survives scene loads. The static slot
// is a Ref, so it reads null once that engine's objects are gone: a fresh engine (a new test)
// starts with a fresh manager.
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

#include <string>

namespace bowl {

// Returns the manager held in `slot` when it lives in the current engine; else creates an object
// named `objectName`, keeps it across scene loads, adds T (and whatever `setUp(object, T&)`
// adds) and holds it in `slot`.
template <class T, class SetUp>
T& persistentSingleton(eng::Ref<T>& slot, const std::string& objectName, SetUp&& setUp) {
  eng::Engine& engine = eng::engine();
  if (T* t = slot.get(); t && &t->engine() == &engine) return *t;
  eng::GameObject* go = engine.createObject(objectName);
  engine.dontDestroyOnLoad(go);
  T* t = go->addComponent<T>();
  slot = t;
  setUp(*go, *t);
  return *t;
}

template <class T> T& persistentSingleton(eng::Ref<T>& slot, const std::string& objectName) {
  return persistentSingleton(slot, objectName, [](eng::GameObject&, T&) {});
}

}  // namespace bowl
