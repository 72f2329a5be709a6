#pragma once
// The engine's index of shown components (onEnable has run and onDisable not yet), by type, so a
// system that needs every camera or every renderer asks for them instead of walking the scenes.
// Components enter it as they are shown and leave as they are hidden or destroyed.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;

class ComponentIndex {
 public:
  ComponentIndex() = default;
  ComponentIndex(const ComponentIndex&) = delete;
  ComponentIndex& operator=(const ComponentIndex&) = delete;

  // Shown components that are a T (its own type or one derived from it, as getComponent finds
  // them), in the order they were shown. A copy: hooks run while the caller walks it may show,
  // hide or destroy components without disturbing the walk (keep a Ref where one may die).
  template <class T> std::vector<T*> all() const {
    std::vector<Component*> found;
    collect(typeid(T), &isA<T>, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(cast<T>(c));
    return out;
  }
  // The first of all<T>(), or null.
  template <class T> T* first() const { return cast<T>(firstOf(typeid(T), &isA<T>)); }
  // Shown components of every type.
  size_t size() const { return _count; }

 private:
  friend class Component;
  void add(Component& c);
  void remove(Component& c);

  using IsA = bool (*)(const Component*);
  template <class T> static bool isA(const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }
  template <class T> static T* cast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);  // an interface beside Component
  }

  struct Bucket {
    std::vector<Component*> items;  // a removed one leaves a null until the next lookup
    bool holes = false;
  };
  // Buckets (one per exact type) holding the components that are a given queried type.
  struct Match {
    std::vector<uint32_t> buckets;
    std::vector<uint32_t> unknown;  // empty when last looked at: no instance to test yet
    size_t seen = 0;                // buckets looked at so far
  };
  const Match& match(std::type_index t, IsA isA) const;
  void compact(Bucket& b) const;
  void collect(std::type_index t, IsA isA, std::vector<Component*>& out) const;
  Component* firstOf(std::type_index t, IsA isA) const;

  mutable std::vector<Bucket> _buckets;
  std::unordered_map<std::type_index, uint32_t> _bucketOf;
  mutable std::unordered_map<std::type_index, Match> _matches;
  uint64_t _nextOrder = 0;
  size_t _count = 0;
};

}  // namespace eng
