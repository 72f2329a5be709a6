#include "services/download_cache.h"

#include "core/def.h"
#include "engine/platform/settings_store.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <cstdint>

namespace bowl {

namespace {

constexpr size_t kMaxNameLength = 64;
constexpr std::string_view kHashedPrefix = "url-";

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view withoutSlash(std::string_view s) { return s.substr(s.starts_with('/') ? 1 : 0); }

// The game's own files, and what it keeps aside beside them ("player.dat.bad"): a download never
// takes one of these names, even inside the cache folder.
bool isOwnFile(std::string_view name) {
  const std::string n = lower(name);
  const std::array<std::string_view, 5> own = {
      withoutSlash(Def::SAVE_DATA), withoutSlash(Def::TEMP_DATA_STAGE), withoutSlash(Def::TEMP_DATA_OFFLINE),
      eng::SettingsStore::kFileName, "topic_push.json"};
  for (std::string_view o : own)
    if (n.starts_with(o)) return true;
  return false;
}

bool isPlainName(std::string_view s) {
  if (s.empty() || s.size() > kMaxNameLength || s.front() == '.' || s.find("..") != std::string_view::npos) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

uint64_t fnv1a(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

std::string cacheName(std::string_view url) {
  bool hasQuery = url.find_first_of("?#") != std::string_view::npos;
  size_t slash = url.rfind('/');
  std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
  // "http://host" has no path: its last segment is the host.
  bool hasPath = slash != std::string_view::npos && url.find("//") != std::string_view::npos &&
                 slash > url.find("//") + 1;
  // A plain name that looks like a hashed one could take another URL's file: it is hashed too.
  if (!hasQuery && hasPath && isPlainName(last) && !isOwnFile(last) && !lower(last).starts_with(kHashedPrefix))
    return std::string(last);
  return fmt::format("{}{:016x}", kHashedPrefix, fnv1a(url));
}

std::string cachePath(std::string_view url) { return fmt::format("{}/{}", kCacheFolder, cacheName(url)); }

}  // namespace bowl
