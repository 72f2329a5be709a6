#pragma once
// The two singleton shapes of the game, both kept in a weak slot that reads null once its object
// is gone and that belongs to one engine (a fresh engine, as in every test, starts empty):
//
//   Persistent<T>     long-lived managers (progress store, run state, sound, screens, input...).
//                     The one of the engine is the kept one, else the first one the loaded scenes
//                     hold, else (for `instance`) one made on a new object of its own. Whichever
//                     it is, its object survives scene loads. A manager that a scene places calls
//                     `claim` when it wakes: the first one wins and a later copy removes itself.
//   SceneInstance<T>  per-scene singletons (the referee, the ball, the lane builder, the HUD): the
//                     kept one, else the first one the loaded scenes hold, else null. Never made,
//                     never kept across scenes: null once its scene ends, found again in the next.
//
// T may also be an interface that a higher floor's component implements (see core/publisher.h).
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

#include <string>
#include <type_traits>

namespace bowl {

namespace detail {

template <class T> eng::Component* componentOf(T* t) {
  if constexpr (std::is_base_of_v<eng::Component, T>) return t;
  else return dynamic_cast<eng::Component*>(t);
}

template <class T> class SingletonSlot {
 public:
  T* get() const {
    T* t = _ref.get();
    return t && _engine == eng::Engine::current() ? t : nullptr;
  }
  // get(), else the first T of the loaded scenes (inactive ones too), kept from then on.
  T* find() {
    if (T* t = get()) return t;
    eng::Engine* e = eng::Engine::current();
    T* t = e ? e->findObjectOfType<T>(true) : nullptr;
    if (t) keep(t);
    return t;
  }
  void keep(T* t) {
    eng::Component* c = componentOf(t);
    _ref = t;
    _engine = c ? &c->engine() : nullptr;
  }

 private:
  eng::Ref<T> _ref;
  const eng::Engine* _engine = nullptr;
};

}  // namespace detail

template <class T> class Persistent {
 public:
  // The manager of the current engine, or null.
  static T* get() { return _slot.get(); }
  // get(), else the first one the loaded scenes hold, which then survives scene loads; else null.
  static T* find() {
    if (T* t = get()) return t;
    T* t = _slot.find();
    if (t) keepAcrossLoads(t);
    return t;
  }
  // find(), else T made on a new object `objectName`, with what `setUp(object, T&)` adds.
  template <class SetUp> static T& instance(const std::string& objectName, SetUp&& setUp) {
    if (T* t = find()) return *t;
    eng::GameObject* go = eng::engine().createObject(objectName);
    T* t = go->addComponent<T>();
    claim(t);
    setUp(*go, *t);
    return *t;
  }
  static T& instance(const std::string& objectName) {
    return instance(objectName, [](eng::GameObject&, T&) {});
  }
  // For the awake of a manager a scene places: true when `self` is (now) the manager of its
  // engine, whose object then survives scene loads; false when another one already is, and the
  // caller removes itself (its component or its whole object, as the manager's rule says).
  static bool claim(T* self) {
    if (T* t = get(); t && t != self) return false;
    _slot.keep(self);
    keepAcrossLoads(self);
    return true;
  }
  // For the quit of a manager that must read null afterwards.
  static void release(T* self) {
    if (get() == self) _slot = {};
  }

 private:
  static void keepAcrossLoads(T* t) {
    if (eng::Component* c = detail::componentOf(t)) c->engine().dontDestroyOnLoad(&c->gameObject());
  }
  static inline detail::SingletonSlot<T> _slot;
};

template <class T> class SceneInstance {
 public:
  // The one the loaded scenes hold (kept until its object goes), or null.
  static T* get() { return _slot.find(); }

 private:
  static inline detail::SingletonSlot<T> _slot;
};

}  // namespace bowl
