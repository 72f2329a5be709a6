#pragma once
// UTF-8 checks for text that arrives from files, downloads or the host.
#include <string_view>

namespace eng {

// True when `text` is well-formed UTF-8: no stray continuation bytes, overlong forms,
// surrogates or code points past U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace eng
