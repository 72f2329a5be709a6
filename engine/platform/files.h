#pragma once
// The app's private data folder: every file the game keeps between runs lives here. Paths are
// relative to the folder ("player.dat", "/player.dat" and "cache/a.png" are fine; "..", "."
// components, backslashes and control characters are refused), so no outside text can reach a
// file elsewhere.
//
// Every write is an atomic replace: the bytes go to a temporary file beside the target, which is
// synced, renamed over the target and the folder synced. A write that fails is logged, returns
// false and leaves the old file as it was; a program that dies in the middle leaves the old file
// or the new one, never a mix.
#include "engine/platform/file_system.h"
#include "engine/scene/engine.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Files : public Service {
 public:
  // Rooted at the engine's data folder, on the machine's file system.
  explicit Files(Engine& engine);
  // Rooted at `root` on `fs` (tests: a fault-injecting or memory file system).
  Files(Engine& engine, std::filesystem::path root, std::shared_ptr<FileSystem> fs);

  const std::filesystem::path& root() const { return _root; }
  FileSystem& fileSystem() { return *_fs; }

  bool exists(std::string_view path);
  // The whole file; nullopt when it is missing (no log line) or cannot be read (logged).
  std::optional<std::vector<uint8_t>> read(std::string_view path);
  std::optional<std::string> readText(std::string_view path);
  // Atomic replace; folders on the way are made. False (and a log line) when it failed.
  bool write(std::string_view path, std::span<const uint8_t> bytes);
  bool writeText(std::string_view path, std::string_view text);
  // True when no file is left at the path (also when there was none).
  bool remove(std::string_view path);
  // Moves a file over another in one step (keeping a damaged file aside).
  bool rename(std::string_view from, std::string_view to);
  // Names of the files in a folder of the data folder, sorted; temporary files are left out.
  std::vector<std::string> list(std::string_view folder = "");

  // "a/b.dat" for an allowed path, nullopt for a refused one. An empty path is the folder itself
  // only where `allowRoot` is set (list).
  static std::optional<std::string> normalize(std::string_view path, bool allowRoot = false);
  // Where the file lives (for messages to a maintainer), nullopt for a refused path.
  std::optional<std::filesystem::path> fullPath(std::string_view path) const;

  // Suffix of the temporary file of a write in progress; such names are refused as targets.
  static constexpr std::string_view kTempSuffix = ".tmp~";

 private:
  std::optional<std::filesystem::path> resolve(std::string_view path, std::string& rel, const char* action,
                                               bool allowRoot = false);
  bool ensureDirectory(const std::filesystem::path& dir, const std::string& rel);
  std::filesystem::path _root;
  std::shared_ptr<FileSystem> _fs;
};

}  // namespace eng
