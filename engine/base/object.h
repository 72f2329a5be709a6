#pragma once
// Base of everything that lives in a scene, and the weak reference that reads null once its
// target is gone: components never keep raw pointers to objects that may die first.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace eng {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t instanceId() const { return _id; }
  // Shared with every Ref to this object; dies with it.
  std::weak_ptr<void> lifeToken() const { return _life; }

 private:
  std::shared_ptr<void> _life;
  uint64_t _id;
};

// T may be an interface that scene objects implement (the HUD a referee drives, a publisher
// facade): the life token is found through the object behind it. A pointer to something that is
// not an Object has no life to watch, so the Ref reads null.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (const Object* o = asObject(p)) _p = p, _life = o->lifeToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : _p(o.get()) {
    if (_p) _life = o._life;
  }

  T* get() const { return (_p && !_life.expired()) ? _p : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  template <class> friend class Ref;
  static const Object* asObject(const T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return p;
    } else {
      static_assert(std::is_polymorphic_v<T>, "a Ref to an interface needs a virtual destructor");
      return dynamic_cast<const Object*>(p);
    }
  }

  T* _p = nullptr;
  std::weak_ptr<void> _life;
};

}  // namespace eng
