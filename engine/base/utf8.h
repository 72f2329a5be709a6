#pragma once
// UTF-8, the one encoding of the game's text: checking text that arrives from files, downloads or
// the host, and walking it code point by code point for layout and trimming. Well-formed means no
// stray continuation bytes, overlong forms, surrogates or code points past U+10FFFF.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr uint32_t kReplacementChar = 0xFFFD;

// The code point starting at byte `at` and the bytes it takes. A malformed sequence reads as
// U+FFFD one byte long (valid false), so a walk always moves on. `at` must be inside `text`.
struct Utf8Char {
  uint32_t codePoint = 0;
  size_t size = 1;
  bool valid = false;
};
Utf8Char utf8At(std::string_view text, size_t at);

// True when `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The code points of `text`; each byte of a malformed sequence becomes U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);

}  // namespace eng
