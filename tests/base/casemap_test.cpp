#include "base/casemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane {
namespace {

using namespace std::literals;

// The test's own UTF-8 coder, written apart from the one under test so that the two check each
// other.
std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 + (c >> 6)), static_cast<char>(0x80 + (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 + (c >> 12)), static_cast<char>(0x80 + ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 + (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 + (c >> 18)), static_cast<char>(0x80 + ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 + ((c >> 6) & 0x3F)), static_cast<char>(0x80 + (c & 0x3F))};
    }
  }
  return out;
}

// The code points of well-formed UTF-8 (shortest form, no surrogates, at most U+10FFFF).
std::optional<std::u32string> codePoints(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || b > 0xF4 || text.size() - i < n) return std::nullopt;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (t & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if ((n > 1 && c < shortest[n]) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      return std::nullopt;
    }
    out += c;
    i += n;
  }
  return out;
}

std::string hex(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += {kDigits[b >> 4], kDigits[b & 0xF]};
  }
  return out;
}

TEST(CaseMap, Text) {
  struct Case {
    const char* name;
    std::string_view in, lower, upper;
  } cases[] = {
      {"empty", "", "", ""},
      {"ASCII letter boundaries", "@AZ[`az{ 09~", "@az[`az{ 09~", "@AZ[`AZ{ 09~"},
      {"ASCII name", "Microsoft Windows 10 Pro", "microsoft windows 10 pro",
       "MICROSOFT WINDOWS 10 PRO"},
      {"German", "Ärger", "ärger", "ÄRGER"},
      {"German lower", "ärger", "ärger", "ÄRGER"},
      {"Cyrillic", "ПРИВЕТ Мир", "привет мир", "ПРИВЕТ МИР"},
      // Capital sigma lowers to U+03C3 even at the end of a word: no context.
      {"Greek", "ΑΒΓ ΣΟΦΙΑ", "αβγ σοφια", "ΑΒΓ ΣΟΦΙΑ"},
      {"Greek final sigma", "σοφίας", "σοφίας", "ΣΟΦΊΑΣ"},
      {"Greek capital at word end", "ΣΟΦΊΑΣ", "σοφίασ", "ΣΟΦΊΑΣ"},
      {"dotted capital I expands", "İstanbul", "i\u0307stanbul", "İSTANBUL"},
      {"dotless i", "ı", "ı", "I"},
      {"no Turkish rule for I", "I", "i", "I"},
      {"Kelvin sign", "\u212A", "k", "\u212A"},
      {"Ohm sign", "\u2126", "ω", "\u2126"},
      {"Angstrom sign", "\u212B", "å", "\u212B"},
      {"capital sharp s", "ẞ", "ß", "ẞ"},
      {"sharp s", "straße", "straße", "STRASSE"},
      {"long s", "ſ", "ſ", "S"},
      {"fi ligature", "ﬁ", "ﬁ", "FI"},
      {"n preceded by apostrophe", "ŉ", "ŉ", "\u02BCN"},
      {"Armenian ligature", "\u0587", "\u0587", "\u0535\u0552"},
      {"three code points", "\u0390", "\u0390", "\u0399\u0308\u0301"},
      {"titlecase digraph", "\u01C5", "\u01C6", "\u01C4"},
      {"Greek with prosgegrammeni", "\u1F88", "\u1F80", "\u1F08\u0399"},
      {"ypogegrammeni", "\u0345", "\u0345", "\u0399"},
      {"run start", "\u0100\u0101", "\u0101\u0101", "\u0100\u0100"},
      {"run end", "\u012E\u012F", "\u012F\u012F", "\u012E\u012E"},
      {"Y with diaeresis", "\u0178", "\u00FF", "\u0178"},
      {"2 bytes lower to 3", "\u023A", "\u2C65", "\u023A"},
      {"3 bytes upper to 2", "\u2C65", "\u2C65", "\u023A"},
      {"fullwidth", "ＡＢＣｘｙｚ", "ａｂｃｘｙｚ", "ＡＢＣＸＹＺ"},
      {"Deseret capital", "\U00010400", "\U00010428", "\U00010400"},
      {"Deseret small", "\U00010428", "\U00010428", "\U00010400"},
      {"Adlam", "\U0001E900\U0001E922", "\U0001E922\U0001E922", "\U0001E900\U0001E900"},
      {"no case", "漢字 😀 \uFFFD", "漢字 😀 \uFFFD", "漢字 😀 \uFFFD"},
      {"highest code point", "\U0010FFFF", "\U0010FFFF", "\U0010FFFF"},
      {"mixed", "Ärger mit ΣΟΦΙΑ 𐐀", "ärger mit σοφια 𐐨", "ÄRGER MIT ΣΟΦΙΑ 𐐀"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(toLower(c.in)), hex(c.lower)) << c.name << ": toLower(\"" << c.in << "\")";
    EXPECT_EQ(hex(toUpper(c.in)), hex(c.upper)) << c.name << ": toUpper(\"" << c.in << "\")";
  }
}

TEST(CaseMap, BadBytesPassThrough) {
  struct Case {
    const char* name;
    std::string_view in, lower, upper;
  } cases[] = {
      {"overlong slash", "\xC0\xAF", "\xC0\xAF", "\xC0\xAF"},
      {"overlong C1", "\xC1\x81", "\xC1\x81", "\xC1\x81"},
      {"overlong 3 bytes", "\xE0\x80\xAF", "\xE0\x80\xAF", "\xE0\x80\xAF"},
      {"overlong 4 bytes", "\xF0\x80\x80\xAF", "\xF0\x80\x80\xAF", "\xF0\x80\x80\xAF"},
      {"surrogate D800", "\xED\xA0\x80", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"surrogate DFFF", "\xED\xBF\xBF", "\xED\xBF\xBF", "\xED\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
      {"F5 lead", "\xF5\x80\x80\x80", "\xF5\x80\x80\x80", "\xF5\x80\x80\x80"},
      {"5-byte form", "\xF8\x88\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xF8\x88\x80\x80\x80"},
      {"FE FF", "\xFE\xFF", "\xFE\xFF", "\xFE\xFF"},
      {"stray continuations", "\x80\xBF", "\x80\xBF", "\x80\xBF"},
      {"lone cut-off", "\xE2\x82", "\xE2\x82", "\xE2\x82"},
      {"cut-off 4 bytes", "\xF0\x9F\x98", "\xF0\x9F\x98", "\xF0\x9F\x98"},
      {"lead byte alone", "\xC3", "\xC3", "\xC3"},
      {"NUL bytes inside", "A\0\xC3\x84\0Z"sv, "a\0\xC3\xA4\0z"sv, "A\0\xC3\x84\0Z"sv},
      {"lead byte before ASCII", "\xC3X", "\xC3x", "\xC3X"},
      {"stray byte between letters",
       "A\x80"
       "b",
       "a\x80"
       "b",
       "A\x80"
       "B"},
      {"surrogate before letter", "\xED\xA0\x80Q", "\xED\xA0\x80q", "\xED\xA0\x80Q"},
      // After a bad lead byte the next byte may start a good sequence (here U+00C4, U+212A).
      {"cut-off before letter", "\xE2\x82\xC3\x84", "\xE2\x82\xC3\xA4", "\xE2\x82\xC3\x84"},
      {"bad lead before Kelvin", "\xF4\xE2\x84\xAA", "\xF4k", "\xF4\xE2\x84\xAA"},
      {"cut-off at end", "\xC3\x84\xC3", "\xC3\xA4\xC3", "\xC3\x84\xC3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(toLower(c.in)), hex(c.lower)) << c.name;
    EXPECT_EQ(hex(toUpper(c.in)), hex(c.upper)) << c.name;
  }
}

// A view that ends inside a sequence must not be completed from the bytes beyond its end.
TEST(CaseMap, StopsAtEndOfView) {
  const std::string buffer = "\xC3\x84\xE2\x84\xAA\xF0\x90\x90\x80";  // U+00C4 U+212A U+10400
  struct Case {
    size_t length;
    std::string_view lower;
  } cases[] = {
      {1, "\xC3"},
      {2, "\xC3\xA4"},
      {3, "\xC3\xA4\xE2"},
      {4, "\xC3\xA4\xE2\x84"},
      {5, "\xC3\xA4k"},
      {8, "\xC3\xA4k\xF0\x90\x90"},
      {9, "\xC3\xA4k\xF0\x90\x90\xA8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(toLower(std::string_view(buffer).substr(0, c.length))), hex(c.lower))
        << "first " << c.length << " bytes";
  }
}

TEST(CaseMap, SortByLowerKeepsVariantsTogether) {
  struct Case {
    const char* name;
    std::vector<std::string> names, sorted;
  } cases[] = {
      {"mixed",
       {"beta", "Ärger", "alpha", "ärger", "Zeta"},
       {"alpha", "beta", "Zeta", "Ärger", "ärger"}},
      // Byte order alone would put Ästhetik between the two Ärger.
      {"word between in byte order",
       {"ärger", "Ästhetik", "Ärger"},
       {"ärger", "Ärger", "Ästhetik"}},
  };
  for (auto& c : cases) {
    std::stable_sort(c.names.begin(), c.names.end(),
                     [](const auto& a, const auto& b) { return toLower(a) < toLower(b); });
    EXPECT_EQ(c.names, c.sorted) << c.name;
  }
}

// Every scalar value maps to well-formed UTF-8 that the same mapping leaves alone; the counts of
// changed code points come from the UCD files, so a run lost or invented by the generator shows.
TEST(CaseMap, EveryCodePoint) {
  struct Case {
    const char* name;
    std::string (*map)(std::string_view);
    int changed;
  } cases[] = {
      {"toLower", toLower, 1433},
      {"toUpper", toUpper, 1525},
  };
  for (const auto& c : cases) {
    int changed = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
      if (cp == 0xD800) cp = 0xE000;
      const std::string in = utf8(std::u32string(1, cp));
      const std::string out = c.map(in);
      ASSERT_TRUE(codePoints(out).has_value()) << c.name << " U+" << std::hex << uint32_t{cp};
      ASSERT_FALSE(out.empty()) << c.name << " U+" << std::hex << uint32_t{cp};
      EXPECT_EQ(c.map(out), out) << c.name << " twice, U+" << std::hex << uint32_t{cp};
      if (out != in) ++changed;
    }
    EXPECT_EQ(changed, c.changed) << c.name;
  }
}

// The look-up relies on the generated runs being sorted and disjoint.
TEST(CaseMap, TablesAreOrdered) {
  using namespace casemap_detail;
  struct Case {
    const char* name;
    std::span<const CaseRange> ranges;
    std::span<const CaseExpansion> expansions;
  } cases[] = {
      {"lower", lowerRanges(), lowerExpansions()},
      {"upper", upperRanges(), upperExpansions()},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.ranges.empty()) << c.name;
    for (size_t i = 0; i < c.ranges.size(); ++i) {
      const CaseRange& r = c.ranges[i];
      const std::string row = std::string(c.name) + " run " + std::to_string(i);
      EXPECT_TRUE(r.stride == 1 || r.stride == 2) << row;
      EXPECT_LE(r.first, r.last) << row;
      EXPECT_EQ((r.last - r.first) % r.stride, 0u) << row;
      EXPECT_NE(r.delta, 0) << row;
      if (i > 0) {
        EXPECT_LT(c.ranges[i - 1].last, r.first) << row;
      }
    }
    for (size_t i = 0; i < c.expansions.size(); ++i) {
      const std::string row = std::string(c.name) + " expansion " + std::to_string(i);
      EXPECT_NE(c.expansions[i].to[1], 0u) << row;
      if (i > 0) {
        EXPECT_LT(c.expansions[i - 1].from, c.expansions[i].from) << row;
      }
    }
  }
}

}  // namespace
}  // namespace kestrane
