/*
 * Finds files under a list of root folders by a case-insensitive path, and reads them as bytes,
 * text, JSON, object trees or cached typed resources. rescan() builds the index and locate() picks
 * one file from it; readBytes, readText and readJson each build on the one before. Lookups
 * normalize the path first, so different spellings of it meet in one index key and one cache
 * entry. A file added on disk is seen after the next rescan.
 */
#include "engine/scene/resources.h"

#include "engine/scene/engine.h"
#include "engine/base/log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

// Gives the key form of a path: "Textures//./Ball.PNG" becomes "textures/ball.png". Empty parts
// and "." vanish, while "..", a leading slash, a backslash or a colon refuses the whole path, as
// does having nothing left.
std::optional<std::string> normalizeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find(':') != std::string_view::npos)
    return std::nullopt;
  std::string out;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      for (char c : part) out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    i = j + 1;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

static std::string lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Resources::Resources(Engine& engine, std::vector<fs::path> roots) : _engine(engine), _roots(std::move(roots)) { rescan(); }

void Resources::addRoot(const fs::path& root) {
  _roots.push_back(root);
  rescan();
}

void Resources::rescan() {
  _index.clear();
  // The cache goes with the index, so the next load runs its loader again; holders of an earlier
  // shared_ptr keep the old object.
  _cache.clear();
  for (auto& root : _roots) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    // The iterator's paths are the root as given and the names below it (through linked
    // folders too), so the key is the rest of the string: no file system look-ups per file.
    const std::string base = root.generic_string();
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::string full = it->path().generic_string();
      // With the root "data", "data/Scenes/Main.json" is cut at 5 and gets the key "scenes/main".
      // Skipping the slashes after the base makes a root written as "data/" work alike.
      const size_t from = full.compare(0, base.size(), base) == 0 ? full.find_first_not_of('/', base.size())
                                                                   : std::string::npos;
      if (from == std::string::npos) continue;
      const fs::path rel(full.substr(from));
      std::string key = lower((rel.parent_path() / rel.stem()).generic_string());
      _index[key].push_back(it->path());  // later roots are appended later
    }
  }
}

std::optional<fs::path> Resources::locate(std::string_view path, const std::vector<std::string>& extensions) const {
  auto key = normalizeResourcePath(path);
  if (!key) return std::nullopt;
  // "name.json" names the same resource as "name".
  auto it = _index.find(*key);
  if (it == _index.end()) {
    auto dot = key->find_last_of('.');
    auto slash = key->find_last_of('/');
    // Tried only when the whole key is unknown, so "level.1" still finds level.1.json. The dot
    // must come after the last slash, or "v1.2/ball" would be cut inside its folder name.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) it = _index.find(key->substr(0, dot));
    if (it == _index.end()) return std::nullopt;
  }
  // Extension order counts before root order: with .png listed before .jpg, a .png in the first
  // root beats a .jpg in a later one. Within one extension the reverse walk lets later roots
  // override. The listed extensions must be in lower case to match.
  for (const auto& ext : extensions)
    for (auto f = it->second.rbegin(); f != it->second.rend(); ++f)
      if (lower(f->extension().string()) == ext) return *f;
  if (extensions.empty() && !it->second.empty()) return it->second.back();
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> Resources::readBytes(std::string_view path, const std::vector<std::string>& exts) {
  auto f = locate(path, exts);
  if (!f) return std::nullopt;
  std::ifstream in(*f, std::ios::binary);
  if (!in) {
    logError("resource '{}' cannot be read", path);
    return std::nullopt;
  }
  // One read of the whole file: byte by byte, a scene's sounds and textures took a share of its load.
  std::vector<uint8_t> out;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) {  // not seekable: as it comes
    in.clear();
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  if (size > 0) {
    out.resize(size_t(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    // Keeps only the bytes that were read, should the file have shrunk since its size was taken.
    out.resize(size_t(in.gcount()));
  }
  return out;
}

std::optional<std::string> Resources::readText(std::string_view path, const std::vector<std::string>& exts) {
  auto b = readBytes(path, exts);
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

std::optional<Json> Resources::readJson(std::string_view path) {
  auto t = readText(path, {".json"});
  // A missing file is not logged here, so an optional table can be absent without a message;
  // instantiate() adds its own.
  if (!t) return std::nullopt;
  Json j = Json::parse(*t, nullptr, false);
  if (j.is_discarded()) {
    logError("resource '{}' is not valid JSON", path);
    return std::nullopt;
  }
  return j;
}

std::vector<std::string> Resources::list(std::string_view folder, const std::string& extension) const {
  std::vector<std::string> out;
  auto key = normalizeResourcePath(folder);
  if (!key) return out;
  // The slash keeps "sound" from matching "sounds/click"; files in subfolders are included.
  std::string prefix = *key + "/";
  for (auto& [k, files] : _index) {
    if (k.compare(0, prefix.size(), prefix) != 0) continue;
    for (auto& f : files)
      if (lower(f.extension().string()) == extension) {
        out.push_back(k);
        break;
      }
  }
  return out;
}

GameObject* Resources::instantiate(std::string_view templatePath, GameObject* parent) {
  auto key = normalizeResourcePath(templatePath);
  if (!key) {
    logError("template path '{}' is not allowed", templatePath);
    return nullptr;
  }
  auto j = readJson(*key);
  if (!j) {
    logError("template '{}' not found", templatePath);
    return nullptr;
  }
  if (!j->is_object() || !j->contains("object") || !(*j)["object"].is_object()) {
    logError("template '{}': expected {{\"object\": ...}}", templatePath);
    return nullptr;
  }
  Json nodes = Json::array({(*j)["object"]});
  auto roots = buildObjects(_engine, nodes, parent, *key);
  if (!roots || roots->empty()) return nullptr;
  return roots->front();
}

std::shared_ptr<void> Resources::loadAny(std::type_index t, std::string_view path) {
  auto key = normalizeResourcePath(path);
  if (!key) {
    logError("resource path '{}' is not allowed", path);
    return nullptr;
  }
  // The type is part of the key, so one path can be cached under two types.
  auto ck = std::make_pair(t, *key);
  if (auto it = _cache.find(ck); it != _cache.end()) return it->second;
  auto lit = _loaders.find(t);
  if (lit == _loaders.end()) {
    logError("no loader for the resource '{}'", path);
    return nullptr;
  }
  auto r = lit->second(*this, *key);
  // A failed load is not cached, so the next call runs the loader again.
  if (!r) {
    logError("resource '{}' not found", path);
    return nullptr;
  }
  _cache[ck] = r;
  return r;
}

}  // namespace eng
