/*
 * Provides three interchangeable sets of file operations: one on POSIX calls, one in memory, and
 * one that wraps another and injects failures. The memory version keeps a current and a durable
 * state: sync makes a file's bytes durable, syncDirectory makes the names in a folder durable, and
 * crash() returns to the durable state. A replacement that survives crash() therefore goes open,
 * write, sync, close, rename, syncDirectory. The fault wrapper logs and counts its calls before
 * passing them on, so a test can fail a chosen one or cut everything off from a chosen step.
 */
#include "engine/platform/file_system.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

namespace {
// Reads errno, so it has to run before another system call can overwrite it; that is why error
// paths below store its result before they close a descriptor.
std::error_code lastError() { return {errno, std::generic_category()}; }
std::error_code err(std::errc e) { return std::make_error_code(e); }
}  // namespace

// ---------------------------------------------------------------- POSIX

std::error_code PosixFileSystem::openForWrite(const fs::path& path, Handle& out) {
  int fd;
  // O_EXCL makes an existing file an error instead of opening it, so a leftover temporary file has
  // to be removed before its name can be used again.
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return lastError();
  out = fd;
  return {};
}

std::error_code PosixFileSystem::write(Handle h, std::span<const uint8_t> data) {
  size_t done = 0;
  while (done < data.size()) {
    // The system may accept only part of the data. If 4 of 10 bytes are taken, done becomes 4 and
    // the next call offers the remaining 6.
    ssize_t n = ::write(h, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    // No progress without an error would otherwise repeat this loop forever.
    if (n == 0) return err(std::errc::io_error);
    done += size_t(n);
  }
  return {};
}

std::error_code PosixFileSystem::sync(Handle h) {
  int r;
  do r = ::fsync(h);
  while (r < 0 && errno == EINTR);
  return r < 0 ? lastError() : std::error_code{};
}

std::error_code PosixFileSystem::close(Handle h) {
  // No retry on EINTR: on Linux the descriptor is gone either way.
  return ::close(h) < 0 && errno != EINTR ? lastError() : std::error_code{};
}

std::error_code PosixFileSystem::rename(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) < 0 ? lastError() : std::error_code{};
}

std::error_code PosixFileSystem::syncDirectory(const fs::path& dir) {
  // Syncing a file does not by itself make its directory entry durable, so a create or rename
  // needs this call on the containing folder as well. O_DIRECTORY rejects a path that is not a
  // folder.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return lastError();
  int r;
  do r = ::fsync(fd);
  while (r < 0 && errno == EINTR);
  std::error_code ec = r < 0 ? lastError() : std::error_code{};
  ::close(fd);
  return ec;
}

std::error_code PosixFileSystem::remove(const fs::path& path) {
  return ::unlink(path.c_str()) < 0 ? lastError() : std::error_code{};
}

std::error_code PosixFileSystem::makeDirectory(const fs::path& path) {
  // Creates a single level, open to the owner alone; a missing parent comes back as an error.
  if (::mkdir(path.c_str(), 0700) == 0) return {};
  if (errno == EEXIST) {
    struct stat st;
    // stat follows links, so a symbolic link to a folder counts as an existing folder and gives
    // success.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return err(std::errc::not_a_directory);
  }
  return lastError();
}

std::error_code PosixFileSystem::readFile(const fs::path& path, std::vector<uint8_t>& out, size_t maxBytes) {
  int fd;
  // Not blocking: a pipe put in a file's place must not hang the game on open.
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return lastError();
  struct stat st;
  // Type and size are taken from the open descriptor rather than the path, so they describe the
  // very file that is read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) < 0) {
    auto ec = lastError();
    ::close(fd);
    return ec;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return err(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
  }
  // Failures above this line leave the caller's buffer untouched; the two size failures below
  // leave it empty.
  out.clear();
  // The size is judged before a byte is read; a file that grows while it is read is caught below.
  if (uint64_t(st.st_size) > maxBytes) {
    ::close(fd);
    return err(std::errc::file_too_large);
  }
  out.reserve(size_t(st.st_size));
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      auto ec = lastError();
      ::close(fd);
      return ec;
    }
    if (n == 0) break;
    // Checked before the append, so out never grows past the limit. With maxBytes 100000 and 65536
    // bytes already held, another full block would make 131072 and is refused.
    if (out.size() + size_t(n) > maxBytes) {
      ::close(fd);
      out.clear();
      return err(std::errc::file_too_large);
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return {};
}

FileKind PosixFileSystem::kind(const fs::path& path, std::error_code& ec) {
  ec.clear();
  struct stat st;
  if (::stat(path.c_str(), &st) < 0) {
    // A missing path is an answer, not a failure, and so is one that runs through a plain file: ec
    // stays clear. Callers must look at ec to tell "nothing there" from "could not find out".
    if (errno == ENOENT || errno == ENOTDIR) return FileKind::None;
    ec = lastError();
    return FileKind::None;
  }
  if (S_ISREG(st.st_mode)) return FileKind::File;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  return FileKind::Other;
}

std::error_code PosixFileSystem::listFiles(const fs::path& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return lastError();
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool file = e->d_type == DT_REG;
    // Some file systems do not report a type, and a link says nothing about its target, so both
    // are settled with stat. A dangling link fails there and is left out.
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      file = ::stat((dir / name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (file) names.push_back(std::move(name));
  }
  ::closedir(d);
  return {};
}

std::error_code PosixFileSystem::lock(const fs::path& path, Handle& out) {
  int fd;
  // O_CLOEXEC matters for the lock too: a program started later would otherwise inherit the
  // descriptor and keep the lock held after this process closed its own.
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return lastError();
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r < 0 && errno == EINTR);
  if (r < 0) {
    // A lock held elsewhere gets its own code, the same one the memory version returns, so callers
    // can tell it from a real failure.
    auto ec = errno == EWOULDBLOCK ? err(std::errc::resource_unavailable_try_again) : lastError();
    ::close(fd);
    return ec;
  }
  out = fd;
  return {};
}

// Closing the descriptor releases the flock. The lock file itself stays on disk, ready for the
// next lock call.
void PosixFileSystem::unlock(Handle h) { ::close(h); }

// ---------------------------------------------------------------- memory

MemoryFileSystem::MemoryFileSystem() {
  // The root has to exist from the start because new files and folders require a known parent;
  // being durable as well, it survives crash().
  _dirs.insert("/");
  _durableDirs.insert("/");
}

std::error_code MemoryFileSystem::openForWrite(const fs::path& path, Handle& out) {
  std::lock_guard lock(_mutex);
  if (!_dirs.count(path.parent_path())) return err(std::errc::no_such_file_or_directory);
  if (_dirs.count(path) || _files.count(path)) return err(std::errc::file_exists);
  // The name and the handle share one node, so writing through the handle still reaches the file
  // after a rename. The name is not durable until syncDirectory.
  auto& node = _files[path];
  node = std::make_shared<Node>();
  out = _next++;
  _handles[out] = node;
  return {};
}

std::error_code MemoryFileSystem::write(Handle h, std::span<const uint8_t> data) {
  std::lock_guard lock(_mutex);
  auto it = _handles.find(h);
  if (it == _handles.end()) return err(std::errc::bad_file_descriptor);
  it->second->data.insert(it->second->data.end(), data.begin(), data.end());
  return {};
}

std::error_code MemoryFileSystem::sync(Handle h) {
  std::lock_guard lock(_mutex);
  auto it = _handles.find(h);
  if (it == _handles.end()) return err(std::errc::bad_file_descriptor);
  // Takes a snapshot of the whole contents; bytes written afterwards are lost in crash() unless
  // synced again.
  it->second->durable = it->second->data;
  return {};
}

std::error_code MemoryFileSystem::close(Handle h) {
  std::lock_guard lock(_mutex);
  return _handles.erase(h) ? std::error_code{} : err(std::errc::bad_file_descriptor);
}

std::error_code MemoryFileSystem::rename(const fs::path& from, const fs::path& to) {
  std::lock_guard lock(_mutex);
  auto it = _files.find(from);
  if (it == _files.end()) return err(std::errc::no_such_file_or_directory);
  if (!_dirs.count(to.parent_path())) return err(std::errc::no_such_file_or_directory);
  if (_dirs.count(to)) return err(std::errc::is_a_directory);
  // Holds the node while its old entry is erased. Erasing before inserting also keeps the file
  // when both paths are equal. An existing file at the target is replaced, and the node brings its
  // durable bytes along.
  auto node = it->second;
  _files.erase(it);
  _files[to] = node;
  return {};
}

std::error_code MemoryFileSystem::syncDirectory(const fs::path& dir) {
  std::lock_guard lock(_mutex);
  if (!_dirs.count(dir)) return err(std::errc::no_such_file_or_directory);
  // Dropping the old durable names before copying the current ones makes removals and renames
  // durable, not just additions. After save.tmp is renamed to save, both changes take effect here
  // together.
  std::erase_if(_durableFiles, [&](const auto& e) { return e.first.parent_path() == dir; });
  for (auto& [p, n] : _files)
    if (p.parent_path() == dir) _durableFiles[p] = n;
  // The parent of "/" is "/" itself, so without the d != dir test syncing the root would erase the
  // root's own entry.
  std::erase_if(_durableDirs, [&](const fs::path& d) { return d != dir && d.parent_path() == dir; });
  for (auto& d : _dirs)
    if (d != dir && d.parent_path() == dir) _durableDirs.insert(d);
  return {};
}

std::error_code MemoryFileSystem::remove(const fs::path& path) {
  std::lock_guard lock(_mutex);
  // Only the current name goes; the durable one remains until syncDirectory, so crash() before
  // that brings the file back.
  return _files.erase(path) ? std::error_code{} : err(std::errc::no_such_file_or_directory);
}

std::error_code MemoryFileSystem::makeDirectory(const fs::path& path) {
  std::lock_guard lock(_mutex);
  if (_dirs.count(path)) return {};
  if (_files.count(path)) return err(std::errc::not_a_directory);
  if (!_dirs.count(path.parent_path())) return err(std::errc::no_such_file_or_directory);
  _dirs.insert(path);
  return {};
}

std::error_code MemoryFileSystem::readFile(const fs::path& path, std::vector<uint8_t>& out, size_t maxBytes) {
  std::lock_guard lock(_mutex);
  auto it = _files.find(path);
  if (it == _files.end()) return err(_dirs.count(path) ? std::errc::is_a_directory : std::errc::no_such_file_or_directory);
  if (it->second->data.size() > maxBytes) return err(std::errc::file_too_large);
  out = it->second->data;
  return {};
}

FileKind MemoryFileSystem::kind(const fs::path& path, std::error_code& ec) {
  std::lock_guard lock(_mutex);
  ec.clear();
  if (_files.count(path)) return FileKind::File;
  if (_dirs.count(path)) return FileKind::Directory;
  return FileKind::None;
}

std::error_code MemoryFileSystem::listFiles(const fs::path& dir, std::vector<std::string>& names) {
  std::lock_guard lock(_mutex);
  names.clear();
  if (!_dirs.count(dir)) return err(std::errc::no_such_file_or_directory);
  for (auto& [p, n] : _files)
    if (p.parent_path() == dir) names.push_back(p.filename().string());
  return {};
}

std::error_code MemoryFileSystem::lock(const fs::path& path, Handle& out) {
  std::lock_guard lock(_mutex);
  // Locks live in this table alone and are matched by path; no file appears for them.
  for (auto& [h, p] : _locks)
    if (p == path) return err(std::errc::resource_unavailable_try_again);
  // Locks and open files draw from one counter, so their handles do not coincide.
  out = _next++;
  _locks[out] = path;
  return {};
}

void MemoryFileSystem::unlock(Handle h) {
  std::lock_guard lock(_mutex);
  _locks.erase(h);
}

size_t MemoryFileSystem::openHandles() const {
  std::lock_guard lock(_mutex);
  return _handles.size();
}

void MemoryFileSystem::putFile(const fs::path& path, std::span<const uint8_t> data) {
  std::lock_guard lock(_mutex);
  // Adds missing parent folders up to the nearest known one. They are durable at once, as is the
  // file, so the setup of a test survives crash() without any sync.
  for (fs::path d = path.parent_path(); !_dirs.count(d); d = d.parent_path()) {
    _dirs.insert(d);
    _durableDirs.insert(d);
  }
  auto node = std::make_shared<Node>();
  node->data.assign(data.begin(), data.end());
  node->durable = node->data;
  _files[path] = node;
  _durableFiles[path] = node;
}

void MemoryFileSystem::putFile(const fs::path& path, std::string_view text) {
  putFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void MemoryFileSystem::crash() {
  std::lock_guard lock(_mutex);
  // The dead program's handles and locks go with it.
  _handles.clear();
  _locks.clear();
  _files = _durableFiles;
  _dirs = _durableDirs;
  // Bytes go back to the last sync: "abc" synced and then extended to "abcdef" returns as "abc". A
  // file whose name was made durable but whose bytes never were comes back empty.
  for (auto& [p, n] : _files) n->data = n->durable;
}

// ---------------------------------------------------------------- faults

const char* fsOpName(FsOp op) {
  switch (op) {
    case FsOp::OpenForWrite: return "open";
    case FsOp::Write: return "write";
    case FsOp::Sync: return "fsync";
    case FsOp::Close: return "close";
    case FsOp::Rename: return "rename";
    case FsOp::SyncDirectory: return "fsync of the folder";
    case FsOp::Remove: return "remove";
    case FsOp::MakeDirectory: return "mkdir";
    case FsOp::ReadFile: return "read";
    case FsOp::Kind: return "stat";
    case FsOp::ListFiles: return "list";
    case FsOp::Lock: return "lock";
  }
  return "?";
}

void FaultInjectingFileSystem::failOn(FsOp op, int nth, std::errc error) {
  std::lock_guard lock(_mutex);
  // nth counts from now, starting at 0. After two writes, nth 0 stores index 2 and so fails the
  // third write. The running count then moves past it, so each entry strikes once.
  _failures.push_back({op, _counts[op] + nth, error});
}

void FaultInjectingFileSystem::cutAt(size_t step, size_t partialBytes) {
  std::lock_guard lock(_mutex);
  // The step is an index into the call log across all kinds of operation, so calls already logged
  // count towards it.
  _cutAt = step;
  _partialBytes = partialBytes;
}

void FaultInjectingFileSystem::clearFaults() {
  std::lock_guard lock(_mutex);
  _failures.clear();
  // Restarts the per-operation counts but keeps the call log, which clearCalls empties; a later
  // cutAt still has to allow for the logged calls.
  _counts.clear();
  _cutAt.reset();
}

bool FaultInjectingFileSystem::cut() const {
  std::lock_guard lock(_mutex);
  return cutLocked();
}

std::vector<FsOp> FaultInjectingFileSystem::calls() const {
  std::lock_guard lock(_mutex);
  return _calls;
}

void FaultInjectingFileSystem::clearCalls() {
  std::lock_guard lock(_mutex);
  _calls.clear();
}

std::error_code FaultInjectingFileSystem::enter(FsOp op, bool* cutHere) {
  std::lock_guard lock(_mutex);
  size_t step = _calls.size();
  _calls.push_back(op);
  // Each attempt is logged and counted even if it is about to fail, which keeps step numbers and
  // nth values predictable.
  int nth = _counts[op]++;
  // True at the exact step of the cut and not after it, so at most one write is torn and later
  // ones store nothing.
  if (cutHere) *cutHere = _cutAt && step == *_cutAt && _partialBytes > 0;
  // From the cut onwards every operation that enters here fails, before the individually planned
  // failures are considered.
  if (_cutAt && step >= *_cutAt) return err(std::errc::io_error);
  for (auto& f : _failures)
    if (f.op == op && f.nth == nth) return err(f.error);
  return {};
}

std::error_code FaultInjectingFileSystem::openForWrite(const fs::path& path, Handle& out) {
  if (auto ec = enter(FsOp::OpenForWrite)) return ec;
  return _inner->openForWrite(path, out);
}

std::error_code FaultInjectingFileSystem::write(Handle h, std::span<const uint8_t> data) {
  bool cutHere = false;
  if (auto ec = enter(FsOp::Write, &cutHere)) {
    // Imitates a write interrupted halfway: the caller gets an error although some bytes were
    // stored. With partialBytes 3 and 10 bytes of data, 3 reach the inner file system. The minimum
    // is needed because first() must not ask for more than the span holds.
    if (cutHere) {
      size_t partial;
      {
        // The lock covers just the copy, so the inner write runs without it.
        std::lock_guard lock(_mutex);
        partial = _partialBytes;
      }
      (void)_inner->write(h, data.first(std::min(partial, data.size())));
    }
    return ec;
  }
  return _inner->write(h, data);
}

std::error_code FaultInjectingFileSystem::sync(Handle h) {
  if (auto ec = enter(FsOp::Sync)) return ec;
  return _inner->sync(h);
}

std::error_code FaultInjectingFileSystem::close(Handle h) {
  // A failed close still releases the descriptor, as on Linux; a dead program leaks it.
  if (auto ec = enter(FsOp::Close)) {
    // cut() takes the mutex itself, which works because enter has already released it.
    if (!cut()) (void)_inner->close(h);
    return ec;
  }
  return _inner->close(h);
}

std::error_code FaultInjectingFileSystem::rename(const fs::path& from, const fs::path& to) {
  if (auto ec = enter(FsOp::Rename)) return ec;
  return _inner->rename(from, to);
}

std::error_code FaultInjectingFileSystem::syncDirectory(const fs::path& dir) {
  if (auto ec = enter(FsOp::SyncDirectory)) return ec;
  return _inner->syncDirectory(dir);
}

std::error_code FaultInjectingFileSystem::remove(const fs::path& path) {
  if (auto ec = enter(FsOp::Remove)) return ec;
  return _inner->remove(path);
}

std::error_code FaultInjectingFileSystem::makeDirectory(const fs::path& path) {
  if (auto ec = enter(FsOp::MakeDirectory)) return ec;
  return _inner->makeDirectory(path);
}

std::error_code FaultInjectingFileSystem::readFile(const fs::path& path, std::vector<uint8_t>& out, size_t maxBytes) {
  if (auto ec = enter(FsOp::ReadFile)) return ec;
  return _inner->readFile(path, out, maxBytes);
}

FileKind FaultInjectingFileSystem::kind(const fs::path& path, std::error_code& ec) {
  // The assignment is intended: it clears ec when no fault applies and otherwise hands the
  // injected error to the caller, so None is not mistaken for a missing path.
  if ((ec = enter(FsOp::Kind))) return FileKind::None;
  return _inner->kind(path, ec);
}

std::error_code FaultInjectingFileSystem::listFiles(const fs::path& dir, std::vector<std::string>& names) {
  if (auto ec = enter(FsOp::ListFiles)) return ec;
  return _inner->listFiles(dir, names);
}

std::error_code FaultInjectingFileSystem::lock(const fs::path& path, Handle& out) {
  if (auto ec = enter(FsOp::Lock)) return ec;
  return _inner->lock(path, out);
}

// Bypasses enter: with no result to report there is nothing to fail, and the call is neither
// logged nor counted as a step. A lock can thus be released even after a cut.
void FaultInjectingFileSystem::unlock(Handle h) { _inner->unlock(h); }

}  // namespace eng
