// UTF-8 from outside: what is well-formed, and what a walk makes of what is not.
#include "engine/base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::kReplacementChar;

// Decoding does not stop at bad input: each byte that belongs to no well-formed sequence becomes
// one replacement character, and the walk goes on at the next byte. So a three-byte surrogate
// gives three of them, and in "\xC3z" the z survives.
TEST(Utf8, ChecksAndDecodesWellAndMalformedText) {
  const uint32_t R = kReplacementChar;
  struct Case {
    const char* what;
    std::string text;
    bool valid;
    std::vector<uint32_t> codePoints;
  };
  const Case cases[] = {
      {"empty", "", true, {}},
      {"ascii", "Ab1", true, {'A', 'b', '1'}},
      {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB3", true, {0xE9, 0x20AC, 0x1F3B3}},
      {"highest code point", "\xF4\x8F\xBF\xBF", true, {0x10FFFF}},
      {"stray continuation", "a\x80z", false, {'a', R, 'z'}},
      {"overlong slash", "\xC0\xAF", false, {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", false, {R, R, R}},
      {"surrogate", "\xED\xA0\x80", false, {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, {R, R, R, R}},
      {"cut at the end", "ok\xE2\x82", false, {'o', 'k', R, R}},
      {"lead without continuation", "\xC3z", false, {R, 'z'}},
      {"invalid lead byte", "\xFF", false, {R}},
  };
  // Both functions get the same text, so the check and the walk cannot drift apart on what counts
  // as well-formed.
  for (const Case& c : cases) {
    EXPECT_EQ(eng::isValidUtf8(c.text), c.valid) << c.what;
    EXPECT_EQ(eng::decodeUtf8(c.text), c.codePoints) << c.what;
  }
}

}  // namespace
