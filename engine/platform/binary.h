#pragma once
// Little-endian binary records (save files, match files, peer messages). The reader checks every
// read against what is left and stops at the first short or malformed field: from then on every
// read fails and error() says where and why, so a caller reads a whole record and checks once.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class BinaryWriter {
 public:
  BinaryWriter() = default;
  explicit BinaryWriter(size_t reserve) { _bytes.reserve(reserve); }

  void writeU8(uint8_t v) { _bytes.push_back(v); }
  void writeBool(bool v) { _bytes.push_back(v ? 1 : 0); }
  void writeInt32(int32_t v);
  void writeUInt32(uint32_t v);
  void writeInt64(int64_t v);
  void writeFloat(float v);
  void writeBytes(std::span<const uint8_t> bytes);
  void writeBytes(std::string_view bytes);
  // A string as int32 byte count, then its bytes (UTF-8 expected; not checked here).
  void writeString(std::string_view text);
  // Zero bytes until the buffer is `size` long (nothing when it is longer already).
  void padTo(size_t size);

  size_t size() const { return _bytes.size(); }
  const std::vector<uint8_t>& bytes() const { return _bytes; }
  std::vector<uint8_t> take() { return std::move(_bytes); }

 private:
  std::vector<uint8_t> _bytes;
};

class BinaryReader {
 public:
  explicit BinaryReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}
  explicit BinaryReader(std::string_view bytes)
      : _bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

  std::optional<uint8_t> readU8();
  // One byte that must be 0 or 1.
  std::optional<bool> readBool();
  std::optional<int32_t> readInt32();
  std::optional<uint32_t> readUInt32();
  std::optional<int64_t> readInt64();
  std::optional<float> readFloat();
  // Exactly `count` bytes; a view into the input.
  std::optional<std::span<const uint8_t>> readBytes(size_t count);
  // `byteCount` bytes that must be well-formed UTF-8.
  std::optional<std::string> readText(size_t byteCount);
  // What writeString wrote: int32 byte count (not negative), then UTF-8 bytes.
  std::optional<std::string> readString();

  size_t position() const { return _pos; }
  size_t remaining() const { return _bytes.size() - _pos; }
  bool atEnd() const { return _pos == _bytes.size(); }
  bool failed() const { return !_error.empty(); }
  const std::string& error() const { return _error; }
  // Marks the input malformed from the caller's own checks (a count out of range...).
  void fail(std::string_view why);

 private:
  bool take(size_t n, const char* what, const uint8_t*& out);
  template <class U> std::optional<U> readLE(const char* what);
  std::span<const uint8_t> _bytes;
  size_t _pos = 0;
  std::string _error;
};

}  // namespace eng
