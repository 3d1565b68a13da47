#include "base/casemap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/text.h"

namespace kestrane {
namespace {

using casemap_detail::CaseExpansion;
using casemap_detail::CaseRange;

struct Tables {
  std::span<const CaseRange> ranges;
  std::span<const CaseExpansion> expansions;
  char asciiFirst;  // the ASCII letters that change: asciiFirst..asciiFirst + 25
  int asciiDelta;
};

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void appendMapped(char32_t cp, const Tables& tables, std::string& out) {
  const auto expansion =
      std::lower_bound(tables.expansions.begin(), tables.expansions.end(), cp,
                       [](const CaseExpansion& e, char32_t c) { return e.from < c; });
  if (expansion != tables.expansions.end() && expansion->from == cp) {
    for (char32_t to : expansion->to) {
      if (to != 0) encode(to, out);
    }
    return;
  }
  // The last run starting at or before cp is the only one that can hold it.
  auto range = std::upper_bound(tables.ranges.begin(), tables.ranges.end(), cp,
                                [](char32_t c, const CaseRange& r) { return c < r.first; });
  if (range != tables.ranges.begin()) {
    --range;
    if (cp <= range->last && (cp - range->first) % range->stride == 0) {
      encode(static_cast<char32_t>(static_cast<int32_t>(cp) + range->delta), out);
      return;
    }
  }
  encode(cp, out);
}

// Where the run of ASCII bytes that goes on at s[from] ends: eight bytes at a time while none of
// them has its high bit set, then byte by byte.
size_t asciiRunEnd(std::string_view s, size_t from) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  size_t end = from;
  while (s.size() - end >= 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + end, sizeof word);
    if ((word & kHigh) != 0) break;
    end += 8;
  }
  while (end < s.size() && static_cast<unsigned char>(s[end]) < 0x80) ++end;
  return end;
}

std::string mapCase(std::string_view in, const Tables& tables) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const char c = in[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      // Most names are ASCII, and ASCII letters have no special casings, so no table look-up;
      // a whole run is mapped at once, in a loop the compiler can widen.
      const size_t end = asciiRunEnd(in, i + 1);
      const size_t at = out.size();
      out.resize(at + (end - i));
      char* to = out.data() + at;
      // Locals, not the tables' fields: stores through a char pointer could change those.
      const char first = tables.asciiFirst;
      const char delta = static_cast<char>(tables.asciiDelta);
      for (size_t k = i; k < end; ++k) {
        const char a = in[k];
        const bool letter = a >= first && a <= first + 25;
        *to++ = letter ? static_cast<char>(a + delta) : a;
      }
      i = end;
      continue;
    }
    char32_t cp = 0;
    const size_t length = utf8Sequence(in, i, cp);
    if (length == 0) {
      // One byte only: whatever follows may still start a well-formed sequence.
      out.push_back(c);
      ++i;
      continue;
    }
    appendMapped(cp, tables, out);
    i += length;
  }
  return out;
}

}  // namespace

std::string toLower(std::string_view utf8) {
  static const Tables kTables = {casemap_detail::lowerRanges(), casemap_detail::lowerExpansions(),
                                 'A', 'a' - 'A'};
  return mapCase(utf8, kTables);
}

std::string toUpper(std::string_view utf8) {
  static const Tables kTables = {casemap_detail::upperRanges(), casemap_detail::upperExpansions(),
                                 'a', 'A' - 'a'};
  return mapCase(utf8, kTables);
}

}  // namespace kestrane
