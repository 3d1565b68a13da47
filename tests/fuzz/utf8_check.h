#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrane::fuzz {

// Length of the well-formed UTF-8 sequence at text[pos] (the Unicode standard's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing above U+10FFFF), or 0
// when none starts there. Written apart from the program's own decoders on purpose, so that
// the targets do not check the code with itself.
inline size_t sequenceAt(std::string_view text, size_t pos) {
  auto byte = [&](size_t i) -> unsigned {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0x100;
  };
  auto in = [&](size_t i, unsigned lo, unsigned hi) { return byte(i) >= lo && byte(i) <= hi; };
  const unsigned b = byte(pos);
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return in(pos + 1, 0x80, 0xBF) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    const unsigned lo = b == 0xE0 ? 0xA0 : 0x80;
    const unsigned hi = b == 0xED ? 0x9F : 0xBF;
    return in(pos + 1, lo, hi) && in(pos + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    const unsigned lo = b == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = b == 0xF4 ? 0x8F : 0xBF;
    return in(pos + 1, lo, hi) && in(pos + 2, 0x80, 0xBF) && in(pos + 3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

inline bool validUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = sequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The text with every byte that is not part of a well-formed sequence replaced by U+FFFD.
inline std::string repairUtf8(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = sequenceAt(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace kestrane::fuzz
