#include "engine/platform/files.h"

#include "engine/base/log.h"

#include <algorithm>

namespace eng {

namespace fs = std::filesystem;

Files::Files(Engine& engine) : Files(engine, engine.dataDir(), std::make_shared<PosixFileSystem>()) {}

Files::Files(Engine& engine, fs::path root, std::shared_ptr<FileSystem> fs)
    : Service(engine), _root(std::move(root)), _fs(std::move(fs)) {
  // Folders are made from the top down, which needs a path that does not depend on where we run.
  std::error_code ec;
  if (!_root.empty() && _root.is_relative()) _root = fs::absolute(_root, ec);
}

std::optional<std::string> Files::normalize(std::string_view path, bool allowRoot) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return allowRoot ? std::optional<std::string>("") : std::nullopt;
  for (char c : path)
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    if (part.size() >= kTempSuffix.size() && part.ends_with(kTempSuffix)) return std::nullopt;
    start = end + 1;
  }
  return std::string(path);
}

std::optional<fs::path> Files::fullPath(std::string_view path) const {
  auto rel = normalize(path);
  if (!rel || _root.empty()) return std::nullopt;
  return _root / *rel;
}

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
  return rel.empty() ? _root : _root / rel;
}

bool Files::exists(std::string_view path) {
  std::string rel;
  auto full = resolve(path, rel, "look for");
  if (!full) return false;
  std::error_code ec;
  FileKind k = _fs->kind(*full, ec);
  if (ec) logWarning("files: cannot look for '{}': {}", rel, ec.message());
  return k == FileKind::File;
}

std::optional<std::vector<uint8_t>> Files::read(std::string_view path) {
  std::string rel;
  auto full = resolve(path, rel, "read");
  if (!full) return std::nullopt;
  std::vector<uint8_t> out;
  if (auto ec = _fs->readFile(*full, out)) {
    if (ec != std::errc::no_such_file_or_directory) logWarning("files: cannot read '{}': {}", rel, ec.message());
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> Files::readText(std::string_view path) {
  auto bytes = read(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool Files::ensureDirectory(const fs::path& dir, const std::string& rel) {
  std::error_code ec;
  FileKind k = _fs->kind(dir, ec);
  if (k == FileKind::Directory) return true;
  if (!ec && k == FileKind::None && dir.has_parent_path() && dir.parent_path() != dir) {
    if (!ensureDirectory(dir.parent_path(), rel)) return false;
    ec = _fs->makeDirectory(dir);
    // The new folder must survive a power cut as well as the file put in it.
    if (!ec) ec = _fs->syncDirectory(dir.parent_path());
    if (!ec) return true;
  } else if (!ec) {
    ec = std::make_error_code(std::errc::not_a_directory);
  }
  logError("files: could not write '{}': cannot make its folder: {}", rel, ec.message());
  return false;
}

bool Files::write(std::string_view path, std::span<const uint8_t> bytes) {
  std::string rel;
  auto full = resolve(path, rel, "write");
  if (!full) return false;
  fs::path dir = full->parent_path();
  if (!ensureDirectory(dir, rel)) return false;
  fs::path temp = *full;
  temp += std::string(kTempSuffix);

  // A temporary file left by an interrupted write has the same name and is simply replaced.
  FileSystem::Handle h = -1;
  FsOp failedAt = FsOp::OpenForWrite;
  std::error_code ec = _fs->openForWrite(temp, h);
  if (!ec) {
    bool open = true;
    failedAt = FsOp::Write, ec = _fs->write(h, bytes);
    if (!ec) failedAt = FsOp::Sync, ec = _fs->sync(h);
    if (!ec) {
      failedAt = FsOp::Close, open = false;
      ec = _fs->close(h);
    }
    if (open) (void)_fs->close(h);
    if (!ec) failedAt = FsOp::Rename, ec = _fs->rename(temp, *full);
    if (ec) (void)_fs->remove(temp);
  }
  if (ec) {
    logError("files: could not write '{}': {} failed: {}; the old file is kept", rel, fsOpName(failedAt), ec.message());
    return false;
  }
  // The new file is in place; only its durability across a power cut is in doubt.
  if (auto sec = _fs->syncDirectory(dir))
    logWarning("files: wrote '{}' but could not sync its folder: {}", rel, sec.message());
  return true;
}

bool Files::writeText(std::string_view path, std::string_view text) {
  return write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool Files::remove(std::string_view path) {
  std::string rel;
  auto full = resolve(path, rel, "remove");
  if (!full) return false;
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

bool Files::rename(std::string_view from, std::string_view to) {
  std::string relFrom, relTo;
  auto a = resolve(from, relFrom, "move");
  auto b = resolve(to, relTo, "move a file to");
  if (!a || !b) return false;
  if (!ensureDirectory(b->parent_path(), relTo)) return false;
  if (auto ec = _fs->rename(*a, *b)) {
    logError("files: could not move '{}' to '{}': {}", relFrom, relTo, ec.message());
    return false;
  }
  (void)_fs->syncDirectory(b->parent_path());
  if (a->parent_path() != b->parent_path()) (void)_fs->syncDirectory(a->parent_path());
  return true;
}

std::vector<std::string> Files::list(std::string_view folder) {
  std::string rel;
  auto full = resolve(folder, rel, "list", true);
  if (!full) return {};
  std::vector<std::string> names;
  auto ec = _fs->listFiles(*full, names);
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory) logWarning("files: cannot list '{}': {}", rel, ec.message());
    return {};
  }
  std::erase_if(names, [](const std::string& n) { return n.ends_with(kTempSuffix); });
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace eng
