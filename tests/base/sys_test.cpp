#include "base/sys.h"

#include <gtest/gtest.h>

#include "collect/standin.h"

namespace kestrane {
namespace {

using test::EnvOverride;
using test::ScratchFolder;

TEST(SysJoinPath, PutsOneSeparatorBetween) {
  const std::string s(1, sys::kPathSeparator);
  struct Case {
    std::string dir, name, want;
  } cases[] = {
      {"", "k.ps1", "k.ps1"},
      {"dir", "k.ps1", "dir" + s + "k.ps1"},
      {"dir" + s, "k.ps1", "dir" + s + "k.ps1"},
      {"a" + s + "b", "c", "a" + s + "b" + s + "c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::joinPath(c.dir, c.name), c.want) << "dir: " << c.dir << " name: " << c.name;
  }
}

TEST(SysEnv, SetReadAndRemove) {
  EnvOverride env;
  const std::string name = "KESTRANE_SYS_TEST";
  struct Case {
    const char* name;
    std::string value;
  } cases[] = {
      {"plain", "plain"},
      {"blanks and punctuation", " a = b; c "},
      {"beyond ASCII, through UTF-16 on Windows",
       "Z\xC3\xBCrich \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC"},
      {"long", std::string(1000, 'x')},
      {"empty removes it", ""},
  };
  for (const Case& c : cases) {
    env.set(name, c.value);
    EXPECT_EQ(sys::getEnv(name), c.value) << "case: " << c.name;
  }
  EXPECT_EQ(sys::getEnv("KESTRANE_SYS_TEST_NEVER_SET"), "");
}

TEST(SysTempFolder, FollowsTheEnvironment) {
  ScratchFolder scratch("kestrane-sys-test");
  EnvOverride env;
  for (const char* name : {"TMP", "TEMP", "TMPDIR"}) env.set(name, scratch.path());
  EXPECT_EQ(sys::joinPath(sys::tempFolder(), "f"), scratch / "f");
}

TEST(SysWriteFile, WritesTheBytesExactlyAndReplaces) {
  ScratchFolder scratch("kestrane-sys-test");
  const std::string path = scratch / "file.txt";
  const std::string bytes("\xEF\xBB\xBFline\r\nnul\0byte\n", 18);
  ASSERT_FALSE(sys::writeFile(path, "a much longer text that must be cut away"));
  ASSERT_FALSE(sys::writeFile(path, bytes));
  EXPECT_EQ(test::readFile(path), bytes);
  ASSERT_FALSE(sys::writeFile(path, ""));
  EXPECT_EQ(test::readFile(path), "");
}

TEST(SysWriteFile, PathBeyondAscii) {
  ScratchFolder scratch("kestrane-sys-test");
  const std::string path = scratch / "B\xC3\xBCro \xE6\x9D\xB1.txt";
  ASSERT_FALSE(sys::writeFile(path, "x"));
  EXPECT_TRUE(sys::exists(path));
  EXPECT_TRUE(std::filesystem::exists(test::fsPath(path)));
  sys::removeFile(path);
  EXPECT_FALSE(std::filesystem::exists(test::fsPath(path)));
}

TEST(SysWriteFile, FailureNamesOperationPathAndReason) {
  ScratchFolder scratch("kestrane-sys-test");
  const std::string path = sys::joinPath(scratch / "missing", "f.txt");
  Error err = sys::writeFile(path, "x");
  // ENOENT natively; ERROR_PATH_NOT_FOUND (3) on Windows.
  EXPECT_EQ(err.text(), "write " + path + ": " + sys::errorText(test::onWindows() ? 3 : 2));
}

TEST(SysExists, AnyEntry) {
  ScratchFolder scratch("kestrane-sys-test");
  ASSERT_FALSE(sys::writeFile(scratch / "file", ""));
  struct Case {
    std::string path;
    bool want;
  } cases[] = {
      {scratch / "file", true},
      {scratch.path(), true},
      {scratch / "missing", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::exists(c.path), c.want) << "path: " << c.path;
}

TEST(SysRemoveFile, RemovesAndIgnoresAMissingFile) {
  ScratchFolder scratch("kestrane-sys-test");
  const std::string path = scratch / "file";
  ASSERT_FALSE(sys::writeFile(path, "x"));
  sys::removeFile(path);
  EXPECT_FALSE(sys::exists(path));
  sys::removeFile(path);
}

TEST(SysErrorText, IsTheSystemsSentenceWithoutLineBreak) {
  // 2: ENOENT / ERROR_FILE_NOT_FOUND, 5: EIO / ERROR_ACCESS_DENIED, 13: EACCES /
  // ERROR_INVALID_DATA.
  for (unsigned long code : {2ul, 3ul, 5ul, 13ul}) {
    const std::string text = sys::errorText(code);
    EXPECT_FALSE(text.empty()) << "code " << code;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << "code " << code << ": " << text;
    EXPECT_NE(text.back(), ' ') << "code " << code;
  }
  if (!test::onWindows()) {
    EXPECT_EQ(sys::errorText(2), "No such file or directory");
  }
}

}  // namespace
}  // namespace kestrane
