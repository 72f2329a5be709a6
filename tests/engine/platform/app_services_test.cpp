/*
 * Checks which addresses the app service will open, how it hands them on, what platform state it
 * reports, and how the data folder is chosen. Three routes for an address are covered: a launcher
 * callback that records it, a headless engine that only notes it, and a non-headless engine that
 * starts a fake program found through PATH. The data folder test passes in its own variable
 * lookup, so most of its rows do not depend on the machine. PATH is shared by the whole process,
 * so the test that changes it puts it back.
 */
#include "engine/platform/app_services.h"
#include "engine/platform/data_dir.h"

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

namespace fs = std::filesystem;
using eng::AppServices;

TEST(AppServices, OnlyWebAndStoreAddressesOpen) {
  struct Case {
    std::string_view url;
    bool opens;
  };
  // Four rows open and eleven are refused. The totals checked after the loop are written out as 4
  // and 11, so a new row must change one of them.
  const Case cases[] = {
      {"https://play.example/store/apps/details?id=com.tenpin.tilt", true},
      {"HTTP://example.com/", true},
      {"market://details?id=com.tenpin.tilt", true},
      {"https://example.com/a;b$(c)`d`", true},  // odd but legal characters: never read by a shell
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://x#Intent;end", false},
      {"https:///no-host", false},
      {"https:", false},
      {"market:", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n", false},
      {"", false},
      {"/etc/passwd", false},
      {"-e https://x", false},
  };
  test::Harness h;
  auto& app = h.engine().service<AppServices>();
  std::vector<std::string> launched;
  // The comma expression stores the address and then yields true, which tells the service that the
  // launch worked.
  app.setUrlLauncher([&](const std::string& u) { return launched.push_back(u), true; });
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url));
    // The static check and the real call must agree on each row. Both run for the eleven refused
    // rows, yet the log ends with eleven refusals, so the check alone logs nothing.
    EXPECT_EQ(AppServices::isOpenableUrl(c.url), c.opens);
    EXPECT_EQ(app.openUrl(c.url), c.opens);
  }
  EXPECT_EQ(launched.size(), 4u);
  EXPECT_EQ(app.openedUrls(), launched);
  EXPECT_EQ(h.log().count("app: refused to open"), 11);
}

TEST(AppServices, HeadlessEngineOnlyRecordsUrls) {
  test::Harness h;
  auto& app = h.engine().service<AppServices>();
  // No launcher is installed here, yet the call succeeds and the address can be read back from
  // openedUrls().
  EXPECT_TRUE(app.openUrl("https://example.com/dev"));
  EXPECT_EQ(app.openedUrls(), std::vector<std::string>{"https://example.com/dev"});
  EXPECT_TRUE(h.log().contains("app: open url https://example.com/dev"));
}

// On the desktop the address is handed to xdg-open as one argument, with no shell in between:
// a stand-in xdg-open records what it was given.
TEST(AppServices, DesktopOpensThroughXdgOpenWithoutAShell) {
  test::Harness h;
  fs::path bin = h.dataDir() / "bin";
  fs::create_directories(bin);
  fs::path record = h.dataDir() / "args.txt";
  {
    // The inner scope closes the stream before the script is run. Until then its text may sit in
    // the buffer, and Linux refuses to execute a file that is open for writing.
    std::ofstream script(bin / "xdg-open");
    // The script writes its argument count, a bar and its first argument to a .part file, then
    // renames it. The polling loop below therefore never finds a half-written record.
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record.string() << ".part' && mv '" << record.string()
           << ".part' '" << record.string() << "'\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv.
  std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);

  eng::EngineConfig cfg;
  cfg.dataDir = h.dataDir();
  cfg.headless = false;
  cfg.clock = std::make_unique<eng::ManualClock>();
  {
    eng::Engine desktop(std::move(cfg));
    auto& app = desktop.service<AppServices>();
    // A shell would split this at the semicolon and run touch and id. ${IFS} takes the place of a
    // space, which the address check would refuse.
    std::string url = "https://example.com/x;touch${IFS}" + (h.dataDir() / "pwned").string() + "&$(id)";
    ASSERT_TRUE(app.openUrl(url));
    // The opener runs as its own process, so the test polls for up to 500 x 10 ms, about five
    // seconds, and keeps stepping the engine meanwhile.
    for (int i = 0; i < 500 && !fs::exists(record); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      desktop.step(1.0 / 60);
    }
    std::ifstream in(record);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    // The leading 1 is the argument count, so the address arrived whole and unexpanded.
    EXPECT_EQ(got, "1|" + url);
    EXPECT_FALSE(fs::exists(h.dataDir() / "pwned"));
  }
  setenv("PATH", savedPath.c_str(), 1);
}

TEST(AppServices, PlatformScreenSleepQuitAndDataPath) {
  test::Harness h;
  auto& app = h.engine().service<AppServices>();
  EXPECT_EQ(app.platform(), eng::PlatformKind::Desktop);
  app.setPlatform(eng::PlatformKind::Phone);
  EXPECT_TRUE(app.isPhone());
  EXPECT_EQ(app.screenSize().width, 720);
  app.setScreenSize({1080, 1920});
  EXPECT_EQ(app.screenSize().height, 1920);
  EXPECT_EQ(app.sleepTimeout(), AppServices::kSystemSleep);
  app.setSleepTimeout(AppServices::kNeverSleep);
  EXPECT_EQ(app.sleepTimeout(), AppServices::kNeverSleep);
  EXPECT_EQ(app.dataPath(), h.dataDir().string());
  // dataPath() has no trailing slash, so callers add "/name" themselves.
  EXPECT_EQ(app.dataPath() + "/player.dat", (h.dataDir() / "player.dat").string());
  EXPECT_FALSE(h.engine().quitRequested());
  // Quitting only sets the request and the exit code. The call returns and the engine can still be
  // queried.
  app.quit(3);
  EXPECT_TRUE(h.engine().quitRequested());
  EXPECT_EQ(h.engine().exitCode(), 3);
}

TEST(DataDir, OptionThenVariableThenXdgThenHome) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    std::optional<std::string_view> option;
    Env env;
    std::string path;
    eng::DataDirSource source;
  };
  const Case cases[] = {
      {"option wins", "/srv/bowl", {{"BOWLING_DATA_DIR", "/env"}, {"HOME", "/home/p"}}, "/srv/bowl", eng::DataDirSource::Option},
      {"variable", std::nullopt, {{"BOWLING_DATA_DIR", "/env/"}, {"XDG_DATA_HOME", "/xdg"}}, "/env/", eng::DataDirSource::Environment},
      {"empty option", "", {{"BOWLING_DATA_DIR", "/env"}}, "/env", eng::DataDirSource::Environment},
      {"xdg", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/tenpin-tilt", eng::DataDirSource::XdgDataHome},
      {"relative xdg is ignored", std::nullopt, {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/p"}},
       "/home/p/.local/share/tenpin-tilt", eng::DataDirSource::Home},
      {"empty variables", std::nullopt, {{"BOWLING_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
       "/home/p/.local/share/tenpin-tilt", eng::DataDirSource::Home},
      {"tidied", "/srv/./bowl/../bowl2", {}, "/srv/bowl2", eng::DataDirSource::Option},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lookup tells an unset variable (nullopt) from one set to an empty string. The rows
    // expect both to fall through to the next source.
    auto got = eng::resolveDataDir(c.option, [&](const char* n) -> std::optional<std::string> {
      auto it = c.env.find(n);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    });
    ASSERT_TRUE(got);
    // Paths are compared element by element, so "/env/" and "/env" differ and the slash from the
    // variable must survive. Dot parts are folded: "/srv/./bowl/../bowl2" becomes "/srv/bowl2".
    EXPECT_EQ(got->path, fs::path(c.path));
    EXPECT_EQ(got->source, c.source);
  }
  // A relative option is resolved against the working folder, whereas a relative XDG_DATA_HOME is
  // skipped.
  auto relative = eng::resolveDataDir("saves", [](const char*) { return std::nullopt; });
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->path, fs::current_path() / "saves");
  // With no HOME the password database still knows the home folder.
  auto noHome = eng::resolveDataDir(std::nullopt, [](const char*) { return std::nullopt; });
  // An account without a home entry may give no result, which also passes. Otherwise only the last
  // folder name is known in advance.
  if (noHome) {
    EXPECT_EQ(noHome->path.filename(), "tenpin-tilt");
  }
}
