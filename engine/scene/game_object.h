#pragma once
// A named node of a scene: transform, components, children. Children are owned; sibling order
// is draw order.
#include "engine/scene/component.h"
#include "engine/base/json.h"
#include "engine/base/object.h"
#include "engine/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Scene;
class Engine;

class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& engine() const { return _engine; }
  Scene* scene() const { return _scene; }

  const std::string& name() const { return _name; }
  void setName(std::string n) { _name = std::move(n); }
  const std::string& tag() const { return _tag; }
  void setTag(std::string t) { _tag = std::move(t); }
  bool compareTag(std::string_view t) const { return _tag == t; }
  int layer() const { return _layer; }
  void setLayer(int layer);

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void setActive(bool active);
  bool pendingDestroy() const { return _pendingDestroy; }

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }

  // Hierarchy.
  GameObject* parent() const { return _parent; }
  size_t childCount() const { return _children.size(); }
  GameObject* child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
  // Moves under `parent` (null: a root of this object's scene). Keeps the world pose when asked.
  void setParent(GameObject* parent, bool worldPositionStays = true);
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  void setAsLastSibling();
  void setAsFirstSibling();
  // Child by path "a/b/c" below this object (inactive ones too).
  GameObject* find(std::string_view path) const;
  // Path from the root, "Root/a/b".
  std::string path() const;
  bool isChildOf(const GameObject& other) const;

  // Where an object built from a file came from, so it can be cloned.
  struct Source {
    std::shared_ptr<const Json> doc;
    const Json* node = nullptr;
    std::string file;
    std::string path;  // path of the node within its file
  };
  const std::shared_ptr<const Source>& source() const { return _source; }
  void setSource(std::shared_ptr<const Source> s) { _source = std::move(s); }

  // Components.
  template <class T, class... A> T* addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  template <class T> T* getComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T> T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : _children)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T> T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // Destroys a component at once (hooks run).
  void removeComponent(Component* c);

  // Visits this object and every descendant, depth first.
  template <class F> void visit(F&& f) {
    f(*this);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->visit(f);
  }

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class Component;

  Component* attach(std::unique_ptr<Component> c);
  template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : _children) ch->collectInChildren<T>(out, includeInactive);
  }
  void refreshActive(bool parentActive);
  // Shown hooks of this object's components; false when a hook destroyed or hid the object.
  bool showComponents();
  void setSceneRecursive(Scene* s);
  void markTransformDirty();

  Engine& _engine;
  Scene* _scene = nullptr;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _pendingDestroy = false;
  bool _destroying = false;
  Transform _transform;
  GameObject* _parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  std::shared_ptr<const Source> _source;
};

template <class T> T* Component::getComponent() const { return _owner->getComponent<T>(); }

}  // namespace eng
