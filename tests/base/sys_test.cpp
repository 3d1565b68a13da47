#include "base/sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(test::fsPath(folder))) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SysListFiles, FilesOnlyWithTheirNamesAsTheyAre) {
  ScratchFolder scratch("kestrane-sys-test");
  ASSERT_FALSE(sys::writeFile(scratch / "Audit - B\xC3\xBCro.json", "{}"));
  ASSERT_FALSE(sys::writeFile(scratch / "notes.txt", ""));
  ASSERT_FALSE(sys::makeFolders(scratch / "folder.json"));
  std::vector<std::string> names{"left over"};
  ASSERT_FALSE(sys::listFiles(scratch.path(), names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Audit - B\xC3\xBCro.json", "notes.txt"}));

  names = {"left over"};
  const std::string missing = scratch / "missing";
  const Error err = sys::listFiles(missing, names);
  EXPECT_TRUE(names.empty());
  // ENOENT natively; ERROR_PATH_NOT_FOUND (3) on Windows.
  EXPECT_EQ(err.text(), "list " + missing + ": " + sys::errorText(test::onWindows() ? 3 : 2));
}

TEST(SysWriteFileWhole, WritesAndReplacesLeavingNothingElse) {
  ScratchFolder scratch("kestrane-sys-test");
  const std::string path = scratch / "Audit - B\xC3\xBCro.html";
  ASSERT_FALSE(sys::writeFileWhole(path, "a much longer text that must be cut away"));
  const std::string bytes("\xEF\xBB\xBFline\r\nnul\0byte\n", 18);
  ASSERT_FALSE(sys::writeFileWhole(path, bytes));
  EXPECT_EQ(test::readFile(path), bytes);
  EXPECT_EQ(entriesOf(scratch.path()), std::vector<std::string>{"Audit - B\xC3\xBCro.html"});
}

// A disk that fills up part-way through the page: once, a half-written page stayed behind and a
// good earlier report of the same name was lost.
TEST(SysWriteFileWhole, FullDiskLeavesTheEarlierFileAndNoOther) {
  ScratchFolder scratch("kestrane-sys-test");
  const std::string page(10000, 'p');
  struct Case {
    const char* name;
    bool earlier;  // a file of that name is there before
    uint64_t room;
  } cases[] = {
      {"no room at all", true, 0},
      {"room for one byte", true, 1},
      {"room for all but the last byte", true, page.size() - 1},
      {"no earlier file", false, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch / "report.html";
    sys::removeFile(path);
    if (c.earlier) {
      ASSERT_FALSE(sys::writeFile(path, "the earlier report"));
    }
    Error err;
    {
      test::SmallDisk disk(scratch.path(), c.room);
      err = sys::writeFileWhole(path, page);
    }
    EXPECT_EQ(err.text(), "write " + path + ": " + sys::errorText(test::diskFullCode()));
    if (c.earlier) {
      EXPECT_EQ(test::readFile(path), "the earlier report");
      EXPECT_EQ(entriesOf(scratch.path()), std::vector<std::string>{"report.html"});
    } else {
      EXPECT_EQ(entriesOf(scratch.path()), std::vector<std::string>{});
    }
  }
  // Room for exactly the page is enough.
  const std::string path = scratch / "report.html";
  test::SmallDisk disk(scratch.path(), page.size());
  EXPECT_FALSE(sys::writeFileWhole(path, page));
  EXPECT_EQ(test::readFile(path), page);
}

TEST(SysWriteFileWhole, FolderInTheWayStaysAndNoTemporaryFileIsLeft) {
  ScratchFolder scratch("kestrane-sys-test");
  const std::string path = scratch / "report.html";
  test::makeFolder(path);
  Error err = sys::writeFileWhole(path, "page");
  EXPECT_TRUE(err);
  EXPECT_EQ(err.text().rfind("write " + path + ": ", 0), 0u) << err.text();
  EXPECT_TRUE(sys::isFolder(path));
  EXPECT_EQ(entriesOf(scratch.path()), std::vector<std::string>{"report.html"});
}

// A report and its data file: both appear, or neither does and nothing is replaced.
TEST(SysWriteTogether, BothOrNeitherAndNothingReplaced) {
  const std::string page = "the page", data = "the data";
  // EEXIST; ERROR_ALREADY_EXISTS.
  const unsigned long takenCode = test::onWindows() ? 183 : 17;
  struct Case {
    const char* name;
    std::string plant;   // what is at a name before: "a" or "b" a file, "b/" a folder
    uint64_t room;       // room on the disk
    std::string failed;  // the file the error names; empty: success
    unsigned long code;
  } cases[] = {
      {"both written", "", UINT64_MAX, "", 0},
      {"the first name taken", "a", UINT64_MAX, "a", takenCode},
      // The first is written and named before the second's rename fails: it goes again.
      {"the second name taken", "b", UINT64_MAX, "b", takenCode},
      {"the second name taken by a folder", "b/", UINT64_MAX, "b", takenCode},
      {"the disk full at the first", "", 3, "a", test::diskFullCode()},
      {"the disk full at the second", "", page.size() + 3, "b", test::diskFullCode()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch("kestrane-sys-test");
    const std::string a = scratch / "report.html", b = scratch / "report.json";
    std::vector<std::string> before;
    if (c.plant == "b/") {
      test::makeFolder(b);
    } else if (!c.plant.empty()) {
      ASSERT_FALSE(sys::writeFile(c.plant == "a" ? a : b, "earlier"));
    }
    before = entriesOf(scratch.path());
    const sys::FileData files[] = {{a, page}, {b, data}};
    Error err;
    {
      test::SmallDisk disk(scratch.path(), c.room);
      err = sys::writeTogether(files);
    }
    if (c.failed.empty()) {
      EXPECT_FALSE(err) << err.text();
      EXPECT_EQ(test::readFile(a), page);
      EXPECT_EQ(test::readFile(b), data);
      EXPECT_EQ(entriesOf(scratch.path()),
                (std::vector<std::string>{"report.html", "report.json"}));
      continue;
    }
    const std::string failed = c.failed == "a" ? a : b;
    EXPECT_EQ(err.text(), "write " + failed + ": " + sys::errorText(c.code));
    EXPECT_EQ(entriesOf(scratch.path()), before);
    if (c.plant == "b/") {
      EXPECT_TRUE(sys::isFolder(b));
    } else if (!c.plant.empty()) {
      EXPECT_EQ(test::readFile(c.plant == "a" ? a : b), "earlier");
    }
  }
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

// PowerShell's output as the runner gets it: UTF-8 lines as they are, a line in the console's
// code page read in it (Windows' OEM code page, 437 under Wine here; elsewhere there is none, and
// its bad bytes become U+FFFD).
TEST(SysConsoleText, KeepsUtf8LinesAndReadsTheOthersInTheConsolesCodePage) {
  const std::string out = sys::consoleText(
      "@@os\r\nRegisteredUser=J\xC3\xBCrgen Wei\xC3\x9F\r\nOrganization=J\x94rg M\x81ller\r\n");
  const std::string decoded =
      test::onWindows() ? "J\xC3\xB6rg M\xC3\xBCller" : "J\xEF\xBF\xBDrg M\xEF\xBF\xBDller";
  EXPECT_EQ(out,
            "@@os\r\nRegisteredUser=J\xC3\xBCrgen Wei\xC3\x9F\r\nOrganization=" + decoded + "\r\n");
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

TEST(SysWindowsPaths, ParentFolderStopsAtTheRoot) {
  struct Case {
    std::string_view path, parent;
    bool root;
  } cases[] = {
      {"C:\\Reports\\2026", "C:\\Reports", false},
      {"C:\\Reports", "C:\\", false},
      {"C:\\Reports\\", "C:\\", false},
      {"C:\\", "", true},
      {"C:", "", true},
      {"C:/Reports/2026", "C:/Reports", false},
      {"\\Reports", "\\", false},
      {"\\", "", true},
      {"Reports", "", false},
      {"a\\\\b", "a", false},
      {"\\\\server\\share\\Audit Reports\\2026", "\\\\server\\share\\Audit Reports", false},
      {"\\\\server\\share\\Audit Reports", "\\\\server\\share", false},
      // Used to go on to "\\server" and "\\", which no one can make: "mkdir \\: ...".
      {"\\\\server\\share", "", true},
      {"\\\\server\\share\\", "", true},
      {"\\\\server", "", true},
      {"//server/share/Audit Reports", "//server/share", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::windowsParentFolder(c.path), c.parent) << c.path;
    EXPECT_EQ(sys::windowsRoot(c.path), c.root) << c.path;
  }
}

// The one reading of a Windows path's root, which the parent folder above and the settings'
// folders beside the program both take.
TEST(WindowsPath, RootLength) {
  const struct Case {
    const char* path;
    size_t length;
  } cases[] = {
      {"C:\\Reports", 3},
      {"C:/Reports", 3},
      {"C:\\", 3},
      // A bare drive is a root too: the drive's current folder.
      {"C:", 2},
      {"C:Reports", 2},
      {"\\Reports", 1},
      {"/", 1},
      {"\\\\server\\share\\Reports", 14},
      {"\\\\server\\share", 14},
      {"//server/share/Reports", 14},
      {"\\\\server", 8},
      // Doubled separators inside a share's name are skipped, as Windows does.
      {"\\\\server\\\\share\\x", 15},
      {"Reports", 0},
      {"Reports\\C:", 0},
      {".\\Reports", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::windowsRootLength(c.path), c.length) << c.path;
}

// A drive or share that is not there, played through the seam with Windows' path rules: the
// error names the folder asked for below the root, never the root alone.
TEST(SysMakeFolders, AMissingRootIsNeverTried) {
  // ERROR_PATH_NOT_FOUND, ERROR_BAD_NETPATH: what Windows says there.
  constexpr unsigned long kPathNotFound = 3;
  constexpr unsigned long kBadNetPath = 53;
  struct Case {
    std::string path;
    unsigned long code;
    std::string named;  // the folder in the error
  } cases[] = {
      {"\\\\server\\share\\Audit Reports", kBadNetPath, "\\\\server\\share\\Audit Reports"},
      {"\\\\server\\share\\Audit Reports\\Acme", kBadNetPath, "\\\\server\\share\\Audit Reports"},
      {"Q:\\Audit Reports", kPathNotFound, "Q:\\Audit Reports"},
      // Nothing below the root was asked for: the root itself is tried, for the system's reason.
      {"Q:\\", kPathNotFound, "Q:\\"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> tried;
    const sys::FolderSystem unreachable{
        [](const std::string&) { return false; },
        [](const std::string&) { return false; },
        [&](const std::string& path) {
          tried.push_back(path);
          return c.code;
        },
        sys::windowsParentFolder,
        sys::windowsRoot,
    };
    Error err = sys::makeFolders(c.path, unreachable);
    EXPECT_EQ(err.text(), "mkdir " + c.named + ": " + sys::errorText(c.code)) << c.path;
    EXPECT_EQ(tried, std::vector<std::string>{c.named}) << c.path;
  }
}

}  // namespace
}  // namespace kestrane
