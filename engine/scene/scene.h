#pragma once
// A loaded scene: a list of root objects. The engine also keeps one persistent scene for
// objects that survive scene loads.
#include "engine/scene/game_object.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene {
 public:
  Scene(Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return _name; }
  Engine& engine() const { return _engine; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
  GameObject* findRoot(std::string_view name) const;

 private:
  friend class GameObject;
  friend class Engine;
  void adopt(std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> release(GameObject* go);
  Engine& _engine;
  std::string _name;
  std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace eng
