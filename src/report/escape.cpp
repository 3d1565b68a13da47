#include "report/escape.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kestrane {
namespace {

static_assert(std::endian::native == std::endian::little);

// Non-zero when a byte of word is one that entityFor escapes, and then its lowest set bit is
// the high bit of the first such byte. A byte equal to c leaves a zero byte after the XOR;
// (x - 0x01..) & ~x & 0x80.. marks zero bytes exactly up to the first one (the borrow only
// spoils the bytes above it).
uint64_t specialBytes(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const auto has = [word](unsigned char c) {
    const uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHigh;
  };
  return has('&') | has('\'') | has('<') | has('>') | has('"');
}

std::string_view entityFor(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '\'':
      return "&#39;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&#34;";
    default:
      return {};
  }
}

}  // namespace

// One pass, copying the runs between the five special characters whole. Eight bytes at a time
// are looked at, and passed over up to the first special one among them.
void appendEscaped(std::string& out, std::string_view value) {
  size_t run = 0;
  for (size_t i = 0; i < value.size();) {
    if (value.size() - i >= 8) {
      uint64_t word;
      std::memcpy(&word, value.data() + i, sizeof word);
      const uint64_t found = specialBytes(word);
      if (found == 0) {
        i += 8;
        continue;
      }
      // Little-endian: the lowest set bit marks the first special byte in memory.
      i += static_cast<size_t>(std::countr_zero(found)) / 8;
    }
    const std::string_view entity = entityFor(value[i]);
    if (!entity.empty()) {
      out.append(value, run, i - run);
      out += entity;
      run = i + 1;
    }
    ++i;
  }
  out.append(value, run);
}

std::string escaped(std::string_view value) {
  std::string out;
  appendEscaped(out, value);
  return out;
}

}  // namespace kestrane
