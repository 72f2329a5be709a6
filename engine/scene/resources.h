#pragma once
// Read-only game resources under data/ (and gen/, what the build makes), loaded by path without
// extension, case-insensitively. "..", absolute paths and backslashes are refused. A missing
// resource is a null result and a log line, never a crash.
#include "engine/base/json.h"
#include "engine/scene/types.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

class Engine;
class GameObject;
class LoadContext;

// Lower-cased, '/'-separated path, or nullopt when the path is not allowed.
std::optional<std::string> normalizeResourcePath(std::string_view path);

class Resources {
 public:
  Resources(Engine& engine, std::vector<std::filesystem::path> roots);

  Engine& engine() const { return _engine; }
  void addRoot(const std::filesystem::path& root);  // later roots win over earlier ones
  const std::vector<std::filesystem::path>& roots() const { return _roots; }
  void rescan();

  // The file behind a path with one of the extensions (".json"...), in root order.
  std::optional<std::filesystem::path> locate(std::string_view path, const std::vector<std::string>& extensions) const;
  bool exists(std::string_view path, const std::vector<std::string>& extensions) const {
    return locate(path, extensions).has_value();
  }
  std::optional<std::string> readText(std::string_view path, const std::vector<std::string>& extensions = {".txt", ".json", ".xml"});
  std::optional<std::vector<uint8_t>> readBytes(std::string_view path, const std::vector<std::string>& extensions);
  std::optional<Json> readJson(std::string_view path);
  // Every resource path (normalised, no extension) below a folder, for checks over all data.
  std::vector<std::string> list(std::string_view folder, const std::string& extension) const;

  // Templates: "templates/..." files holding {"object": node}.
  bool templateExists(std::string_view path) const { return exists(path, {".json"}); }
  // Builds an instance; hooks run inside the call when the result is active. Null on failure.
  GameObject* instantiate(std::string_view templatePath, GameObject* parent = nullptr);

  // Typed resources: a loader per type, results cached by normalised path.
  template <class R>
  using Loader = std::function<std::shared_ptr<R>(Resources&, const std::string& path)>;
  template <class R> void registerLoader(Loader<R> loader) {
    _loaders[typeid(R)] = [loader](Resources& r, const std::string& p) -> std::shared_ptr<void> { return loader(r, p); };
  }
  template <class R> bool hasLoader() const { return _loaders.count(typeid(R)) > 0; }
  template <class R> std::shared_ptr<R> load(std::string_view path) {
    return std::static_pointer_cast<R>(loadAny(typeid(R), path));
  }
  void clearCache() { _cache.clear(); }

 private:
  std::shared_ptr<void> loadAny(std::type_index t, std::string_view path);
  Engine& _engine;
  std::vector<std::filesystem::path> _roots;
  std::map<std::string, std::vector<std::filesystem::path>> _index;  // "dir/name" -> files
  std::map<std::type_index, std::function<std::shared_ptr<void>(Resources&, const std::string&)>> _loaders;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> _cache;
};

// Fields holding a shared resource are read by path through the type's loader.
template <class R> struct FieldCodec<std::shared_ptr<R>> {
  static bool read(std::shared_ptr<R>& o, const Json& j, LoadContext& ctx, std::string& e);
};

}  // namespace eng

#include "engine/scene/loader.h"

namespace eng {
template <class R>
bool FieldCodec<std::shared_ptr<R>>::read(std::shared_ptr<R>& o, const Json& j, LoadContext& ctx, std::string& e) {
  if (j.is_null()) return o = nullptr, true;
  if (!j.is_string()) return e = "expected a resource path", false;
  Resources& res = ctx.resources();
  if (!res.template hasLoader<R>()) return e = "no loader for this resource type", false;
  o = res.template load<R>(j.get<std::string>());
  if (!o) return e = "missing resource '" + j.get<std::string>() + "'", false;
  return true;
}
}  // namespace eng
