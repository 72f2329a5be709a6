/*
 * Decodes UTF-8 with all checks in utf8At; the other two functions step by the size it returns,
 * which is at least 1, so their loops end.
 */
#include "engine/base/utf8.h"

namespace eng {

Utf8Char utf8At(std::string_view text, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data()) + at;
  size_t left = text.size() - at;
  uint8_t c = p[0];
  if (c < 0x80) return {c, 1, true};
  size_t extra;
  uint32_t cp;
  if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
  else return {kReplacementChar, 1, false};
  // Cut off at the end: E2 82 alone has left = 2 and extra = 2, one byte short.
  if (left <= extra) return {kReplacementChar, 1, false};
  for (size_t i = 1; i <= extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return {kReplacementChar, 1, false};
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // Smallest code point allowed per number of continuation bytes: C0 80 decodes to 0, below 0x80,
  // so it is rejected as overlong.
  static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kReplacementChar, 1, false};
  return {cp, extra + 1, true};
}

bool isValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    Utf8Char c = utf8At(text, i);
    if (!c.valid) return false;
    i += c.size;
  }
  return true;
}

std::vector<uint32_t> decodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    Utf8Char c = utf8At(text, i);
    out.push_back(c.codePoint);
    i += c.size;
  }
  return out;
}

}  // namespace eng
