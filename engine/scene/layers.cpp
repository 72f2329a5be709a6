#include "engine/scene/layers.h"

#include "engine/base/log.h"
#include "engine/scene/resources.h"

namespace eng {

Layers::Layers() {
  _names[0] = "Default";
  _names[5] = "UI";
  _tags = {"Untagged", "MainCamera"};
}

void Layers::load(Resources& res) {
  auto j = res.readJson("project/layers");
  if (!j) return;
  if (!j->is_object() || !j->contains("layers") || !(*j)["layers"].is_array() || (*j)["layers"].size() > kCount) {
    logError("project/layers: expected \"layers\": an array of at most {} names", kCount);
    return;
  }
  std::array<std::string, kCount> names;
  const auto& arr = (*j)["layers"];
  for (size_t i = 0; i < arr.size(); ++i) {
    if (!arr[i].is_string()) {
      logError("project/layers: layer {} is not a name", i);
      return;
    }
    names[i] = arr[i].get<std::string>();
  }
  _names = names;
  if (j->contains("tags") && (*j)["tags"].is_array()) {
    _tags = {"Untagged", "MainCamera"};
    for (auto& t : (*j)["tags"])
      if (t.is_string() && !isTag(t.get<std::string>())) _tags.push_back(t.get<std::string>());
  }
}

int Layers::nameToLayer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (_names[i] == name) return i;
  return -1;
}

const std::string& Layers::layerToName(int layer) const {
  static const std::string none;
  return (layer >= 0 && layer < kCount) ? _names[layer] : none;
}

bool Layers::isTag(std::string_view tag) const {
  for (auto& t : _tags)
    if (t == tag) return true;
  return false;
}

}  // namespace eng
