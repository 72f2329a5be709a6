#pragma once
// A text resource packed with the game (a table, a layout, a document), read whole by its path
// without extension: "tables/localization" is data/tables/localization.xml. A component field of
// this type names the resource in a scene or template file.
#include "engine/scene/loader.h"
#include "engine/scene/resources.h"

#include <memory>
#include <string>

namespace bowl {

struct TextAsset {
  std::string name;  // the resource path it was read from
  std::string text;  // the file's bytes, as they are

  // Extensions a text resource may have, in the order they are looked for.
  static const std::vector<std::string>& extensions();
  // Reads one now (not cached); null and a log line when there is none.
  static std::shared_ptr<TextAsset> load(eng::Resources& resources, std::string_view path);
  // Lets resources.load<TextAsset>(path) and fields of this type find text resources.
  static void registerLoader(eng::Resources& resources);
};

}  // namespace bowl

namespace eng {
template <> struct FieldCodec<std::shared_ptr<bowl::TextAsset>> {
  static bool read(std::shared_ptr<bowl::TextAsset>& o, const Json& j, LoadContext& ctx, std::string& e);
};
}  // namespace eng
