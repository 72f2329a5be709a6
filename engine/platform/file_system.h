#pragma once
// The low-level file operations the Files service is built on, one call per step of a write, so
// that tests can put a layer in between that fails or cuts any step (FaultInjectingFileSystem),
// or run on a memory file system that forgets what was never synced (MemoryFileSystem::crash).
// Every implementation may be called from two threads at once (the Files service writes in the
// background).
#include <cstdint>
#include <filesystem>
#include <map>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace eng {

enum class FileKind { None, File, Directory, Other };

class FileSystem {
 public:
  using Handle = int;
  static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();
  virtual ~FileSystem() = default;

  // Creates a new file for writing; file_exists when something is already at the path, so that
  // two writers never share (and truncate) one temporary file.
  virtual std::error_code openForWrite(const std::filesystem::path& path, Handle& out) = 0;
  // Writes all of `data` or reports why not.
  virtual std::error_code write(Handle h, std::span<const uint8_t> data) = 0;
  virtual std::error_code sync(Handle h) = 0;
  virtual std::error_code close(Handle h) = 0;
  // Replaces `to` (a file) in one step.
  virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Makes the folder's entries (creations, renames, removals) durable.
  virtual std::error_code syncDirectory(const std::filesystem::path& dir) = 0;
  virtual std::error_code remove(const std::filesystem::path& path) = 0;
  // One level; an existing folder is no error.
  virtual std::error_code makeDirectory(const std::filesystem::path& path) = 0;
  // The whole file; file_too_large (nothing read) when it holds more than `maxBytes`.
  virtual std::error_code readFile(const std::filesystem::path& path, std::vector<uint8_t>& out, size_t maxBytes) = 0;
  std::error_code readFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    return readFile(path, out, kNoLimit);
  }
  // None when nothing is there; an error only when the question cannot be answered.
  virtual FileKind kind(const std::filesystem::path& path, std::error_code& ec) = 0;
  // Names of the regular files in a folder.
  virtual std::error_code listFiles(const std::filesystem::path& dir, std::vector<std::string>& names) = 0;
  // An advisory lock only one holder at a time gets (flock on the file, made when missing);
  // resource_unavailable_try_again when another holder has it. Released by unlock or when the
  // process ends.
  virtual std::error_code lock(const std::filesystem::path& path, Handle& out) = 0;
  virtual void unlock(Handle h) = 0;
};

// The machine's own file system (POSIX calls).
class PosixFileSystem : public FileSystem {
 public:
  std::error_code openForWrite(const std::filesystem::path& path, Handle& out) override;
  std::error_code write(Handle h, std::span<const uint8_t> data) override;
  std::error_code sync(Handle h) override;
  std::error_code close(Handle h) override;
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code syncDirectory(const std::filesystem::path& dir) override;
  std::error_code remove(const std::filesystem::path& path) override;
  std::error_code makeDirectory(const std::filesystem::path& path) override;
  using FileSystem::readFile;
  std::error_code readFile(const std::filesystem::path& path, std::vector<uint8_t>& out, size_t maxBytes) override;
  FileKind kind(const std::filesystem::path& path, std::error_code& ec) override;
  std::error_code listFiles(const std::filesystem::path& dir, std::vector<std::string>& names) override;
  std::error_code lock(const std::filesystem::path& path, Handle& out) override;
  void unlock(Handle h) override;
};

// Files in memory with the durability of a strict POSIX file system: data reaches the "disk" on
// sync, folder entries on syncDirectory. crash() throws away everything that did not, the way a
// power cut would, so a test sees what a writer that skipped a step would lose.
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();  // has "/" only

  std::error_code openForWrite(const std::filesystem::path& path, Handle& out) override;
  std::error_code write(Handle h, std::span<const uint8_t> data) override;
  std::error_code sync(Handle h) override;
  std::error_code close(Handle h) override;
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code syncDirectory(const std::filesystem::path& dir) override;
  std::error_code remove(const std::filesystem::path& path) override;
  std::error_code makeDirectory(const std::filesystem::path& path) override;
  using FileSystem::readFile;
  std::error_code readFile(const std::filesystem::path& path, std::vector<uint8_t>& out, size_t maxBytes) override;
  FileKind kind(const std::filesystem::path& path, std::error_code& ec) override;
  std::error_code listFiles(const std::filesystem::path& dir, std::vector<std::string>& names) override;
  std::error_code lock(const std::filesystem::path& path, Handle& out) override;
  void unlock(Handle h) override;

  // Test set-up: a durable file (its folders are made too).
  void putFile(const std::filesystem::path& path, std::span<const uint8_t> data);
  void putFile(const std::filesystem::path& path, std::string_view text);
  // Back to what was durable; open handles die.
  void crash();
  size_t openHandles() const;

 private:
  struct Node {
    std::vector<uint8_t> data, durable;
  };
  mutable std::mutex _mutex;
  std::map<Handle, std::filesystem::path> _locks;
  std::map<std::filesystem::path, std::shared_ptr<Node>> _files, _durableFiles;
  std::set<std::filesystem::path> _dirs, _durableDirs;
  std::map<Handle, std::shared_ptr<Node>> _handles;
  Handle _next = 3;
};

enum class FsOp { OpenForWrite, Write, Sync, Close, Rename, SyncDirectory, Remove, MakeDirectory, ReadFile, Kind, ListFiles, Lock };
const char* fsOpName(FsOp op);

// Wraps a file system and fails chosen calls. Every call is logged, so a test can first count the
// steps of an operation and then fail or cut each of them in turn.
class FaultInjectingFileSystem : public FileSystem {
 public:
  explicit FaultInjectingFileSystem(std::shared_ptr<FileSystem> inner) : _inner(std::move(inner)) {}

  // The `nth` call of `op` from now on (0: the next one) fails with `error` and does nothing.
  void failOn(FsOp op, int nth = 0, std::errc error = std::errc::io_error);
  // The program dies at call number `step` (from 0, counting every call): that call and all later
  // ones fail. A write cut this way first lets `partialBytes` of its data through.
  void cutAt(size_t step, size_t partialBytes = 0);
  void clearFaults();
  bool cut() const;
  std::vector<FsOp> calls() const;
  void clearCalls();
  FileSystem& inner() { return *_inner; }

  std::error_code openForWrite(const std::filesystem::path& path, Handle& out) override;
  std::error_code write(Handle h, std::span<const uint8_t> data) override;
  std::error_code sync(Handle h) override;
  std::error_code close(Handle h) override;
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code syncDirectory(const std::filesystem::path& dir) override;
  std::error_code remove(const std::filesystem::path& path) override;
  std::error_code makeDirectory(const std::filesystem::path& path) override;
  using FileSystem::readFile;
  std::error_code readFile(const std::filesystem::path& path, std::vector<uint8_t>& out, size_t maxBytes) override;
  FileKind kind(const std::filesystem::path& path, std::error_code& ec) override;
  std::error_code listFiles(const std::filesystem::path& dir, std::vector<std::string>& names) override;
  std::error_code lock(const std::filesystem::path& path, Handle& out) override;
  void unlock(Handle h) override;

 private:
  // Logs the call; an error when it is to fail. `cutHere` tells a write that the cut is at it.
  std::error_code enter(FsOp op, bool* cutHere = nullptr);
  bool cutLocked() const { return _cutAt && _calls.size() > *_cutAt; }
  mutable std::mutex _mutex;
  std::shared_ptr<FileSystem> _inner;
  std::vector<FsOp> _calls;
  std::map<FsOp, int> _counts;
  struct Failure {
    FsOp op;
    int nth;
    std::errc error;
  };
  std::vector<Failure> _failures;
  std::optional<size_t> _cutAt;
  size_t _partialBytes = 0;
};

}  // namespace eng
