/*
 * Owns the root objects of a scene through unique pointers; ownership passes in with adopt and out
 * with release.
 */
#include "engine/scene/scene.h"

#include <algorithm>

namespace eng {

Scene::~Scene() = default;

GameObject* Scene::findRoot(std::string_view name) const {
  for (auto& r : _roots)
    if (r->name() == name) return r.get();
  return nullptr;
}

void Scene::adopt(std::unique_ptr<GameObject> go) {
  go->setSceneRecursive(this);
  _roots.push_back(std::move(go));
}

// Null when go is not a root here; a released object keeps its scene pointer.
std::unique_ptr<GameObject> Scene::release(GameObject* go) {
  auto it = std::find_if(_roots.begin(), _roots.end(), [go](auto& p) { return p.get() == go; });
  if (it == _roots.end()) return nullptr;
  auto out = std::move(*it);
  _roots.erase(it);
  return out;
}

}  // namespace eng
