#include "report/letterhead.h"

#include <gtest/gtest.h>

#include <string>

#include "base/sys.h"
#include "collect/standin.h"
#include "report/test_logo.h"

namespace kestrane {
namespace {

TEST(Letterhead, ImageTypeByTheFirstBytes) {
  struct Case {
    std::string bytes;
    std::string type;
  } cases[] = {
      {test::ringPng(2, 0), "image/png"},
      {"\x89PNG\r\n\x1a\n", "image/png"},
      {"\xff\xd8\xff\xe1 Exif", "image/jpeg"},
      {"\xff\xd8\xff", "image/jpeg"},
      {"", ""},
      // One byte short of each signature.
      {"\x89PNG\r\n\x1a", ""},
      {"\xff\xd8", ""},
      {"GIF89a", ""},
      {"BM6", ""},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", ""},
      {"PNG", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(imageType(c.bytes), c.type) << c.type;
}

// Each file the logo may be, and why it is left out. The fixtures are bytes made here.
TEST(Letterhead, LogoRefusals) {
  const test::ScratchFolder scratch("kestrane-logo-test");
  const std::string png = test::ringPng(8, 0x0B4F8A);
  const std::string kPngStart = "\x89PNG\r\n\x1a\n";
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::string error;  // what follows the path, or "" when the logo is taken
  } cases[] = {
      {"a PNG", "a.png", png, ""},
      {"a JPEG under any name", "logo.txt", "\xff\xd8\xff\xdb" + std::string(100, 'x'), ""},
      {"a PNG of exactly the largest size", "max.png",
       kPngStart + std::string(kMaxLogoBytes - kPngStart.size(), 'x'), ""},
      {"a PNG one byte larger", "big.png",
       kPngStart + std::string(kMaxLogoBytes - kPngStart.size() + 1, 'x'),
       " is larger than 512 KB"},
      {"an empty file", "empty.png", "", " is not a PNG or JPEG image"},
      {"a GIF named .png", "gif.png", "GIF89a" + std::string(20, '\0'),
       " is not a PNG or JPEG image"},
      {"text", "notes.jpg", "not a picture", " is not a PNG or JPEG image"},
  };
  for (const Case& c : cases) {
    const std::string path = scratch / c.file;
    ASSERT_FALSE(sys::writeFile(path, c.bytes));
    Letterhead letterhead{"Fen", {}, "old", "image/png", ""};
    const Error err = readLogo(path, letterhead);
    if (c.error.empty()) {
      EXPECT_FALSE(err) << c.name << ": " << err.text();
      EXPECT_EQ(letterhead.logo, c.bytes) << c.name;
      EXPECT_EQ(letterhead.logoType, imageType(c.bytes)) << c.name;
    } else {
      EXPECT_EQ(err.text(), "Logo left out: " + path + c.error) << c.name;
      EXPECT_EQ(letterhead.logo, "") << c.name;
      EXPECT_EQ(letterhead.logoType, "") << c.name;
    }
    EXPECT_EQ(letterhead.company, "Fen") << c.name;
  }

  // A file that is not there, and a folder: the read's own error after the same start.
  for (const std::string& path : {scratch / "missing.png", scratch.path()}) {
    Letterhead letterhead;
    const Error err = readLogo(path, letterhead);
    EXPECT_TRUE(err.text().starts_with("Logo left out: read " + path + ": ")) << err.text();
    EXPECT_EQ(letterhead.logo, "");
  }
  Letterhead letterhead;
  EXPECT_FALSE(readLogo("", letterhead)) << "no logo asked for";
}

}  // namespace
}  // namespace kestrane
