/*
 * Maintains the object tree: ownership through the child lists, the cached active state, and the
 * world pose across moves. An object's effective state combines its own flag with its parent's;
 * refreshActive() recomputes it and carries a change down the tree, and setActive() and
 * setParent() both end there. Showing and hiding run component hooks, which may remove components,
 * flip the state again or destroy the object itself. The walks therefore go over snapshots of weak
 * references and recheck them after a hook returns.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/engine.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"

#include <algorithm>

namespace eng {

GameObject::GameObject(Engine& engine, std::string name) : _engine(engine), _name(std::move(name)), _transform(*this) {}

// Members die in reverse order of declaration, which would take the components before the
// children; the explicit clears turn that round.
GameObject::~GameObject() {
  // Children first, then own components, each unregistering itself.
  _children.clear();
  _components.clear();
}

// Accepts 0 to 31; anything else is logged and the old layer stays.
void GameObject::setLayer(int layer) {
  if (layer < 0 || layer >= 32) {
    logWarning("object '{}': layer {} out of range", _name, layer);
    return;
  }
  _layer = layer;
}

void GameObject::setActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  // A root counts as having an active parent once it is in a scene; outside one it stays inactive
  // whatever its own flag says.
  bool parentActive = _parent ? _parent->_activeInHierarchy : (_scene != nullptr);
  refreshActive(parentActive);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = parentActive && _activeSelf && !_destroying;
  // No change here means none below, so the walk stops. Setting the flag under a hidden parent
  // ends here too, and no hook runs.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  // While hooks are deferred only the flags move; Engine::activateTree() runs the hooks later.
  if (_engine.hooksDeferred()) {
    for (auto& c : _children) c->refreshActive(now);
    return;
  }
  Ref<GameObject> self(this);
  if (now) {
    // Shown: created (once) and shown hooks, parent before children.
    if (!showComponents()) return;
  } else {
    // A hook may remove components at once; walking a snapshot skips none of the others.
    std::vector<Ref<Component>> comps;
    comps.reserve(_components.size());
    for (auto& c : _components) comps.emplace_back(c.get());
    for (auto& c : comps) {
      if (!c) continue;
      _engine.routines().stopAll(c.get());
      c->hide();
      if (!self) return;
    }
  }
  std::vector<Ref<GameObject>> kids;
  kids.reserve(_children.size());
  for (auto& c : _children) kids.emplace_back(c.get());
  // Passes the current state, not `now`, since a child's hook may have flipped this object
  // meanwhile. Children moved elsewhere by a hook are left to their new parent.
  for (auto& k : kids)
    if (k && self && k->_parent == this) k->refreshActive(_activeInHierarchy);
}

bool GameObject::showComponents() {
  Ref<GameObject> self(this);
  // A hook may remove components at once; walking a snapshot skips none of the others. Ones
  // added meanwhile ran their own hooks when attached.
  std::vector<Ref<Component>> comps;
  comps.reserve(_components.size());
  for (auto& c : _components) comps.emplace_back(c.get());
  for (auto& c : comps) {
    if (!_activeInHierarchy) return false;  // hidden again from inside a hook
    if (c) c->show();
    if (!self) return false;
  }
  // The last hook may have hidden the object, after the check in the loop.
  return _activeInHierarchy;
}

// Owner and registration are in place before show() runs, so hooks can use both. Returns null when
// show() reports false.
Component* GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->_owner = this;
  _components.push_back(std::move(c));
  _engine.registerComponent(raw);
  if (_activeInHierarchy && !_engine.hooksDeferred() && !raw->show()) return nullptr;
  return raw;
}

void GameObject::removeComponent(Component* c) { _engine.destroyImmediate(c); }

void GameObject::setSceneRecursive(Scene* s) {
  _scene = s;
  for (auto& c : _children) c->setSceneRecursive(s);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent && (parent == this || parent->isChildOf(*this))) {
    logWarning("object '{}' cannot be parented under its own descendant", _name);
    return;
  }
  // Read before detaching, while the old parent still contributes to the pose.
  vec3 wp = _transform.position();
  quat wr = _transform.rotation();
  vec3 ws = _transform.lossyScale();
  std::unique_ptr<GameObject> self;
  if (_parent) {
    auto& sib = _parent->_children;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    self = std::move(*it);
    sib.erase(it);
  } else if (_scene) {
    self = _scene->release(this);
  }
  // With neither a parent nor a scene there is no owner to take the object from, so nothing
  // changes.
  if (!self) return;
  _parent = parent;
  if (parent) {
    setSceneRecursive(parent->_scene);
    parent->_children.push_back(std::move(self));
  } else {
    Scene* target = _scene ? _scene : &_engine.activeScene();
    target->adopt(std::move(self));
  }
  if (worldPositionStays) {
    _transform.setPosition(wp);
    _transform.setRotation(wr);
    vec3 ps = parent ? parent->transform().lossyScale() : vec3(1);
    // Local scale is world scale over the parent's: 6 under a parent of 2 gives 3. A parent axis
    // of 0 gives 0 instead of dividing by zero.
    _transform.setLocalScale(vec3(ps.x ? ws.x / ps.x : 0, ps.y ? ws.y / ps.y : 0, ps.z ? ws.z / ps.z : 0));
  } else {
    _transform.markDirty();
  }
  refreshActive(parent ? parent->_activeInHierarchy : true);
}

// Needs a parent or a scene, as the list comes from one of them.
size_t GameObject::siblingIndex() const {
  const auto& list = _parent ? _parent->_children : _scene->_roots;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void GameObject::setSiblingIndex(size_t index) {
  auto& list = _parent ? _parent->_children : _scene->_roots;
  size_t cur = siblingIndex();
  // Clamping lets SIZE_MAX mean last. The index is the final position: moving A to 2 in A B C D
  // erases it, leaving B C D, then inserts to give B C A D.
  if (index >= list.size()) index = list.size() - 1;
  if (cur == index) return;
  auto self = std::move(list[cur]);
  list.erase(list.begin() + long(cur));
  list.insert(list.begin() + long(index), std::move(self));
}

void GameObject::setAsLastSibling() { setSiblingIndex(SIZE_MAX); }
void GameObject::setAsFirstSibling() { setSiblingIndex(0); }

// An empty path gives this object. For "a/b" the first child named "a" is taken, then "b" is
// sought below it; a later sibling also named "a" is not tried.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->_children)
      if (c->_name == part) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const { return _parent ? _parent->path() + "/" + _name : _name; }

// An object is not its own child, hence the separate test in setParent().
bool GameObject::isChildOf(const GameObject& other) const {
  for (const GameObject* p = _parent; p; p = p->_parent)
    if (p == &other) return true;
  return false;
}

void GameObject::markTransformDirty() { _transform.markDirty(); }

}  // namespace eng
