#pragma once
// The app's private data folder: every file the game keeps between runs lives here. Paths are
// relative to the folder ("player.dat", "/player.dat" and "cache/a.png" are fine; "..", "."
// components, backslashes and control characters are refused), so no outside text can reach a
// file elsewhere.
//
// Every write is an atomic replace: the bytes go to a temporary file of its own beside the target
// (a name no other write uses), which is synced, renamed over the target and the folder synced.
// A write that fails is logged, returns false and leaves the old file as it was; a program that
// dies in the middle leaves the old file or the new one, never a mix.
//
// One copy of the game writes a data folder at a time: the service takes an advisory lock on the
// folder when it is made (kLockName) and holds it until it goes. A second copy started on the
// same folder reads but writes nothing (readOnly(), logged once), for the whole run: what it
// loaded may already be older than what the first copy saves.
//
// writeLater() writes off the main thread: the newest bytes for a path win, one write at a time.
// Everything the main thread does with a path (read, exists, write, rename, remove) first waits
// for that path's background write, so it always sees the latest bytes it handed over. Pending
// writes are flushed when the app is paused (sent away) or quits, and when the service goes.
#include "engine/platform/file_system.h"
#include "engine/scene/engine.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace eng {

class Files : public Service {
 public:
  // Rooted at the engine's data folder, on the machine's file system.
  explicit Files(Engine& engine);
  // Rooted at `root` on `fs` (tests: a fault-injecting or memory file system).
  Files(Engine& engine, std::filesystem::path root, std::shared_ptr<FileSystem> fs);
  // Flushes pending writes, then lets go of the folder.
  ~Files() override;

  const std::filesystem::path& root() const { return _root; }
  FileSystem& fileSystem() { return *_fs; }
  // Another copy of the game holds the data folder: writes, renames and removals are refused.
  bool readOnly() const { return _readOnly; }

  bool exists(std::string_view path);
  // The whole file; nullopt when it is missing (no log line) or cannot be read (logged).
  std::optional<std::vector<uint8_t>> read(std::string_view path);
  // The same without a log line: `ec` says why there is nothing (no_such_file_or_directory when
  // the file is missing, file_too_large when it holds more than `maxBytes`, which is judged
  // before anything is read).
  std::optional<std::vector<uint8_t>> read(std::string_view path, std::error_code& ec,
                                           size_t maxBytes = FileSystem::kNoLimit);
  std::optional<std::string> readText(std::string_view path);
  // Atomic replace; folders on the way are made. False (and a log line) when it failed.
  bool write(std::string_view path, std::span<const uint8_t> bytes);
  bool writeText(std::string_view path, std::string_view text);
  // True when no file is left at the path (also when there was none).
  bool remove(std::string_view path);
  // Moves a file over another in one step (keeping a damaged file aside). Without `overwrite`,
  // an existing file at `to` is never touched and the move fails.
  bool rename(std::string_view from, std::string_view to, bool overwrite = true);
  // Names of the files in a folder of the data folder, sorted; temporary files are left out.
  std::vector<std::string> list(std::string_view folder = "");

  // "a/b.dat" for an allowed path, nullopt for a refused one. An empty path is the folder itself
  // only where `allowRoot` is set (list).
  static std::optional<std::string> normalize(std::string_view path, bool allowRoot = false);
  // Where the file lives (for messages to a maintainer), nullopt for a refused path.
  std::optional<std::filesystem::path> fullPath(std::string_view path) const;

  // ---- writes off the main thread
  // Called on the main thread (in frameBegin, flush or a wait for the path) once the write is
  // done: true when the file holds the bytes. A write overtaken by newer bytes for the same path
  // before it started is dropped and not reported.
  using WriteDone = std::function<void(bool written)>;
  // Takes the bytes and returns at once; the atomic replace happens on the writer thread. A
  // failed write is logged (on the main thread) and leaves the old file.
  void writeLater(std::string_view path, std::vector<uint8_t> bytes, WriteDone done = {});
  // Waits for every write handed over so far and reports them.
  void flush();

  void frameBegin() override;
  void applicationPause(bool paused) override;
  void applicationQuit() override;

  // Suffix of the temporary file of a write in progress; such names are refused as targets.
  static constexpr std::string_view kTempSuffix = ".tmp~";
  // The lock file in the data folder's top; refused as a target and never listed.
  static constexpr std::string_view kLockName = ".lock";

 private:
  // What a write came to, as log lines, made on whichever thread wrote.
  struct Outcome {
    bool ok = false;
    std::string error, warning;
  };
  struct Job {
    std::string rel;
    std::filesystem::path full;
    std::vector<uint8_t> bytes;
    WriteDone done;
  };
  std::optional<std::filesystem::path> resolve(std::string_view path, std::string& rel, const char* action,
                                               bool allowRoot = false);
  std::optional<std::vector<uint8_t>> readResolved(const std::filesystem::path& full, const std::string& rel,
                                                   std::error_code& ec, size_t maxBytes);
  std::error_code makeFolders(const std::filesystem::path& dir);
  bool ensureDirectory(const std::filesystem::path& dir, const std::string& rel);
  void claimFolder();
  bool refuseReadOnly(const char* action, const std::string& rel);
  // The atomic replace itself; logs nothing, so that the writer thread may run it.
  Outcome replace(const std::filesystem::path& full, const std::string& rel, std::span<const uint8_t> bytes);
  void removeLeftovers(const std::filesystem::path& dir);
  void writerLoop();
  // Blocks until no background write of `rel` is queued or running, then reports.
  void waitFor(const std::string& rel);
  void report();
  static void logOutcome(const Outcome& o);

  std::filesystem::path _root;
  std::shared_ptr<FileSystem> _fs;
  std::optional<FileSystem::Handle> _lock;
  bool _readOnly = false;
  std::mutex _sweepMutex;
  std::set<std::filesystem::path> _swept;  // folders already cleared of leftover temporary files

  std::mutex _mutex;  // guards everything below
  std::condition_variable _wake, _idle;
  std::deque<Job> _queue;  // at most one job per path
  std::optional<std::string> _busy;  // the path being written
  std::vector<std::pair<WriteDone, Outcome>> _finished;
  std::thread _writer;
  bool _stop = false;
};

}  // namespace eng
