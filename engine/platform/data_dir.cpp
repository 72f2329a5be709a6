/*
 * Tries the sources of a data folder in order and returns the first usable path together with the
 * rule that gave it. Paths are only worked out here; no folder is created. Variables are read
 * through the lookup passed in, so a caller can substitute its own environment.
 */
#include "engine/platform/data_dir.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

std::optional<std::string> processEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

namespace {
fs::path absoluteOf(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  // Normalising works on the text alone, so symbolic links stay unresolved.
  return (ec ? p : a).lexically_normal();
}

std::optional<std::string> passwdHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, hence the fallback size.
  std::vector<char> buf(size > 0 ? size_t(size) : 16384);
  passwd pw{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) != 0 || !result || !result->pw_dir ||
      !*result->pw_dir)
    return std::nullopt;
  // pw_dir points into buf, so the text is copied before buf goes away.
  return std::string(result->pw_dir);
}
}  // namespace

std::optional<DataDirChoice> resolveDataDir(std::optional<std::string_view> option, const EnvLookup& env) {
  if (option && !option->empty()) return DataDirChoice{absoluteOf(fs::path(std::string(*option))), DataDirSource::Option};
  if (auto v = env(kDataDirEnv); v && !v->empty()) return DataDirChoice{absoluteOf(*v), DataDirSource::Environment};
  if (auto x = env("XDG_DATA_HOME"); x && !x->empty() && fs::path(*x).is_absolute())
    return DataDirChoice{(fs::path(*x) / kGameFolderName).lexically_normal(), DataDirSource::XdgDataHome};
  auto home = env("HOME");
  if (!home || home->empty() || !fs::path(*home).is_absolute()) home = passwdHome();
  if (!home) return std::nullopt;
  return DataDirChoice{(fs::path(*home) / ".local" / "share" / kGameFolderName).lexically_normal(), DataDirSource::Home};
}

}  // namespace eng
