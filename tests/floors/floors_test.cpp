// Who may include whom, checked on every `#include` of the source tree:
//   app > services > screens > play > core > engine   (a floor includes only the floors below it)
//   tools stand beside the game: they may use engine and core, and nothing includes them.
//   Inside the engine a module includes only the modules its CMakeLists links (directly or
//   through them); engine/base links no other module and engine/time only base.
//   The game floors reach SDL only through the engine: no <SDL...> and no SDL call above it.
// A broken rule fails with file and line, so the fix is where the message points.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = BOWL_SOURCE_DIR;
const std::vector<std::string> kScanned = {"engine", "core", "play", "screens", "services", "app", "tools"};

using ModuleGraph = std::map<std::string, std::set<std::string>>;  // module -> modules it may include

// Where a file stands: its floor and, for the engine, its module ("" elsewhere).
struct Place {
  std::string floor, module;
};

std::optional<Place> placeOf(const fs::path& relative) {
  auto it = relative.begin();
  if (it == relative.end()) return std::nullopt;
  Place p{it->string(), {}};
  if (std::find(kScanned.begin(), kScanned.end(), p.floor) == kScanned.end()) return std::nullopt;
  if (p.floor == "engine" && ++it != relative.end() && std::next(it) != relative.end()) p.module = it->string();
  return p;
}

int rank(const std::string& floor) {
  static const std::map<std::string, int> ranks = {{"engine", 0}, {"core", 1},     {"play", 2},
                                                   {"screens", 3}, {"services", 4}, {"app", 5}};
  auto it = ranks.find(floor);
  return it == ranks.end() ? -1 : it->second;
}

// Why `from` may not include `to`, or "" when it may.
std::string violation(const Place& from, const Place& to, const ModuleGraph& engine) {
  if (to.floor == "tools")
    return from.floor == "tools" ? "" : "tools are programs beside the game: nothing includes them";
  if (from.floor == "tools")
    return rank(to.floor) <= rank("core") ? "" : "tools may use engine and core only, not " + to.floor;
  if (rank(to.floor) > rank(from.floor))
    return from.floor + " is below " + to.floor + ": reach up through an interface or an event instead";
  if (from.floor == "engine" && to.floor == "engine" && !from.module.empty() && !to.module.empty() &&
      from.module != to.module) {
    auto it = engine.find(from.module);
    if (it == engine.end() || !it->second.count(to.module))
      return "engine/" + from.module + " does not link engine/" + to.module;
  }
  return "";
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The engine modules each module links, followed through, from the bowl_engine_module() calls.
ModuleGraph readEngineGraph() {
  ModuleGraph direct;
  static const std::regex call(R"(bowl_engine_module\(\s*([a-z_]+)([^)]*)\))");
  static const std::regex dep(R"(\bengine_([a-z_]+)\b)");
  for (const auto& entry : fs::directory_iterator(kRoot / "engine")) {
    fs::path lists = entry.path() / "CMakeLists.txt";
    if (!entry.is_directory() || !fs::exists(lists)) continue;
    std::string text = readFile(lists);
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
      auto& deps = direct[(*m)[1]];
      std::string rest = (*m)[2];
      for (std::sregex_iterator d(rest.begin(), rest.end(), dep); d != end; ++d) deps.insert((*d)[1]);
    }
  }
  ModuleGraph closed;
  for (const auto& [module, _] : direct) {
    std::set<std::string>& reach = closed[module];
    std::vector<std::string> todo(direct[module].begin(), direct[module].end());
    while (!todo.empty()) {
      std::string m = todo.back();
      todo.pop_back();
      if (!reach.insert(m).second) continue;
      for (const auto& next : direct[m]) todo.push_back(next);
    }
  }
  return closed;
}

bool isSource(const fs::path& p) {
  static const std::set<std::string> exts = {".h", ".hpp", ".cpp", ".cc", ".inl"};
  return exts.count(p.extension().string()) > 0;
}

TEST(Floors, RulesForOneInclude) {
  const ModuleGraph engine = {{"base", {}}, {"time", {"base"}}, {"scene", {"base", "time"}}};
  struct Case {
    Place from, to;
    bool allowed;
  };
  const Case cases[] = {
      {{"core", ""}, {"engine", "scene"}, true},
      {{"app", ""}, {"services", ""}, true},
      {{"screens", ""}, {"play", ""}, true},
      {{"play", ""}, {"play", ""}, true},
      {{"engine", "scene"}, {"core", ""}, false},
      {{"engine", ""}, {"app", ""}, false},
      {{"core", ""}, {"play", ""}, false},
      {{"core", ""}, {"services", ""}, false},
      {{"play", ""}, {"screens", ""}, false},
      {{"screens", ""}, {"services", ""}, false},
      {{"services", ""}, {"app", ""}, false},
      {{"engine", "scene"}, {"engine", "time"}, true},
      {{"engine", "time"}, {"engine", "base"}, true},
      {{"engine", "time"}, {"engine", "scene"}, false},
      {{"engine", "base"}, {"engine", "time"}, false},
      {{"engine", "physics"}, {"engine", "render"}, false},  // a module missing from the graph links nothing
      {{"engine", "base"}, {"engine", "base"}, true},
      {{"tools", ""}, {"core", ""}, true},
      {{"tools", ""}, {"play", ""}, false},
      {{"core", ""}, {"tools", ""}, false},
      {{"engine", "base"}, {"tools", ""}, false},
  };
  for (const auto& c : cases) {
    std::string why = violation(c.from, c.to, engine);
    EXPECT_EQ(why.empty(), c.allowed) << c.from.floor << "/" << c.from.module << " -> " << c.to.floor << "/"
                                      << c.to.module << ": " << why;
  }
}

TEST(Floors, EngineGroundModulesStandAlone) {
  ModuleGraph engine = readEngineGraph();
  ASSERT_TRUE(engine.count("base") && engine.count("time") && engine.count("scene"))
      << "no bowl_engine_module() calls found under engine/";
  EXPECT_EQ(engine["base"], std::set<std::string>{}) << "engine/base must link no other engine module";
  EXPECT_EQ(engine["time"], std::set<std::string>{"base"}) << "engine/time must link engine/base only";
}

TEST(Floors, EveryIncludeOfTheTreeKeepsThem) {
  const ModuleGraph engine = readEngineGraph();
  static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  static const std::regex sdl(R"(^\s*#\s*include\s*<(SDL[^>]*)>)");
  static const std::regex sdlCall(R"(\b(SDL_[A-Za-z0-9_]+)\s*\()");
  int files = 0;
  for (const auto& top : kScanned) {
    if (!fs::exists(kRoot / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      ++files;
      fs::path rel = entry.path().lexically_relative(kRoot);
      Place from = *placeOf(rel);
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        bool game = from.floor != "engine" && from.floor != "tools";
        if (game && line.find("SDL_") != std::string::npos && std::regex_search(line, m, sdlCall))
          ADD_FAILURE() << rel.string() << ":" << n << ": calls " << m[1]
                        << ": the game reaches SDL only through engine/backend";
        if (line.find('#') == std::string::npos) continue;
        if (std::regex_search(line, m, sdl)) {
          if (game)
            ADD_FAILURE() << rel.string() << ":" << n << ": includes <" << m[1]
                          << ">: the game reaches SDL only through engine/backend";
          continue;
        }
        if (!std::regex_search(line, m, quoted)) continue;
        // Beside the file first, then from the source root; anything else is a library's header.
        fs::path target = (entry.path().parent_path() / m[1].str()).lexically_normal();
        if (!fs::exists(target)) target = (kRoot / m[1].str()).lexically_normal();
        if (!fs::exists(target)) continue;
        auto to = placeOf(target.lexically_relative(kRoot));
        if (!to) continue;
        std::string why = violation(from, *to, engine);
        if (!why.empty()) ADD_FAILURE() << rel.string() << ":" << n << ": includes \"" << m[1] << "\": " << why;
      }
    }
  }
  EXPECT_GT(files, 100) << "the source tree was not found under " << kRoot.string();
}

}  // namespace
