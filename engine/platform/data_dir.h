#pragma once
// Where the game keeps its files on the desktop, first match wins:
//   1. the command line's --data-dir DIR,
//   2. the environment variable BOWLING_DATA_DIR,
//   3. $XDG_DATA_HOME/tenpin-tilt (only an absolute XDG_DATA_HOME counts, per the XDG base directory rules),
//   4. $HOME/.local/share/tenpin-tilt (the home folder from the password database without HOME).
// Empty values count as not given; relative ones are taken from the working folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

inline constexpr std::string_view kGameFolderName = "tenpin-tilt";
inline constexpr const char* kDataDirEnv = "BOWLING_DATA_DIR";

enum class DataDirSource { Option, Environment, XdgDataHome, Home };

struct DataDirChoice {
  std::filesystem::path path;
  DataDirSource source;
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
// The process environment.
std::optional<std::string> processEnv(const char* name);

// nullopt when no rule gives a folder (no option, no variables, no home folder).
std::optional<DataDirChoice> resolveDataDir(std::optional<std::string_view> option,
                                            const EnvLookup& env = processEnv);

}  // namespace eng
