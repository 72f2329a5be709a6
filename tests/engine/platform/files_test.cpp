#include "engine/platform/files.h"

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using eng::FaultInjectingFileSystem;
using eng::Files;
using eng::FsOp;
using eng::MemoryFileSystem;

namespace {
std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }
std::string textOf(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// Temporary files of writes left in a folder.
int leftovers(const fs::path& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().ends_with(Files::kTempSuffix);
  return n;
}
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
      {"player.dat.41-7.tmp~", std::nullopt},
      {".lock", std::nullopt},  // the data folder's lock
      {"cache/.lock", "cache/.lock"},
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
    EXPECT_EQ(leftovers(h.dataDir()), 0);
    EXPECT_TRUE(h.log().contains("could not write 'player.dat'")) << "no log line";
  }

  // A temporary name that is taken (another writer's) is left alone; the write takes another.
  faulty->clearFaults();
  faulty->failOn(FsOp::OpenForWrite, 0, std::errc::file_exists);
  EXPECT_TRUE(files.writeText("player.dat", "old"));
  EXPECT_EQ(files.readText("player.dat"), "old");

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

// ---- one copy of the game writes a data folder

TEST(FilesLock, ASecondCopyOnTheFolderReadsButWritesNothingUntilTheRunEnds) {
  test::Harness h;
  auto posix = std::make_shared<eng::PosixFileSystem>();
  auto first = std::make_unique<Files>(h.engine(), h.dataDir(), posix);
  ASSERT_FALSE(first->readOnly());
  ASSERT_TRUE(first->writeText("player.dat", "first"));
  EXPECT_EQ(first->list(), std::vector<std::string>{"player.dat"}) << "the lock file is not listed";

  Files second(h.engine(), h.dataDir(), posix);
  EXPECT_TRUE(second.readOnly());
  EXPECT_EQ(h.log().count("another copy of the game is using the data folder"), 1);
  EXPECT_EQ(second.readText("player.dat"), "first");
  EXPECT_FALSE(second.writeText("player.dat", "second"));
  EXPECT_FALSE(second.rename("player.dat", "x.dat"));
  EXPECT_FALSE(second.remove("player.dat"));
  bool reported = true;
  second.writeLater("player.dat", bytesOf("second"), [&](bool written) { reported = written; });
  second.flush();
  EXPECT_FALSE(reported);
  EXPECT_EQ(first->readText("player.dat"), "first");
  EXPECT_EQ(h.log().count("another copy of the game is using the data folder"), 1) << "said once";

  // The lock goes with the first copy; a copy started later writes again.
  first.reset();
  EXPECT_TRUE(second.readOnly()) << "what it loaded may be older than what the first saved";
  Files third(h.engine(), h.dataDir(), posix);
  EXPECT_FALSE(third.readOnly());
  EXPECT_TRUE(third.writeText("player.dat", "third"));
}

// ---- writes off the main thread

namespace {
// Holds every fsync of a file until the test opens the gate, so a test decides what the writer
// thread is doing; counts writes that run at the same time.
class GatedFileSystem : public FaultInjectingFileSystem {
 public:
  using FaultInjectingFileSystem::FaultInjectingFileSystem;
  std::error_code openForWrite(const fs::path& path, Handle& out) override {
    int now = ++_writing;
    int seen = _most.load();
    while (now > seen && !_most.compare_exchange_weak(seen, now)) {
    }
    return FaultInjectingFileSystem::openForWrite(path, out);
  }
  std::error_code sync(Handle h) override {
    {
      std::unique_lock lock(_m);
      ++_waiting;
      _cv.notify_all();
      _cv.wait(lock, [&] { return _open; });
    }
    return FaultInjectingFileSystem::sync(h);
  }
  std::error_code close(Handle h) override {
    --_writing;
    return FaultInjectingFileSystem::close(h);
  }
  void open() {
    std::lock_guard lock(_m);
    _open = true;
    _cv.notify_all();
  }
  // Until the writer thread waits at the gate for the `n`th time.
  void awaitWriter(int n) {
    std::unique_lock lock(_m);
    _cv.wait(lock, [&] { return _waiting >= n; });
  }
  int most() const { return _most; }

 private:
  std::mutex _m;
  std::condition_variable _cv;
  bool _open = false;
  int _waiting = 0;
  std::atomic<int> _writing{0}, _most{0};
};

struct WriterRig {
  std::shared_ptr<MemoryFileSystem> disk = std::make_shared<MemoryFileSystem>();
  std::shared_ptr<GatedFileSystem> gated = std::make_shared<GatedFileSystem>(disk);
  std::optional<std::string> onDisk(const char* path) {  // past the service, which would wait
    std::vector<uint8_t> out;
    if (disk->readFile(fs::path("/data") / path, out)) return std::nullopt;
    return textOf(out);
  }
};
}  // namespace

// The newest bytes for a path win, one write at a time; what was dropped is not reported, and the
// main thread reads what it handed over last.
TEST(FilesWriter, TheNewestBytesWinOneWriteAtATime) {
  test::Harness h;
  WriterRig rig;
  Files files(h.engine(), "/data", rig.gated);
  std::vector<std::string> reported;
  auto note = [&](std::string what) { return [&reported, what](bool ok) { reported.push_back(what + (ok ? "" : "!")); }; };

  files.writeLater("player.dat", bytesOf("1"), note("1"));
  rig.gated->awaitWriter(1);  // "1" is being written; the rest wait behind it
  for (const char* v : {"2", "3", "4"}) files.writeLater("player.dat", bytesOf(v), note(v));
  files.writeLater("settings.json", bytesOf("s"), note("s"));
  files.writeLater("player.dat", bytesOf("5"), note("5"));
  EXPECT_TRUE(reported.empty()) << "nothing is reported before it is done";
  rig.gated->clearCalls();
  rig.gated->open();
  EXPECT_EQ(files.readText("player.dat"), "5");
  files.flush();
  EXPECT_EQ(reported, (std::vector<std::string>{"1", "5", "s"}));
  EXPECT_EQ(rig.onDisk("settings.json"), "s");
  auto calls = rig.gated->calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), FsOp::OpenForWrite), 2) << "one for the newest, one for settings";
  EXPECT_EQ(rig.gated->most(), 1);
}

TEST(FilesWriter, AFailedWriteIsLoggedOnTheMainThreadAndKeepsTheOldFile) {
  test::Harness h;
  WriterRig rig;
  rig.disk->putFile("/data/player.dat", "old");
  Files files(h.engine(), "/data", rig.gated);
  rig.gated->open();
  rig.gated->failOn(FsOp::Rename, 0, std::errc::io_error);
  std::optional<bool> done;
  files.writeLater("player.dat", bytesOf("new"), [&](bool ok) { done = ok; });
  files.flush();
  EXPECT_EQ(done, false);
  EXPECT_TRUE(h.log().contains("could not write 'player.dat': rename failed"));
  EXPECT_EQ(rig.onDisk("player.dat"), "old");
  std::vector<std::string> names;
  ASSERT_FALSE(rig.disk->listFiles("/data", names));
  EXPECT_EQ(names, std::vector<std::string>{"player.dat"}) << "no temporary file is left";

  // Reports come with the next frame when nobody waits.
  done.reset();
  files.writeLater("player.dat", bytesOf("newer"), [&](bool ok) { done = ok; });
  for (int i = 0; i < 1000 && !done; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    files.frameBegin();
  }
  EXPECT_EQ(done, true);
  EXPECT_EQ(rig.onDisk("player.dat"), "newer");
}

// Sent away or quitting, the app may be killed without another word: each hook returns only
// once the last bytes are on disk. The gate opens late from another thread, so a hook that did
// not wait would see the old file.
TEST(FilesWriter, PauseQuitAndTheEndOfTheEngineFlush) {
  struct Hook {
    const char* name;
    std::function<void(eng::Engine&, std::unique_ptr<Files>&)> run;
  };
  const Hook hooks[] = {
      {"paused", [](eng::Engine& e, auto&) { e.applicationPause(true); }},
      {"quit", [](eng::Engine& e, auto&) { e.applicationQuit(); }},
      {"service gone", [](eng::Engine&, auto& files) { files.reset(); }},
  };
  for (const Hook& hook : hooks) {
    SCOPED_TRACE(hook.name);
    test::Harness h;
    WriterRig rig;
    rig.disk->putFile("/data/player.dat", "old");
    auto owned = std::make_unique<Files>(h.engine(), "/data", rig.gated);
    Files* files = owned.get();
    std::unique_ptr<Files> keep;
    if (std::string(hook.name) == "service gone") keep = std::move(owned);
    else h.engine().setService(std::move(owned));
    files->writeLater("player.dat", bytesOf("new"));
    std::thread opener([&] {
      rig.gated->awaitWriter(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      rig.gated->open();
    });
    hook.run(h.engine(), keep);
    EXPECT_EQ(rig.onDisk("player.dat"), "new");
    opener.join();
  }
}
