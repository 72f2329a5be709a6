// The cache name of any URL: always one plain file name inside the cache folder, never a path
// that leaves it, never one of the game's own files.
#include "services/download_cache.h"

#include "engine/platform/files.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view url(reinterpret_cast<const char*>(data), size);
  const std::string name = bowl::cacheName(url);
  const std::string path = bowl::cachePath(url);
  if (name.empty() || name.size() > 64 || name.front() == '.' || name.find("..") != std::string::npos) __builtin_trap();
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') __builtin_trap();
  if (path != std::string(bowl::kCacheFolder) + "/" + name) __builtin_trap();
  if (eng::Files::normalize(path) != path) __builtin_trap();
  if (bowl::cacheName(url) != name) __builtin_trap();  // the same URL always finds its file
  return 0;
}
