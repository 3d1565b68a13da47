#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrane {

// Full Unicode case mapping of UTF-8 text: the simple mappings of the Unicode Character Database
// overridden by its unconditional special casings, so one code point may become several
// (U+00DF "ß" uppers to "SS", U+0130 lowers to "i" U+0307).
//
// The mapping is language-neutral and context-free: no Turkish/Azeri dotless i, no Lithuanian
// dot rules, and capital sigma always lowers to U+03C3, never to final sigma U+03C2. The result
// is therefore the same for a name wherever it stands and whatever the user's locale.
//
// Bytes that are not part of well-formed UTF-8 (stray continuation bytes, cut-off sequences,
// overlong forms, encoded surrogates, values above U+10FFFF) are copied unchanged, byte for byte.
// Never throws except std::bad_alloc; the result may be longer or shorter than the input.
std::string toLower(std::string_view utf8);
std::string toUpper(std::string_view utf8);

// The generated tables behind toLower and toUpper (casemap_tables.cpp, from scripts/gen-casemap);
// not for other callers. Static, sorted by code point, never overlapping.
namespace casemap_detail {

// Code points first, first + stride, ... up to last map to themselves plus delta.
struct CaseRange {
  char32_t first;
  char32_t last;
  uint8_t stride;
  int32_t delta;
};

// A code point whose mapping has two or three code points; unused places hold 0.
struct CaseExpansion {
  char32_t from;
  char32_t to[3];
};

std::span<const CaseRange> lowerRanges();
std::span<const CaseExpansion> lowerExpansions();
std::span<const CaseRange> upperRanges();
std::span<const CaseExpansion> upperExpansions();

}  // namespace casemap_detail

}  // namespace kestrane
