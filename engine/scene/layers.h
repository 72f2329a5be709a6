#pragma once
// The game's one layer table, read from the data table "project/layers": the 32 layer names,
// the tag list and which layers pass through each other. The engine owns it; the loader, the
// cameras and physics all read this one, so a reload reaches every reader.
//
//   {"layers": [names by index], "tags": [...], "collisions": {"ignore": [["A", "B"], ...]}}
#include "engine/base/json.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Resources;

class Layers {
 public:
  static constexpr int kCount = 32;
  Layers();
  // Reads "project/layers"; a missing file keeps what is there.
  void load(Resources& res);
  // Applies a table of that form. Missing sections keep what is there, except the collision
  // matrix, which starts from every pair colliding; a bad section is logged (naming `source`)
  // and skipped, a bad pair is logged and skipped.
  void load(const Json& table, std::string_view source = "project/layers");

  // -1 when unknown.
  int nameToLayer(std::string_view name) const;
  const std::string& layerToName(int layer) const;
  bool isTag(std::string_view tag) const;
  const std::vector<std::string>& tags() const { return _tags; }

  // False for layers out of range.
  bool collide(int a, int b) const;
  void setCollide(int a, int b, bool collide);
  // Row per layer: bit b of row a is set when a and b collide.
  const uint32_t* collisionMatrix() const { return _matrix.data(); }

  // Raised by every change, so that readers can tell when what they derived is stale.
  uint64_t version() const { return _version; }

 private:
  bool loadNames(const Json& table, std::string_view source);
  void loadCollisions(const Json& table, std::string_view source);

  std::array<std::string, kCount> _names;
  std::vector<std::string> _tags;
  std::array<uint32_t, kCount> _matrix;
  uint64_t _version = 1;
};

}  // namespace eng
