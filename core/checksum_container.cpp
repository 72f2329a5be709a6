/*
 * Frames a payload with its length and byte sum, reads such frames back, and picks names for files
 * that were rejected. Writing and reading share byteSum, so both ends count alike. Reading reports
 * the stored and the computed sum side by side and leaves the verdict to the caller.
 */
#include "core/checksum_container.h"

#include "engine/platform/binary.h"
#include "engine/platform/files.h"

#include <fmt/format.h>

namespace bowl {

int64_t ChecksumContainer::byteSum(std::span<const uint8_t> payload) {
  uint64_t sum = 0;
  for (uint8_t b : payload) sum += b;
  return int64_t(sum);
}

std::vector<uint8_t> ChecksumContainer::wrap(std::span<const uint8_t> payload) {
  eng::BinaryWriter w(kHeaderBytes + payload.size() + kSumBytes);
  w.writeInt32(int32_t(payload.size()));
  w.writeBytes(payload);
  w.writeInt64(byteSum(payload));
  return w.take();
}

std::vector<uint8_t> ChecksumContainer::wrap(std::string_view payload) {
  return wrap(std::span(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
}

std::optional<ChecksumContainer::Frame> ChecksumContainer::unwrap(std::span<const uint8_t> bytes, std::string& error) {
  eng::BinaryReader r(bytes);
  auto n = r.readInt32();
  if (!n) {
    error = fmt::format("{} bytes are too short for the length field", bytes.size());
    return std::nullopt;
  }
  if (*n < 0) {
    error = fmt::format("negative length {}", *n);
    return std::nullopt;
  }
  // The length is widened to 64 bits before the addition, so one near the int32 limit cannot wrap.
  // Of 20 bytes, 16 remain after the length field, so only length 8 passes both this test and the
  // next.
  if (uint64_t(*n) + kSumBytes > r.remaining()) {
    error = fmt::format("length {} does not fit a file of {} bytes", *n, bytes.size());
    return std::nullopt;
  }
  if (uint64_t(*n) + kSumBytes < r.remaining()) {
    error = fmt::format("{} bytes follow the sum", r.remaining() - *n - kSumBytes);
    return std::nullopt;
  }
  Frame f;
  // Both reads are dereferenced unchecked, because the two tests above leave exactly N + 8 bytes.
  f.payload = *r.readBytes(size_t(*n));
  f.storedSum = *r.readInt64();
  f.sum = byteSum(f.payload);
  return f;
}

std::string ChecksumContainer::asideName(std::string_view path, int generation) {
  std::string name = std::string(path) + ".bad";
  if (generation > 0) name += "." + std::to_string(generation);
  return name;
}

std::optional<std::string> ChecksumContainer::keepAside(eng::Files& files, std::string_view path) {
  for (int g = 0; g < kAsideGenerations; ++g) {
    std::string name = asideName(path, g);
    if (files.exists(name)) continue;
    // A failed rename ends the search; later names are not tried.
    if (!files.rename(path, name, false)) return std::nullopt;
    return name;
  }
  return std::nullopt;
}

}  // namespace bowl
