/*
 * Turns the project table into layer names, a tag list and a symmetric bit matrix, and answers
 * lookups on them. Loading takes the names before the collisions, because the pairs are given by
 * name and looked up in the names just stored. Applying a table or changing a pair raises the
 * version that readers compare.
 */
#include "engine/scene/layers.h"

#include "engine/base/log.h"
#include "engine/scene/resources.h"

namespace eng {

namespace {
constexpr uint32_t kEveryLayer = 0xffffffffu;
}

Layers::Layers() {
  _names[0] = "Default";
  _names[5] = "UI";
  _tags = {"Untagged", "MainCamera"};
  _matrix.fill(kEveryLayer);
}

void Layers::load(Resources& res) {
  if (auto j = res.readJson("project/layers")) load(*j);
}

void Layers::load(const Json& table, std::string_view source) {
  ++_version;
  // Reset before the table is checked, so a table refused further down leaves every pair colliding
  // rather than the previous matrix.
  _matrix.fill(kEveryLayer);
  if (!table.is_object()) {
    logError("{}: expected an object with \"layers\", \"tags\" and \"collisions\"", source);
    return;
  }
  if (!loadNames(table, source)) return;
  if (table.contains("tags") && table["tags"].is_array()) {
    _tags = {"Untagged", "MainCamera"};
    for (auto& t : table["tags"])
      if (t.is_string() && !isTag(t.get<std::string>())) _tags.push_back(t.get<std::string>());
  }
  loadCollisions(table, source);
}

bool Layers::loadNames(const Json& table, std::string_view source) {
  if (!table.contains("layers")) return true;
  const Json& arr = table["layers"];
  if (!arr.is_array() || arr.size() > kCount) {
    logError("{}: expected \"layers\": an array of at most {} names; the layers stay as they were", source,
             kCount);
    return false;
  }
  // Filled apart and copied at the end, so a bad entry halfway leaves _names whole. A shorter
  // array empties the slots after it: two names clear slots 2 to 31.
  std::array<std::string, kCount> names;
  for (size_t i = 0; i < arr.size(); ++i) {
    if (!arr[i].is_string()) {
      logError("{}: layer {} is not a name; the layers stay as they were", source, i);
      return false;
    }
    names[i] = arr[i].get<std::string>();
  }
  _names = names;
  return true;
}

void Layers::loadCollisions(const Json& table, std::string_view source) {
  if (!table.contains("collisions")) return;
  const Json& col = table["collisions"];
  if (!col.is_object() || (col.contains("ignore") && !col["ignore"].is_array())) {
    logError("{}: \"collisions\" must be {{\"ignore\": [[layer, layer], ...]}}; every layer collides", source);
    return;
  }
  if (!col.contains("ignore")) return;
  const Json& pairs = col["ignore"];
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Json& p = pairs[i];
    if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
      logError("{}: collisions.ignore[{}] is not a pair of layer names; skipped", source, i);
      continue;
    }
    int a = nameToLayer(p[0].get<std::string>()), b = nameToLayer(p[1].get<std::string>());
    if (a < 0 || b < 0) {
      logError("{}: collisions.ignore[{}] names an unknown layer '{}'; skipped", source, i,
               a < 0 ? p[0].get<std::string>() : p[1].get<std::string>());
      continue;
    }
    // Both rows change together to keep the matrix symmetric: ignoring layers 3 and 5 clears bit 5
    // of row 3 and bit 3 of row 5.
    _matrix[a] &= ~(1u << b);
    _matrix[b] &= ~(1u << a);
  }
}

int Layers::nameToLayer(std::string_view name) const {
  // Unused slots hold an empty string, so without this check an empty name would match the first
  // of them. For a name given twice the lower index wins.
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

bool Layers::collide(int a, int b) const {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
  return (_matrix[a] >> b) & 1u;
}

void Layers::setCollide(int a, int b, bool on) {
  // Setting a pair to the state it already has ends here, so the version stays and readers rebuild
  // nothing.
  if (a < 0 || a >= kCount || b < 0 || b >= kCount || collide(a, b) == on) return;
  if (on) {
    _matrix[a] |= 1u << b;
    _matrix[b] |= 1u << a;
  } else {
    _matrix[a] &= ~(1u << b);
    _matrix[b] &= ~(1u << a);
  }
  ++_version;
}

}  // namespace eng
