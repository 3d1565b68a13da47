#pragma once

#include <string>
#include <string_view>

namespace kestrane {

// Removes Unicode white space (the White_Space property: blank, tab, LF, VT, FF, CR, U+0085,
// U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) from both ends of a
// UTF-8 text. Bytes that are not valid UTF-8 are never white space, so trimming stops at them.
std::string_view trimSpace(std::string_view text);

// The same test for one code point.
bool isUnicodeSpace(char32_t c);

}  // namespace kestrane
