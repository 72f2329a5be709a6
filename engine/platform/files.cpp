/*
 * Serves files from one data folder through a FileSystem, and replaces a file by renaming a
 * finished temporary one over it. Public calls pass their path through resolve(), whose normalized
 * form is also the key that matches a call with background writes of the same file. Those writes
 * go from _queue through writerLoop() and replace() into _finished, where report() picks them up
 * to log them and run their callbacks. _mutex guards that traffic and is let go during file work
 * and callbacks.
 */
#include "engine/platform/files.h"

#include "engine/base/log.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

Files::Files(Engine& engine) : Files(engine, engine.dataDir(), std::make_shared<PosixFileSystem>()) {}

Files::Files(Engine& engine, fs::path root, std::shared_ptr<FileSystem> fs)
    : Service(engine), _root(std::move(root)), _fs(std::move(fs)) {
  // Folders are made from the top down, which needs a path that does not depend on where we run.
  std::error_code ec;
  // If this fails, fs::absolute returns an empty path: the claim below is skipped and resolve()
  // refuses every path. The parameter named fs does not hide the namespace alias here, since a
  // name before :: is looked up among namespaces and types only.
  if (!_root.empty() && _root.is_relative()) _root = fs::absolute(_root, ec);
  if (!_root.empty()) claimFolder();
}

Files::~Files() {
  flush();
  {
    // Set under the mutex, so the writer cannot check _stop, miss the change and then sleep
    // through the notification.
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_all();
  // Not joinable when nothing was ever queued. The join comes before the unlock, so the writer
  // never touches the folder after the lock on it is gone.
  if (_writer.joinable()) _writer.join();
  if (_lock) _fs->unlock(*_lock);
}

void Files::claimFolder() {
  const fs::path lockPath = _root / std::string(kLockName);
  FileSystem::Handle h = -1;
  std::error_code ec = _fs->lock(lockPath, h);
  // On a first run the folder itself may be missing, so it is made and the lock tried once more.
  // makeFolders() returns an empty error code on success, hence the negation; if it fails, ec
  // keeps the first error and the last branch below handles it.
  if (ec == std::errc::no_such_file_or_directory && !makeFolders(_root)) ec = _fs->lock(lockPath, h);
  if (!ec) {
    _lock = h;
  } else if (ec == std::errc::resource_unavailable_try_again) {
    _readOnly = true;
    logWarning("files: another copy of the game is using the data folder '{}'; this one saves nothing", _root.string());
  } else {
    // Without a lock we still save: a folder that cannot be locked is no reason to lose progress.
    logWarning("files: cannot lock the data folder '{}': {}; saving without a lock", _root.string(), ec.message());
  }
}

// Gives each allowed file one spelling, which lets the queue compare paths as plain strings.
// "/cache/a.png/" becomes "cache/a.png", while "cache//a.png" is refused for its empty part.
std::optional<std::string> Files::normalize(std::string_view path, bool allowRoot) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return allowRoot ? std::optional<std::string>("") : std::nullopt;
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 names
  // would be refused as control characters.
  for (char c : path)
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
  size_t start = 0;
  // For "a/b" the parts start at 0 and 2; the last one ends at 3, so start becomes 4 and the loop
  // stops.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    // Checked for folders on the way too, not just for the file name.
    if (part.size() >= kTempSuffix.size() && part.ends_with(kTempSuffix)) return std::nullopt;
    start = end + 1;
  }
  // Only the lock file at the top is reserved; "cache/.lock" passes.
  if (path == kLockName) return std::nullopt;
  return std::string(path);
}

std::optional<fs::path> Files::fullPath(std::string_view path) const {
  auto rel = normalize(path);
  if (!rel || _root.empty()) return std::nullopt;
  return _root / *rel;
}

// Sets `rel` only on success and logs each refusal itself, so callers just return. `action` is the
// verb put into that log line.
std::optional<fs::path> Files::resolve(std::string_view path, std::string& rel, const char* action, bool allowRoot) {
  auto n = normalize(path, allowRoot);
  if (!n) {
    logError("files: refused to {} '{}': not a path inside the data folder", action, path);
    return std::nullopt;
  }
  if (_root.empty()) {
    logError("files: cannot {} '{}': no data folder is set", action, *n);
    return std::nullopt;
  }
  rel = *n;
  // Appending an empty path would add a trailing separator, so the root is returned as it is.
  return rel.empty() ? _root : _root / rel;
}

bool Files::exists(std::string_view path) {
  std::string rel;
  auto full = resolve(path, rel, "look for");
  if (!full) return false;
  waitFor(rel);
  std::error_code ec;
  FileKind k = _fs->kind(*full, ec);
  if (ec) logWarning("files: cannot look for '{}': {}", rel, ec.message());
  return k == FileKind::File;
}

std::optional<std::vector<uint8_t>> Files::read(std::string_view path) {
  std::string rel;
  auto full = resolve(path, rel, "read");
  if (!full) return std::nullopt;
  std::error_code ec;
  auto out = readResolved(*full, rel, ec, FileSystem::kNoLimit);
  if (ec && ec != std::errc::no_such_file_or_directory) logWarning("files: cannot read '{}': {}", rel, ec.message());
  return out;
}

std::optional<std::vector<uint8_t>> Files::read(std::string_view path, std::error_code& ec, size_t maxBytes) {
  std::string rel;
  auto full = resolve(path, rel, "read");
  if (!full) {
    // Also the answer when no data folder is set; resolve() has already logged which of the two it
    // was.
    ec = std::make_error_code(std::errc::invalid_argument);
    return std::nullopt;
  }
  return readResolved(*full, rel, ec, maxBytes);
}

std::optional<std::vector<uint8_t>> Files::readResolved(const fs::path& full, const std::string& rel,
                                                       std::error_code& ec, size_t maxBytes) {
  waitFor(rel);
  // An empty file gives an empty vector, which callers can tell apart from nullopt.
  std::vector<uint8_t> out;
  ec = _fs->readFile(full, out, maxBytes);
  if (ec) return std::nullopt;
  return out;
}

std::optional<std::string> Files::readText(std::string_view path) {
  auto bytes = read(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Climbs to the nearest existing folder, then makes the missing ones on the way back. For
// /data/a/b with only /data there, it makes a and syncs /data, then makes b and syncs /data/a.
std::error_code Files::makeFolders(const fs::path& dir) {
  std::error_code ec;
  FileKind k = _fs->kind(dir, ec);
  if (ec) return ec;
  if (k == FileKind::Directory) return {};
  // Either something other than a folder is in the way, or the top was reached without finding
  // one. The root is its own parent, so this also ends the recursion.
  if (k != FileKind::None || !dir.has_parent_path() || dir.parent_path() == dir)
    return std::make_error_code(std::errc::not_a_directory);
  if ((ec = makeFolders(dir.parent_path()))) return ec;
  // The writer thread may have made the same folder since the check above; makeDirectory() does
  // not count that as an error.
  if ((ec = _fs->makeDirectory(dir))) return ec;
  // The new folder must survive a power cut as well as the file put in it.
  return _fs->syncDirectory(dir.parent_path());
}

// Logs at once; replace() calls makeFolders() directly instead, since it has to hand its message
// back in the Outcome.
bool Files::ensureDirectory(const fs::path& dir, const std::string& rel) {
  if (auto ec = makeFolders(dir)) {
    logError("files: could not write '{}': cannot make its folder: {}", rel, ec.message());
    return false;
  }
  return true;
}

// True means the caller must stop. Logged at debug level only, because claimFolder() has already
// warned.
bool Files::refuseReadOnly(const char* action, const std::string& rel) {
  if (!_readOnly) return false;
  logDebug("files: did not {} '{}': another copy of the game holds the data folder", action, rel);
  return true;
}

void Files::removeLeftovers(const fs::path& dir) {
  // Only the holder of the folder's lock may: another copy's write in progress is never cut.
  if (!_lock) return;
  // Held through the sweep: a write of this service into the folder waits until it is done, so
  // its own fresh temporary file is never taken for a leftover.
  std::lock_guard lock(_sweepMutex);
  // Marks the folder before listing it, so each is swept at most once in the life of the service,
  // even when the listing fails.
  if (!_swept.insert(dir).second) return;
  std::vector<std::string> names;
  if (_fs->listFiles(dir, names)) return;
  for (const auto& n : names)
    if (n.ends_with(kTempSuffix)) (void)_fs->remove(dir / n);
}

Files::Outcome Files::replace(const fs::path& full, const std::string& rel, std::span<const uint8_t> bytes) {
  Outcome o;
  const fs::path dir = full.parent_path();
  if (auto ec = makeFolders(dir)) {
    o.error = fmt::format("files: could not write '{}': cannot make its folder: {}", rel, ec.message());
    return o;
  }
  // A write killed halfway leaves its temporary file; the next run clears them.
  removeLeftovers(dir);

  // A name of its own (process, then a count) and an exclusive open: two writers of one file,
  // even in two copies of the game, never share a temporary file.
  static std::atomic<uint64_t> counter{0};
  // Built from the full target path and so in the same folder, because a rename is atomic only
  // within one file system.
  fs::path temp;
  FileSystem::Handle h = -1;
  FsOp failedAt = FsOp::OpenForWrite;
  std::error_code ec;
  // Only a taken name is worth another try, with the next count. A leftover of an earlier process
  // with the same id can hold one. After eight taken names, file_exists is reported as a failed
  // open.
  for (int attempt = 0; attempt < 8; ++attempt) {
    temp = full;
    // For player.dat in process 4711 with count 0 this gives "player.dat.4711-0.tmp~". The suffix
    // must stay last: removeLeftovers() and list() recognize these files by it.
    temp += fmt::format(".{}-{}{}", ::getpid(), counter.fetch_add(1), kTempSuffix);
    ec = _fs->openForWrite(temp, h);
    if (ec != std::errc::file_exists) break;
  }
  if (!ec) {
    bool open = true;
    // failedAt is set before each call, so the error message names the step that was under way.
    failedAt = FsOp::Write, ec = _fs->write(h, bytes);
    // Must come before the rename; otherwise a power cut could leave the target's name on data
    // that never reached the disk.
    if (!ec) failedAt = FsOp::Sync, ec = _fs->sync(h);
    if (!ec) {
      // Cleared before the call, so a close that reports an error is not repeated: the handle's
      // number may already belong to another file.
      failedAt = FsOp::Close, open = false;
      ec = _fs->close(h);
    }
    if (open) (void)_fs->close(h);
    if (!ec) failedAt = FsOp::Rename, ec = _fs->rename(temp, full);
    // Covers a failure at any step after the open. The result is dropped so that ec still holds
    // the first error.
    if (ec) (void)_fs->remove(temp);
  }
  if (ec) {
    o.error = fmt::format("files: could not write '{}': {} failed: {}; the old file is kept", rel, fsOpName(failedAt),
                          ec.message());
    return o;
  }
  o.ok = true;
  // The new file is in place; only its durability across a power cut is in doubt.
  if (auto sec = _fs->syncDirectory(dir))
    o.warning = fmt::format("files: wrote '{}' but could not sync its folder: {}", rel, sec.message());
  return o;
}

void Files::logOutcome(const Outcome& o) {
  if (!o.error.empty()) logError("{}", o.error);
  if (!o.warning.empty()) logWarning("{}", o.warning);
}

bool Files::write(std::string_view path, std::span<const uint8_t> bytes) {
  std::string rel;
  auto full = resolve(path, rel, "write");
  if (!full || refuseReadOnly("write", rel)) return false;
  // Lets an older queued write of this path land first; otherwise it would later overwrite these
  // bytes.
  waitFor(rel);
  Outcome o = replace(*full, rel, bytes);
  logOutcome(o);
  return o.ok;
}

bool Files::writeText(std::string_view path, std::string_view text) {
  return write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Files::remove(std::string_view path) {
  std::string rel;
  auto full = resolve(path, rel, "remove");
  if (!full || refuseReadOnly("remove", rel)) return false;
  // A write still queued would bring the file back after its removal.
  waitFor(rel);
  auto ec = _fs->remove(*full);
  if (ec == std::errc::no_such_file_or_directory) return true;
  if (ec) {
    logError("files: could not remove '{}': {}", rel, ec.message());
    return false;
  }
  if (auto sec = _fs->syncDirectory(full->parent_path()))
    logWarning("files: removed '{}' but could not sync its folder: {}", rel, sec.message());
  return true;
}

bool Files::rename(std::string_view from, std::string_view to, bool overwrite) {
  std::string relFrom, relTo;
  auto a = resolve(from, relFrom, "move");
  auto b = resolve(to, relTo, "move a file to");
  if (!a || !b || refuseReadOnly("move", relFrom)) return false;
  // The source must hold its newest bytes before it moves, and a late write to the target would
  // replace the moved file.
  waitFor(relFrom);
  waitFor(relTo);
  if (!ensureDirectory(b->parent_path(), relTo)) return false;
  if (!overwrite) {
    // The folder's lock keeps any other copy of the game from making the file in between.
    std::error_code ec;
    FileKind k = _fs->kind(*b, ec);
    // Anything at the target stops the move, a folder included, and so does a failed check.
    if (ec || k != FileKind::None) {
      logError("files: did not move '{}' to '{}': {}", relFrom, relTo, ec ? ec.message() : "something is there");
      return false;
    }
  }
  if (auto ec = _fs->rename(*a, *b)) {
    logError("files: could not move '{}' to '{}': {}", relFrom, relTo, ec.message());
    return false;
  }
  (void)_fs->syncDirectory(b->parent_path());
  // The folder that gained the name is synced first, so a power cut between the two syncs can
  // leave the file under both names rather than under neither.
  if (a->parent_path() != b->parent_path()) (void)_fs->syncDirectory(a->parent_path());
  return true;
}

std::vector<std::string> Files::list(std::string_view folder) {
  std::string rel;
  auto full = resolve(folder, rel, "list", true);
  if (!full) return {};
  // Any queued write may add a name to this folder, so waiting for one path would not be enough.
  flush();
  std::vector<std::string> names;
  auto ec = _fs->listFiles(*full, names);
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory) logWarning("files: cannot list '{}': {}", rel, ec.message());
    return {};
  }
  std::erase_if(names, [&](const std::string& n) { return n.ends_with(kTempSuffix) || (rel.empty() && n == kLockName); });
  std::sort(names.begin(), names.end());
  return names;
}

// ---- the writer thread

void Files::writeLater(std::string_view path, std::vector<uint8_t> bytes, WriteDone done) {
  std::string rel;
  auto full = resolve(path, rel, "write");
  if (!full || refuseReadOnly("write", rel)) {
    // Runs inside this call, before writeLater() returns, unlike the callback of a write that was
    // queued.
    if (done) done(false);
    return;
  }
  {
    std::lock_guard lock(_mutex);
    // Looks at waiting jobs only. If v1 of a file is being written and v2 waits, v3 replaces v2,
    // and v1 and then v3 reach the disk.
    auto it = std::find_if(_queue.begin(), _queue.end(), [&](const Job& j) { return j.rel == rel; });
    if (it != _queue.end()) {
      // Not started yet: the newer bytes take its place in the line.
      it->bytes = std::move(bytes);
      it->done = std::move(done);
    } else {
      _queue.push_back({rel, *full, std::move(bytes), std::move(done)});
    }
    // Started with the first queued write. The new thread blocks on _mutex until this scope ends.
    if (!_writer.joinable()) _writer = std::thread([this] { writerLoop(); });
  }
  _wake.notify_one();
}

void Files::writerLoop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
    // The wait ended with nothing queued, so _stop is set. Jobs still queued at a stop are written
    // first.
    if (_queue.empty()) return;
    Job job = std::move(_queue.front());
    _queue.pop_front();
    // Set under the same lock as the pop, so a waiting thread finds the job either in the queue or
    // here, never in neither.
    _busy = job.rel;
    lock.unlock();
    Outcome o = replace(job.full, job.rel, job.bytes);
    lock.lock();
    _busy.reset();
    // Stored before the mutex is released, so whoever wakes from _idle finds this outcome when it
    // calls report().
    _finished.emplace_back(std::move(job.done), std::move(o));
    _idle.notify_all();
  }
}

// The report at the end covers every finished write, so callbacks for other paths may run inside a
// plain read or exists().
void Files::waitFor(const std::string& rel) {
  {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [&] {
      // An empty _busy compares unequal to any path, so an idle writer passes this test.
      return _busy != rel && std::none_of(_queue.begin(), _queue.end(), [&](const Job& j) { return j.rel == rel; });
    });
  }
  report();
}

// Must not run on the writer thread during a job: _busy would stay set and the wait would never
// end.
void Files::flush() {
  {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [&] { return !_busy && _queue.empty(); });
  }
  report();
}

void Files::report() {
  std::vector<std::pair<WriteDone, Outcome>> finished;
  {
    std::lock_guard lock(_mutex);
    // Taken out under the lock but handled without it, because a callback may call writeLater() or
    // read(), which lock _mutex again. The swap also keeps a nested report() from repeating an
    // outcome.
    finished.swap(_finished);
  }
  for (auto& [done, outcome] : finished) {
    logOutcome(outcome);
    if (done) done(outcome.ok);
  }
}

// Delivers finished background writes even when no other call waits for them.
void Files::frameBegin() { report(); }

void Files::applicationPause(bool paused) {
  // Sent away, the app may be killed without another word: what was saved must be on disk.
  if (paused) flush();
}

void Files::applicationQuit() { flush(); }

}  // namespace eng
