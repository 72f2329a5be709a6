#pragma once
// Base of everything that lives in a scene, and the weak reference that reads null once its
// target is gone: components never keep raw pointers to objects that may die first.
#include <cstdint>
#include <memory>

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

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : _p(p) {
    if (p) _life = static_cast<const Object*>(p)->lifeToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (_p && !_life.expired()) ? _p : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* _p = nullptr;
  std::weak_ptr<void> _life;
};

}  // namespace eng
