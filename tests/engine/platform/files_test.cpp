#include "engine/platform/files.h"

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using eng::FaultInjectingFileSystem;
using eng::Files;
using eng::FsOp;
using eng::MemoryFileSystem;

namespace {
std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }
std::string textOf(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }
}  // namespace

TEST(FilesPaths, OnlyPathsInsideTheDataFolderAreAccepted) {
  struct Case {
    std::string_view in;
    std::optional<std::string> out;
  };
  const Case cases[] = {
      {"player.dat", "player.dat"},
      {"/player.dat", "player.dat"},  // the game writes dataPath + "/player.dat"
      {"cache/icon.png", "cache/icon.png"},
      {"cache/", "cache"},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"..", std::nullopt},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"./x", std::nullopt},
      {"a//b", std::nullopt},
      {"a\\b", std::nullopt},
      {std::string_view("a\0b", 3), std::nullopt},
      {"a\nb", std::nullopt},
      {"player.dat.tmp~", std::nullopt},  // the name of a write in progress
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in));
    EXPECT_EQ(Files::normalize(c.in), c.out);
  }
  EXPECT_EQ(Files::normalize("", true), "");
}

TEST(Files, WriteReadListAndRemoveInTheDataFolder) {
  test::Harness h;
  auto& files = h.engine().service<Files>();
  EXPECT_FALSE(files.exists("player.dat"));
  EXPECT_FALSE(files.read("player.dat"));
  EXPECT_TRUE(h.log().lines().empty()) << "a missing file is no error";

  ASSERT_TRUE(files.writeText("/player.dat", "one"));
  ASSERT_TRUE(files.writeText("player.dat", "two"));
  ASSERT_TRUE(files.write("cache/icons/a.png", bytesOf("\x89PNG")));
  EXPECT_TRUE(files.exists("player.dat"));
  EXPECT_EQ(files.readText("player.dat"), "two");
  EXPECT_EQ(files.read("cache/icons/a.png"), bytesOf("\x89PNG"));
  EXPECT_TRUE(fs::is_regular_file(h.dataDir() / "cache/icons/a.png"));
  EXPECT_FALSE(files.exists("cache")) << "a folder is not a file";

  ASSERT_TRUE(files.writeText("b.txt", ""));
  EXPECT_EQ(files.readText("b.txt"), "");
  EXPECT_EQ(files.list(), (std::vector<std::string>{"b.txt", "player.dat"}));
  EXPECT_EQ(files.list("cache/icons"), (std::vector<std::string>{"a.png"}));
  EXPECT_TRUE(files.list("nowhere").empty());

  EXPECT_TRUE(files.remove("player.dat"));
  EXPECT_FALSE(files.exists("player.dat"));
  EXPECT_TRUE(files.remove("player.dat")) << "nothing left there is success";
  EXPECT_TRUE(files.rename("b.txt", "kept/b.bad"));
  EXPECT_TRUE(files.exists("kept/b.bad"));
  EXPECT_FALSE(files.exists("b.txt"));
}

TEST(Files, RefusedPathsTouchNothingOutside) {
  test::Harness h;
  auto& files = h.engine().service<Files>();
  fs::path outside = h.dataDir().parent_path() / (h.dataDir().filename().string() + "-escape");
  std::string rel = "../" + outside.filename().string();
  EXPECT_FALSE(files.writeText(rel, "x"));
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(files.remove("../../etc/passwd"));
  EXPECT_FALSE(files.read("../" + h.dataDir().filename().string() + "/x"));
  EXPECT_EQ(h.log().count("not a path inside the data folder"), 3);
}

TEST(Files, LeftoverTemporaryFileIsReplacedAndNeverListed) {
  test::Harness h;
  auto& files = h.engine().service<Files>();
  std::ofstream(h.dataDir() / "player.dat.tmp~") << "half a write from a crash";
  EXPECT_TRUE(files.list().empty());
  ASSERT_TRUE(files.writeText("player.dat", "whole"));
  EXPECT_EQ(files.readText("player.dat"), "whole");
  EXPECT_FALSE(fs::exists(h.dataDir() / "player.dat.tmp~"));
}

TEST(Files, WriteWithoutDataFolderFailsWithALogLine) {
  eng::LogCapture log;
  eng::EngineConfig cfg;
  eng::Engine engine(std::move(cfg));
  EXPECT_FALSE(engine.service<Files>().writeText("player.dat", "x"));
  EXPECT_TRUE(log.contains("no data folder is set"));
}

// Every step of a write that fails on the real disk leaves the old file as it was, removes the
// temporary file and says which step failed.
TEST(FilesFaults, AFailedStepKeepsTheOldFile) {
  test::Harness h;
  auto faulty = std::make_shared<FaultInjectingFileSystem>(std::make_shared<eng::PosixFileSystem>());
  auto& files = h.engine().setService(std::make_unique<Files>(h.engine(), h.dataDir(), faulty));
  ASSERT_TRUE(files.writeText("player.dat", "old"));

  faulty->clearCalls();
  ASSERT_TRUE(files.writeText("player.dat", "new"));
  const std::vector<FsOp> steps = faulty->calls();
  ASSERT_TRUE(files.writeText("player.dat", "old"));
  const std::vector<FsOp> expected = {FsOp::Kind, FsOp::OpenForWrite, FsOp::Write, FsOp::Sync,
                                      FsOp::Close, FsOp::Rename, FsOp::SyncDirectory};
  ASSERT_EQ(steps, expected);

  for (FsOp op : {FsOp::Kind, FsOp::OpenForWrite, FsOp::Write, FsOp::Sync, FsOp::Close, FsOp::Rename}) {
    SCOPED_TRACE(eng::fsOpName(op));
    h.log().clear();
    faulty->clearFaults();
    faulty->failOn(op, 0, std::errc::no_space_on_device);
    EXPECT_FALSE(files.writeText("player.dat", "new"));
    faulty->clearFaults();
    EXPECT_EQ(files.readText("player.dat"), "old");
    EXPECT_FALSE(fs::exists(h.dataDir() / "player.dat.tmp~"));
    EXPECT_TRUE(h.log().contains("could not write 'player.dat'")) << "no log line";
  }

  // Once the rename is done the new file is in place: a failed folder sync is only a warning.
  h.log().clear();
  faulty->failOn(FsOp::SyncDirectory);
  EXPECT_TRUE(files.writeText("player.dat", "new"));
  EXPECT_EQ(files.readText("player.dat"), "new");
  EXPECT_TRUE(h.log().contains("could not sync its folder"));
}

namespace {
// A data folder on a memory disk that can lose power, behind a fault layer.
struct PowerCutRig {
  std::shared_ptr<MemoryFileSystem> disk = std::make_shared<MemoryFileSystem>();
  std::shared_ptr<FaultInjectingFileSystem> faulty = std::make_shared<FaultInjectingFileSystem>(disk);
  std::unique_ptr<Files> files;
  explicit PowerCutRig(eng::Engine& e) : files(std::make_unique<Files>(e, "/data", faulty)) {}
  std::optional<std::string> afterReboot(const char* path) {
    disk->crash();
    std::vector<uint8_t> out;
    if (disk->readFile(fs::path("/data") / path, out)) return std::nullopt;
    return textOf(out);
  }
};
}  // namespace

// The program dies at every step of a write, also halfway through writing the bytes, and the
// power goes with it: after the reboot the file is the old one or the new one.
TEST(FilesFaults, AWriteCutAtAnyStepLeavesTheOldFileOrTheNewOne) {
  test::Harness h;
  const std::string oldText(300, 'o'), newText(500, 'n');
  size_t steps;
  {
    PowerCutRig rig(h.engine());
    rig.disk->putFile("/data/player.dat", oldText);
    ASSERT_TRUE(rig.files->writeText("player.dat", newText));
    steps = rig.faulty->calls().size();
    EXPECT_EQ(rig.afterReboot("player.dat"), newText) << "a finished write survives a power cut";
  }
  for (size_t cut = 0; cut < steps; ++cut) {
    for (size_t partial : {size_t(0), size_t(1), size_t(250)}) {
      SCOPED_TRACE(testing::Message() << "cut at step " << cut << ", " << partial << " bytes through");
      PowerCutRig rig(h.engine());
      rig.disk->putFile("/data/player.dat", oldText);
      rig.faulty->cutAt(cut, partial);
      rig.files->writeText("player.dat", newText);
      auto got = rig.afterReboot("player.dat");
      ASSERT_TRUE(got) << "the file is gone";
      EXPECT_TRUE(*got == oldText || *got == newText) << "a mix of " << got->size() << " bytes";
    }
  }
}

TEST(FilesFaults, AFirstWriteCutAtAnyStepLeavesNoFileOrTheWholeOne) {
  test::Harness h;
  for (size_t cut = 0; cut < 12; ++cut) {
    SCOPED_TRACE(cut);
    PowerCutRig rig(h.engine());
    rig.faulty->cutAt(cut, 3);
    rig.files->writeText("sub/settings.json", "{\"a\":1}");
    auto got = rig.afterReboot("sub/settings.json");
    if (got) {
      EXPECT_EQ(*got, "{\"a\":1}");
    }
  }
}

// The memory disk is only worth its test if it punishes a writer that skips a step.
TEST(FilesFaults, MemoryDiskLosesWhatWasNeverSynced) {
  MemoryFileSystem disk;
  disk.putFile("/d/f", "old");
  eng::FileSystem::Handle hdl;
  ASSERT_FALSE(disk.openForWrite("/d/f.tmp", hdl));
  ASSERT_FALSE(disk.write(hdl, bytesOf("new")));
  ASSERT_FALSE(disk.close(hdl));  // no fsync
  ASSERT_FALSE(disk.rename("/d/f.tmp", "/d/f"));
  ASSERT_FALSE(disk.syncDirectory("/d"));
  disk.crash();
  std::vector<uint8_t> out;
  ASSERT_FALSE(disk.readFile("/d/f", out));
  EXPECT_TRUE(out.empty()) << "renamed but unsynced data must not survive";
}
