/*
 * Reads text resources either directly through load or through a loader registered with the
 * engine's resources, which the field codec uses for scene and template files. Both ways try the
 * same extensions and give null when nothing is found.
 */
#include "core/text_asset.h"

#include "engine/base/log.h"

namespace bowl {

const std::vector<std::string>& TextAsset::extensions() {
  static const std::vector<std::string> exts = {".xml", ".txt", ".csv", ".json", ".bytes"};
  return exts;
}

std::shared_ptr<TextAsset> TextAsset::load(eng::Resources& resources, std::string_view path) {
  auto text = resources.readText(path, extensions());
  if (!text) {
    eng::logError("text resource '{}' not found", path);
    return nullptr;
  }
  return std::make_shared<TextAsset>(TextAsset{std::string(path), std::move(*text)});
}

void TextAsset::registerLoader(eng::Resources& resources) {
  // Makes repeated calls harmless: the codec calls this before each load, and a loader already
  // present stays.
  if (resources.hasLoader<TextAsset>()) return;
  resources.registerLoader<TextAsset>([](eng::Resources& r, const std::string& path) -> std::shared_ptr<TextAsset> {
    auto text = r.readText(path, extensions());
    if (!text) return nullptr;  // Resources logs the missing path
    return std::make_shared<TextAsset>(TextAsset{path, std::move(*text)});
  });
}

}  // namespace bowl

namespace eng {
bool FieldCodec<std::shared_ptr<bowl::TextAsset>>::read(std::shared_ptr<bowl::TextAsset>& o, const Json& j,
                                                         LoadContext& ctx, std::string& e) {
  // An explicit null is valid and clears the field, whereas a path that leads to nothing is an
  // error.
  if (j.is_null()) return o = nullptr, true;
  if (!j.is_string()) return e = "expected a text resource path", false;
  // Must come before load, so a field can be read even if nothing else has registered the loader.
  bowl::TextAsset::registerLoader(ctx.resources());
  o = ctx.resources().load<bowl::TextAsset>(j.get<std::string>());
  if (!o) return e = "missing text resource '" + j.get<std::string>() + "'", false;
  return true;
}
}  // namespace eng
