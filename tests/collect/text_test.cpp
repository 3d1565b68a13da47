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

TEST(Join, PutsTheSeparatorOnlyBetweenParts) {
  EXPECT_EQ(join({}, "; "), "");
  EXPECT_EQ(join({"a"}, "; "), "a");
  EXPECT_EQ(join({"a", "", "b"}, "<br>"), "a<br><br>b");
}

}  // namespace
}  // namespace kestrane
