#include "collect/text.h"

#include <gtest/gtest.h>

namespace kestrane {
namespace {

TEST(TrimSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {"  a b  ", "a b"},
      {"\t\v\f\r\n x \n", "x"},
      {"\xC2\x85x\xC2\xA0", "x"},                      // NEL, no-break space
      {"\xE1\x9A\x80x\xE2\x80\x8A", "x"},              // U+1680, U+200A
      {"\xE2\x80\xA8\xE2\x80\xA9x\xE2\x80\xAF", "x"},  // U+2028, U+2029, U+202F
      {"\xE2\x81\x9F\xE3\x80\x80x\xE3\x80\x80", "x"},  // U+205F, U+3000
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},              // zero-width space is not white space
      {"\xC0\xA0x", "\xC0\xA0x"},                      // overlong blank is not a character
      {"x\xE2\x80", "x\xE2\x80"},                      // cut-off sequence stays
      {"\xFF \xFF", "\xFF \xFF"},
      {"\xE2\x80\x80", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimSpace(c.in), c.want) << "input: " << testing::PrintToString(std::string(c.in));
  }
}

TEST(SplitAt, KeepsEveryPieceUntrimmed) {
  struct Case {
    std::string_view in;
    std::vector<std::string_view> want;
  } cases[] = {
      {"", {""}}, {"a", {"a"}}, {"a, b", {"a", " b"}}, {",,,", {"", "", "", ""}}, {"a,", {"a", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitAt(c.in, ","), c.want) << "input: " << c.in;
  }
}

TEST(SplitAt, LongerSeparatorsAreFoundWhole) {
  EXPECT_EQ(splitAt("a<br>b<br", "<br>"), (std::vector<std::string_view>{"a", "b<br"}));
  EXPECT_EQ(splitAt("x |  | y", " | "), (std::vector<std::string_view>{"x", "", "y"}));
}

TEST(EqualsIgnoringAsciiCase, OnlyAsciiLettersFold) {
  struct Case {
    std::string_view a, b;
    bool want;
  } cases[] = {
      {"True", "true", true},
      {"55C92734-D682", "55c92734-d682", true},
      {"", "", true},
      {"tru", "true", false},
      {"true ", "true", false},
      {"@", "`", false},                        // neighbours of the letters do not fold
      {"\xE2\x84\xAA", "k", false},             // the Kelvin sign is not a "k" here
      {"\xC3\x84rger", "\xC3\xA4rger", false},  // nor does any non-ASCII letter fold
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equalsIgnoringAsciiCase(c.a, c.b), c.want) << c.a << " / " << c.b;
  }
}

TEST(Join, PutsTheSeparatorOnlyBetweenParts) {
  EXPECT_EQ(join({}, "; "), "");
  EXPECT_EQ(join({"a"}, "; "), "a");
  EXPECT_EQ(join({"a", "", "b"}, "<br>"), "a<br><br>b");
}

}  // namespace
}  // namespace kestrane
