/*
 * Turns numbers and text into little-endian bytes and back, whatever the byte order of the host.
 * The writer appends to one growing vector. The reader's fields go through take, which checks the
 * bound, hands out a pointer into the input and moves the position; the first failure is latched
 * as text and blocks later reads. Signed and float values travel as unsigned integers with the
 * same bits.
 */
#include "engine/platform/binary.h"

#include "engine/base/utf8.h"

#include <bit>
#include <fmt/format.h>
#include <limits>

namespace eng {

namespace {
template <class U> void putLE(std::vector<uint8_t>& out, U v) {
  // The lowest byte goes first: the uint32 0x01020304 is stored as 04 03 02 01.
  for (size_t i = 0; i < sizeof(U); ++i) out.push_back(uint8_t(v >> (8 * i)));
}
template <class U> U getLE(const uint8_t* p) {
  U v = 0;
  // Widening to U before the shift matters: a plain uint8_t would be promoted to int, too narrow
  // for the shifts of 32 and more that a 64-bit value needs.
  for (size_t i = 0; i < sizeof(U); ++i) v |= U(p[i]) << (8 * i);
  return v;
}
}  // namespace

void BinaryWriter::writeInt32(int32_t v) { putLE(_bytes, uint32_t(v)); }
void BinaryWriter::writeUInt32(uint32_t v) { putLE(_bytes, v); }
void BinaryWriter::writeInt64(int64_t v) { putLE(_bytes, uint64_t(v)); }
void BinaryWriter::writeFloat(float v) { putLE(_bytes, std::bit_cast<uint32_t>(v)); }
void BinaryWriter::writeBytes(std::span<const uint8_t> bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }
void BinaryWriter::writeBytes(std::string_view bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }
void BinaryWriter::writeString(std::string_view text) {
  writeInt32(int32_t(text.size()));
  writeBytes(text);
}
void BinaryWriter::padTo(size_t size) {
  if (_bytes.size() < size) _bytes.resize(size, 0);
}

void BinaryReader::fail(std::string_view why) {
  // Later failures keep the first message. The offset is the position at this moment, so callers
  // that have already consumed a bad field move _pos back first.
  if (_error.empty()) _error = fmt::format("{} at offset {}", why, _pos);
}

bool BinaryReader::take(size_t n, const char* what, const uint8_t*& out) {
  if (failed()) return false;
  // Comparing with what is left avoids the sum _pos + n, which could wrap around for a huge n.
  if (n > remaining()) {
    fail(fmt::format("short input: {} needs {} bytes, {} left", what, n, remaining()));
    return false;
  }
  out = _bytes.data() + _pos;
  _pos += n;
  return true;
}

std::optional<uint8_t> BinaryReader::readU8() {
  const uint8_t* p;
  if (!take(1, "a byte", p)) return std::nullopt;
  return *p;
}

std::optional<bool> BinaryReader::readBool() {
  const uint8_t* p;
  if (!take(1, "a bool", p)) return std::nullopt;
  if (*p > 1) {
    // take has already stepped over the byte; going back makes the error name its offset. The
    // pointer p still refers to it.
    --_pos;
    fail(fmt::format("malformed bool {}", *p));
    return std::nullopt;
  }
  return *p == 1;
}

template <class U> std::optional<U> BinaryReader::readLE(const char* what) {
  const uint8_t* p;
  if (!take(sizeof(U), what, p)) return std::nullopt;
  return getLE<U>(p);
}

std::optional<int32_t> BinaryReader::readInt32() {
  auto v = readLE<uint32_t>("an int32");
  return v ? std::optional<int32_t>(int32_t(*v)) : std::nullopt;
}

std::optional<uint32_t> BinaryReader::readUInt32() { return readLE<uint32_t>("a uint32"); }

std::optional<int64_t> BinaryReader::readInt64() {
  auto v = readLE<uint64_t>("an int64");
  return v ? std::optional<int64_t>(int64_t(*v)) : std::nullopt;
}

std::optional<float> BinaryReader::readFloat() {
  auto v = readLE<uint32_t>("a float");
  return v ? std::optional<float>(std::bit_cast<float>(*v)) : std::nullopt;
}

std::optional<std::span<const uint8_t>> BinaryReader::readBytes(size_t count) {
  const uint8_t* p;
  if (!take(count, "a byte block", p)) return std::nullopt;
  return std::span<const uint8_t>(p, count);
}

std::optional<std::string> BinaryReader::readText(size_t byteCount) {
  size_t start = _pos;
  const uint8_t* p;
  if (!take(byteCount, "a text", p)) return std::nullopt;
  std::string s(reinterpret_cast<const char*>(p), byteCount);
  if (!isValidUtf8(s)) {
    _pos = start;
    fail("malformed UTF-8 text");
    return std::nullopt;
  }
  return s;
}

std::optional<std::string> BinaryReader::readString() {
  size_t start = _pos;
  auto n = readInt32();
  if (!n) return std::nullopt;
  // Tested before the conversion to size_t, where -1 would turn into an enormous length. The
  // rewind makes the error point at the count, not at the text after it.
  if (*n < 0) {
    _pos = start;
    fail(fmt::format("malformed string length {}", *n));
    return std::nullopt;
  }
  return readText(size_t(*n));
}

}  // namespace eng
