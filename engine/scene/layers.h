#pragma once
// The 32 named layers and the tag list, read from the data table "project/layers".
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Resources;

class Layers {
 public:
  static constexpr int kCount = 32;
  Layers();
  // Reads {"layers": [names by index], "tags": [...]}; a bad table keeps the defaults, logged.
  void load(Resources& res);
  // -1 when unknown.
  int nameToLayer(std::string_view name) const;
  const std::string& layerToName(int layer) const;
  bool isTag(std::string_view tag) const;
  const std::vector<std::string>& tags() const { return _tags; }

 private:
  std::array<std::string, kCount> _names;
  std::vector<std::string> _tags;
};

}  // namespace eng
