#pragma once
// The checksummed container of the game's save files (the player file and the unfinished-match
// files), little-endian throughout:
//   int32 N        length of the payload in bytes
//   N bytes        the payload
//   int64 sum      the payload bytes added up, each taken unsigned (0..255), no seed
// Nothing follows the sum. Files are written through the platform's Files service, which
// replaces them atomically.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Files;
}

namespace bowl {

class ChecksumContainer {
 public:
  ChecksumContainer() = delete;

  static int64_t byteSum(std::span<const uint8_t> payload);
  static std::vector<uint8_t> wrap(std::span<const uint8_t> payload);
  static std::vector<uint8_t> wrap(std::string_view payload);

  // A container read back. The payload is a view into the bytes given to unwrap.
  struct Frame {
    std::span<const uint8_t> payload;
    int64_t storedSum = 0;
    int64_t sum = 0;  // of the payload as read
    bool sumMatches() const { return storedSum == sum; }
  };
  // Nothing, with `error` set, when the bytes cannot be a container: shorter than the length
  // field, a negative length, a length that does not fit the bytes with the sum after it, or
  // bytes after the sum. The length is checked against the size before anything else is read.
  // A wrong sum is not an error here: each file decides what a wrong sum means.
  static std::optional<Frame> unwrap(std::span<const uint8_t> bytes, std::string& error);

  // Moves a file that failed its checks aside, so that the next save does not destroy what the
  // player had: to "<path>.bad", or when that is taken "<path>.bad.1" up to "<path>.bad.4". A
  // file kept aside is never replaced by a later one; with every name taken the file is not moved.
  // The name it went to, or nothing when it stayed where it was.
  static std::optional<std::string> keepAside(eng::Files& files, std::string_view path);
  static constexpr int kAsideGenerations = 5;
  static std::string asideName(std::string_view path, int generation = 0);

  static constexpr size_t kHeaderBytes = 4;
  static constexpr size_t kSumBytes = 8;
};

}  // namespace bowl
