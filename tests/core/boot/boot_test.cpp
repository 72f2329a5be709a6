// The game boots headless: splash, progress loaded, and the main menu scene after three seconds.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/xml_localization.h"
#include "engine/platform/app_services.h"
#include "tests/support/awaited_screens.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;
using bowl::PlayerInfo;

namespace {

const std::string kMain(bowl::Def::SCENE_MAIN);

// The real game's data only, over a data folder that outlives one run when asked.
test::HarnessOptions game(const fs::path& dataDir = {}) {
  test::HarnessOptions o;
  o.testData = false;
  o.dataDir = dataDir;
  return o;
}

// The random number in the name keeps runs apart. The destructor deletes the folder with all its
// files, so a TempDir is declared before the harness that works in it: the harness is then
// destroyed first.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("bowl-boot-" + std::to_string(std::random_device()()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

std::string firstScene(eng::Engine& e) {
  auto app = e.resources().readJson("project/app");
  return app ? (*app)["firstScene"].get<std::string>() : "";
}

// A failed ASSERT leaves only this helper, not the test that called it, so the test's later checks
// still run after a failed load.
void boot(test::Harness& h) { ASSERT_TRUE(h.engine().loadSceneNow(firstScene(h.engine()))); }

TEST(Boot, AFirstStartReachesTheMainSceneAfterThreeSecondsWithDefaultsAndNoFile) {
  test::Harness h(game());
  boot(h);
  // 2.9 s is just short of the splash's three seconds; the 0.2 s stepped below makes 3.1 s, so the
  // scene change is caught between the two.
  h.stepSeconds(2.9);
  EXPECT_EQ(h.engine().activeScene().name(), firstScene(h.engine())) << "the splash stays three seconds";
  EXPECT_TRUE(h.engine().find("Splash"));
  EXPECT_FALSE(fs::exists(h.dataDir() / "player.dat")) << "no file until the first change of progress";
  h.stepSeconds(0.2);
  EXPECT_EQ(h.engine().activeScene().name(), kMain);
  // The expected count is read from a default PlayerProgress, so the test follows a change of the
  // starting values.
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), bowl::PlayerProgress()._diamond);
  // The main menu's first showing is that change: the first run is over.
  EXPECT_FALSE(PlayerInfo::Instance().isFirstTime());
  EXPECT_EQ(h.engine().service<eng::AppServices>().sleepTimeout(), eng::AppServices::kNeverSleep);
  EXPECT_EQ(bowl::GameManager::Instance().myLanguage(), "en");
  EXPECT_NE(bowl::XmlLocalization::Instance(), nullptr) << "texts work in every scene";
  EXPECT_FALSE(bowl::XmlLocalization::GetValue(1).empty());
  EXPECT_TRUE(h.engine().find("UIScreen") && h.engine().find("UIPopup")) << "the main scene has both canvases";
  // Goes through the whole log of the run: a line at Error level or above fails the test unless it
  // is one of the awaited-screen lines.
  for (auto& l : h.log().lines())
    if (!test::isAwaitedScreenLine(l.text)) {
      EXPECT_LT(int(l.level), int(eng::LogLevel::Error)) << l.text;
    }
}

TEST(Boot, AProgressedPlayerFileIsLoadedBeforeTheMainScene) {
  TempDir dir;
  {
    // This harness has to be gone before the next one opens the folder, because a second copy
    // running beside it would not save. No pause or quit is called here, so the test also relies
    // on the progress being in the file once the harness is destroyed.
    test::Harness first(game(dir.path));
    PlayerInfo::Instance().setDiamond(777);
    PlayerInfo::Instance().setClearLevel(12);
  }
  test::Harness h(game(dir.path));
  boot(h);
  // A single step is enough for the file to be read, long before the main scene is due.
  h.step();
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), 777) << "loaded while the splash shows";
  h.stepSeconds(3.1);
  EXPECT_EQ(h.engine().activeScene().name(), kMain);
  EXPECT_EQ(PlayerInfo::Instance().clearLevel(), 12);
}

TEST(Boot, ADamagedPlayerFileStillBootsAndIsKeptAside) {
  TempDir dir;
  {
    std::ofstream bad(dir.path / "player.dat", std::ios::binary);
    bad << "\x10\x00\x00\x00not a player file at all";
  }
  test::Harness h(game(dir.path));
  boot(h);
  h.stepSeconds(3.1);
  EXPECT_EQ(h.engine().activeScene().name(), kMain);
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), bowl::PlayerProgress()._diamond);
  EXPECT_TRUE(fs::exists(dir.path / "player.dat.bad"));
}

TEST(Boot, AnUnreadablePlayerFileStaysAndTheRunSavesNothing) {
  TempDir dir;
  // A folder cannot be read as a file whatever rights the test runs with, which removed file
  // permissions would not ensure.
  fs::create_directory(dir.path / "player.dat");  // a folder in its place
  test::Harness h(game(dir.path));
  boot(h);
  h.stepSeconds(3.1);
  EXPECT_EQ(h.engine().activeScene().name(), kMain);
  EXPECT_TRUE(h.log().contains("player file cannot be read"));
  // The change and the quit would normally lead to a save. The folder must survive both, and no
  // ".bad" copy may appear: unreadable is not treated as damaged.
  PlayerInfo::Instance().setDiamond(5);
  h.engine().applicationQuit();
  EXPECT_TRUE(fs::is_directory(dir.path / "player.dat"));
  EXPECT_FALSE(fs::exists(dir.path / "player.dat.bad"));
}

// A double launch: the copy started second plays from the same progress but never saves, so
// neither copy can destroy what the other wrote.
TEST(Boot, ASecondCopyOnTheSameDataFolderPlaysWithoutSaving) {
  TempDir dir;
  // Reads the number from the file itself, since PlayerInfo would answer from memory. The key with
  // its quotes and colon is 10 characters long, so atoi starts right behind it: "diamond":777
  // gives 777. A missing key gives -1.
  auto fileDiamonds = [&] {
    std::ifstream in(dir.path / "player.dat", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto at = text.find("\"diamond\":");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 10);
  };
  test::Harness first(game(dir.path));
  boot(first);
  PlayerInfo::Instance().setDiamond(777);
  // Pausing makes the first copy write its progress, so the second one finds 777 in the file.
  first.engine().applicationPause(true);
  {
    // While this scope is open, PlayerInfo::Instance() belongs to the second engine. After it
    // closes, the same call reaches the first engine's store again, which the last lines of the
    // test depend on.
    test::Harness second(game(dir.path));
    boot(second);
    second.stepSeconds(3.1);
    EXPECT_EQ(second.engine().activeScene().name(), kMain);
    EXPECT_EQ(PlayerInfo::Instance().Diamond(), 777);
    EXPECT_EQ(second.log().count("another copy of the game is using the data folder"), 1);
    PlayerInfo::Instance().setDiamond(1);
    PlayerInfo::Instance().setGold(2);
    second.engine().applicationQuit();
    EXPECT_EQ(fileDiamonds(), 777);
  }
  PlayerInfo::Instance().setDiamond(778);
  first.engine().applicationQuit();
  EXPECT_EQ(fileDiamonds(), 778) << "the first copy still saves";
}

TEST(Boot, TheRunStateSurvivesASceneChange) {
  test::Harness h(game());
  boot(h);
  bowl::GameManager& gm = bowl::GameManager::Instance();
  // Set while the splash still shows. OFFLINE differs from the default STAGE, so a store rebuilt
  // by the scene change would be noticed.
  gm.setGameMode(bowl::GameModeType::OFFLINE);
  gm.setBettingPrice(5000);
  h.stepSeconds(3.1);
  ASSERT_EQ(h.engine().activeScene().name(), kMain);
  // The object itself must be the same, not a new one with equal values; otherwise references
  // taken before the change would dangle.
  EXPECT_EQ(&bowl::GameManager::Instance(), &gm);
  EXPECT_EQ(gm.gameMode(), bowl::GameModeType::OFFLINE);
  EXPECT_EQ(gm.bettingPrice(), 5000);
}

}  // namespace
