#include "base/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrane {
namespace {

TEST(Base64, Encodes) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      // The test vectors of RFC 4648: every length of the last group, padded or not.
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      // Bytes above 0x7F must not be sign-extended into the next digit.
      {"\xff\xfe\xfd", "//79"},
      {std::string("\0\0\0\0", 4), "AAAAAA=="},
      {"\x89PNG\r\n\x1a\n", "iVBORw0KGgo="},
  };
  for (const Case& c : cases) EXPECT_EQ(base64(c.bytes), c.expected) << c.expected;
}

}  // namespace
}  // namespace kestrane
