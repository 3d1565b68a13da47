#include "run/generate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audit/changes.h"
#include "base/sys.h"
#include "base/zone.h"
#include "collect/standin.h"
#include "report/csv.h"
#include "report/html.h"
#include "report/inventory.h"
#include "report/json.h"
#include "report/overview.h"
#include "run/names.h"
#include "run/overviews.h"
#include "test_support.h"

namespace kestrane {
namespace {

using test::EnvOverride;
using test::ScratchFolder;

using test::kSteps;

constexpr const char* kSummary = "Kestrane Summary.csv";
constexpr const char* kOverview = "Site Overview.html";

// "2025-03-07 0915" for the audit's own date, in local time.
std::string datePart(const Audit& audit) {
  const CivilTime t = instantToLocal(audit.Date.unixSeconds());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

// Audits are dated to the second, and only an earlier one is compared with: a next audit starts
// in a later second than date, as any real one does.
void waitPast(DateTime date) {
  while (nowTime().unixSeconds() <= date.unixSeconds()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::set<std::string> entriesOf(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(test::fsPath(folder))) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace(name.begin(), name.end());
  }
  return names;
}

// Each test audits through the stand-in PowerShell, which replays a collector output.
class GenerateTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string temp = scratch_ / "temp";
    test::makeFolder(temp);
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) env_.set(name, temp);
    env_.set("KESTRANE_STANDIN_LOG", "");
    env_.set("KESTRANE_STANDIN_COPY", "");
    env_.set("KESTRANE_STANDIN_PAUSE_MS", "");
    replay(test::dataPath("collector-output.txt"));
    // Natively the stand-in goes where powershellPath() looks; under Wine the test command has
    // installed it as the prefix's PowerShell.
    if (!test::onWindows()) {
      const std::string windows = scratch_ / "windows";
      const std::string dir = windows + "/System32/WindowsPowerShell/v1.0";
      test::makeFolder(dir);
      std::filesystem::copy_file(test::fsPath(KESTRANE_STANDIN),
                                 test::fsPath(dir + "/powershell.exe"));
      env_.set("SystemRoot", windows);
    }
  }

  void replay(const std::string& output) { env_.set("KESTRANE_STANDIN_OUTPUT", output); }

  // Replays a computer-system record with the given name.
  void computerNamed(const std::string& name) {
    const std::string output = scratch_ / "output.txt";
    ASSERT_FALSE(
        sys::writeFile(output, "@@step=Computer\r\n@@cs\r\nName=" + name + "\r\n@@end\r\n"));
    replay(output);
  }

  // One audit that must succeed; the report's path.
  std::string generate(Audit& audit, const std::string& folder, Error* summaryError = nullptr) {
    AuditRun run = Generate(audit, folder, nullptr);
    EXPECT_FALSE(run.error) << run.error.text();
    if (summaryError) *summaryError = run.summaryError;
    return run.reportPath;
  }

  ScratchFolder scratch_{"kestrane-generate-test"};
  const std::string reports_ = scratch_ / "reports";
  EnvOverride env_;
};

TEST_F(GenerateTest, WritesTheReportAndOneSummaryRow) {
  Audit audit;
  audit.Customer = "Acme Traders";
  const DateTime before = nowTime();
  const AuditRun run = Generate(audit, reports_, nullptr);
  ASSERT_FALSE(run.error) << run.error.text();
  EXPECT_FALSE(run.summaryError) << run.summaryError.text();
  EXPECT_FALSE(run.overviewError) << run.overviewError.text();
  const std::string& path = run.reportPath;

  EXPECT_LE(before.unixSeconds(), audit.Date.unixSeconds());
  EXPECT_LE(audit.Date.unixSeconds(), nowTime().unixSeconds());
  EXPECT_EQ(audit.Computer, "HALDEN-LT07");
  EXPECT_FALSE(audit.Warn.empty());

  const std::string stem = "Audit - Acme Traders - HALDEN-LT07 - " + datePart(audit);
  const std::string name = stem + ".html";
  EXPECT_EQ(path, sys::joinPath(reports_, name));
  EXPECT_EQ(entriesOf(reports_), (std::set<std::string>{name, stem + ".json", kSummary,
                                                        "Site Overview - Acme Traders.html"}));
  EXPECT_EQ(test::readFile(path), HTML(audit));
  EXPECT_EQ(test::readFile(sys::joinPath(reports_, stem + ".json")), jsonText(audit));

  const std::string expected = scratch_ / "expected.csv";
  ASSERT_FALSE(AppendCSV(audit, expected));
  EXPECT_EQ(test::readFile(sys::joinPath(reports_, kSummary)), test::readFile(expected));
}

TEST_F(GenerateTest, FileNameFromCustomerAndComputer) {
  struct Case {
    const char* name;
    std::string customer;
    std::string computer;
    std::string namePart;
  } cases[] = {
      {"customer and computer", "Acme Traders", "ACCOUNTS-PC", "Acme Traders - ACCOUNTS-PC"},
      {"no customer", "", "ACCOUNTS-PC", "ACCOUNTS-PC"},
      {"a customer of blanks leaves an empty part", "   ", "ACCOUNTS-PC", " - ACCOUNTS-PC"},
      {"no computer name", "Acme Traders", "", "Acme Traders - "},
      {"both made safe", " A/B: \"C\"? ", "PC|01", "A_B_ _C__ - PC_01"},
      {"climbing out with the customer", "../../..", "PC", ".._.._.. - PC"},
      {"climbing out with the computer", "", "..\\..\\Windows", ".._.._Windows"},
      {"dots alone", "..", ".", ".. - ."},
      {"control characters",
       "a\x01"
       "b",
       "c\x1B"
       "d",
       "a_b - c_d"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    computerNamed(c.computer);
    Audit audit;
    audit.Customer = c.customer;
    const std::string folder = reports_ + std::to_string(n++);
    const std::string path = generate(audit, folder);
    const std::string stem = "Audit - " + c.namePart + " - " + datePart(audit);
    const std::string name = stem + ".html";
    EXPECT_EQ(path, sys::joinPath(folder, name));
    // Whatever the names, the report, its data file and the customer's overview land in the
    // chosen folder and nowhere else.
    EXPECT_EQ(entriesOf(folder),
              (std::set<std::string>{name, stem + ".json", kSummary, OverviewName(c.customer)}));
  }
  // Nor did anything climb out of them.
  std::set<std::string> around{"temp", "output.txt"};
  if (!test::onWindows()) around.insert("windows");
  for (int i = 0; i < n; ++i) around.insert("reports" + std::to_string(i));
  EXPECT_EQ(entriesOf(scratch_.path()), around);
}

TEST_F(GenerateTest, LongMultiByteNamesGiveAUsableFileName) {
  std::string customer;
  for (int i = 0; i < 100; ++i) customer += "\xC3\xBC";  // 200 bytes of ü
  std::string computer = "x";
  for (int i = 0; i < 67; ++i) computer += "\xE6\x9D\xB1";  // 東
  computerNamed(computer);
  Audit audit;
  audit.Customer = customer;
  const std::string path = generate(audit, reports_);
  const std::string name = "Audit - " + customer.substr(0, 60) + " - " + computer.substr(0, 58) +
                           " - " + datePart(audit) + ".html";
  EXPECT_EQ(path, sys::joinPath(reports_, name));
  EXPECT_TRUE(sys::exists(path));
}

TEST_F(GenerateTest, CreatesAFolderSeveralLevelsDeep) {
  const std::string folder =
      sys::joinPath(sys::joinPath(sys::joinPath(reports_, "Site \xC3\x9C"), "2025"), "March");
  Audit audit;
  const std::string path = generate(audit, folder);
  EXPECT_TRUE(sys::exists(path));
  EXPECT_TRUE(sys::exists(sys::joinPath(folder, kSummary)));
}

TEST_F(GenerateTest, ProgressSeesTheStepsThenCreatingReport) {
  std::vector<std::string> seen;
  Audit audit;
  const Error err =
      Generate(audit, reports_, [&](const std::string& step) { seen.push_back(step); }).error;
  ASSERT_FALSE(err) << err.text();
  std::vector<std::string> want = kSteps;
  want.push_back("Creating report");
  EXPECT_EQ(seen, want);
}

TEST_F(GenerateTest, FailedCollectionWritesNothing) {
  replay("");  // the stand-in prints nothing
  std::vector<std::string> seen;
  Audit audit;
  const AuditRun run =
      Generate(audit, reports_, [&](const std::string& step) { seen.push_back(step); });
  EXPECT_EQ(run.error.text(),
            "could not read system information (PowerShell / WMI not available): stand-in: "
            "standard error is not part of the output");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(run.reportPath, "");
  EXPECT_FALSE(run.summaryError);
  // The folder asked for is made before the collection; nothing goes into it.
  EXPECT_TRUE(sys::isFolder(reports_));
  EXPECT_TRUE(entriesOf(reports_).empty());
}

TEST_F(GenerateTest, FolderThatCannotBeCreatedGivesTheError) {
  const std::string file = scratch_ / "a file";
  ASSERT_FALSE(sys::writeFile(file, "x"));
  struct Case {
    const char* name;
    std::string folder;
    std::string failed;  // the folder that mkdir could not make
    unsigned long code;  // the system's reason: POSIX, Windows
  } cases[] = {
      // EEXIST; ERROR_ALREADY_EXISTS.
      {"a file at the folder's path", file, file, test::onWindows() ? 183ul : 17ul},
      // ENOTDIR; ERROR_PATH_NOT_FOUND.
      {"a file above it", sys::joinPath(sys::joinPath(file, "a"), "b"), sys::joinPath(file, "a"),
       test::onWindows() ? 3ul : 20ul},
  };
  // The folder fails before the collection starts: PowerShell is never run.
  const std::string started = scratch_ / "standin.log";
  env_.set("KESTRANE_STANDIN_LOG", started);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Audit audit;
    bool progressed = false;
    const AuditRun run = Generate(audit, c.folder, [&](const std::string&) { progressed = true; });
    EXPECT_EQ(run.error.text(), "mkdir " + c.failed + ": " + sys::errorText(c.code));
    EXPECT_EQ(run.reportPath, "");
    EXPECT_FALSE(progressed);
    EXPECT_FALSE(sys::exists(started)) << "the collection ran first";
  }
  EXPECT_EQ(test::readFile(file), "x");
}

TEST_F(GenerateTest, SummaryThatCannotBeAppendedDoesNotFailTheAudit) {
  // A folder where the summary file belongs: it cannot be opened for writing, on every system.
  const std::string summary = sys::joinPath(reports_, kSummary);
  test::makeFolder(summary);
  Audit audit;
  Error summaryError;
  const std::string path = generate(audit, reports_, &summaryError);
  EXPECT_TRUE(sys::exists(path));
  // EISDIR; ERROR_ACCESS_DENIED.
  EXPECT_EQ(summaryError.text(),
            "open " + summary + ": " + sys::errorText(test::onWindows() ? 5 : 21));

  // Without the second result the caller hears nothing of it.
  Audit again;
  EXPECT_TRUE(sys::exists(generate(again, reports_)));
}

// A folder where the customer's overview belongs: like a summary that cannot be written, it
// leaves the report, its data file and the row standing and says why, alone or with the row.
TEST_F(GenerateTest, OverviewThatCannotBeWrittenDoesNotFailTheAudit) {
  struct Case {
    const char* name;
    bool summaryBlocked;
  } cases[] = {{"the overview alone", false}, {"the overview and the summary", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = reports_ + std::to_string(n++);
    const std::string overview = sys::joinPath(folder, OverviewName("Acme Traders"));
    test::makeFolder(overview);
    const std::string summary = sys::joinPath(folder, kSummary);
    if (c.summaryBlocked) test::makeFolder(summary);
    Audit audit;
    audit.Customer = "Acme Traders";
    const AuditRun run = Generate(audit, folder, nullptr);
    const Error& summaryError = run.summaryError;
    const Error& overviewError = run.overviewError;
    const std::string& path = run.reportPath;
    ASSERT_FALSE(run.error) << run.error.text();
    EXPECT_TRUE(sys::exists(path));
    EXPECT_TRUE(sys::exists(path.substr(0, path.size() - 5) + ".json"));
    EXPECT_EQ(static_cast<bool>(summaryError), c.summaryBlocked) << summaryError.text();
    if (!c.summaryBlocked) {
      EXPECT_NE(test::readFile(summary), "");
    }
    // The error is the write's, naming the overview.
    EXPECT_NE(overviewError.text().find(sys::joinPath(folder, "Site Overview - ")),
              std::string::npos)
        << overviewError.text();
    EXPECT_TRUE(std::filesystem::is_directory(test::fsPath(overview)));
  }
}

// The same PC audited under the wrong customer, then the right one: the second run makes the
// first customer's overview anew without it and says so; its own overview lists it.
TEST_F(GenerateTest, APcAuditedForAnotherCustomerMovesToIt) {
  Audit wrong;
  wrong.Customer = "Acme Traders";
  const AuditRun first = Generate(wrong, reports_, nullptr);
  ASSERT_FALSE(first.error) << first.error.text();
  EXPECT_TRUE(first.moved.empty());
  const std::string acme = sys::joinPath(reports_, OverviewName("Acme Traders"));
  EXPECT_NE(test::readFile(acme).find(">HALDEN-LT07</a>"), std::string::npos);

  Audit right;
  right.Customer = " Bergmann GmbH ";
  const AuditRun second = Generate(right, reports_, nullptr);
  ASSERT_FALSE(second.error) << second.error.text();
  EXPECT_FALSE(second.overviewError) << second.overviewError.text();
  ASSERT_EQ(second.moved.size(), 1u);
  EXPECT_EQ(second.moved[0].computer, "HALDEN-LT07");
  EXPECT_EQ(second.moved[0].from, "Acme Traders");
  EXPECT_EQ(test::readFile(acme).find("HALDEN-LT07"), std::string::npos);
  EXPECT_NE(test::readFile(sys::joinPath(reports_, OverviewName("Bergmann GmbH")))
                .find(">HALDEN-LT07</a>"),
            std::string::npos);
}

// A report folder on a disk that fills up while the page is written: once, half a page stayed
// behind under the report's name, replacing a good report of the same minute.
TEST_F(GenerateTest, FullReportFolderLeavesNoReportAndKeepsTheEarlierOne) {
  Audit first;
  const std::string earlier = generate(first, reports_);
  // The audit below may fall into the next minute; an earlier report waits under either name.
  Audit later = first;
  later.Date = DateTime::fromUnix(first.Date.unixSeconds() + 60);
  const std::string next =
      sys::joinPath(reports_, "Audit - HALDEN-LT07 - " + datePart(later) + ".html");
  ASSERT_FALSE(sys::writeFile(next, "the report of the next minute"));
  const std::string page = test::readFile(earlier);
  const std::set<std::string> before = entriesOf(reports_);
  const std::string summary = test::readFile(sys::joinPath(reports_, kSummary));

  for (uint64_t room : {uint64_t{0}, uint64_t{4096}, uint64_t{page.size() / 2}}) {
    SCOPED_TRACE("room " + std::to_string(room));
    Audit audit;
    AuditRun run;
    {
      test::SmallDisk disk(reports_, room);
      run = Generate(audit, reports_, nullptr);
    }
    const Error& err = run.error;
    const std::string& path = run.reportPath;
    // The earlier report's name is taken: the new one goes by the next free name.
    const std::string name =
        sys::joinPath(reports_, "Audit - HALDEN-LT07 - " + datePart(audit) + " (2).html");
    EXPECT_EQ(err.text(), "write " + name + ": " + sys::errorText(test::diskFullCode()));
    EXPECT_EQ(path, "");
    EXPECT_EQ(entriesOf(reports_), before);
    // Not printed when it differs: the page is long.
    EXPECT_TRUE(test::readFile(earlier) == page) << "the earlier report changed";
    EXPECT_EQ(test::readFile(next), "the report of the next minute");
    EXPECT_EQ(test::readFile(sys::joinPath(reports_, kSummary)), summary);
  }
}

// What a test put in a report folder before an audit: each entry's name and contents (a
// folder's contents: "folder").
std::map<std::string, std::string> contentsOf(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : entriesOf(folder)) {
    const std::string path = sys::joinPath(folder, name);
    contents[name] = sys::isFolder(path) ? "folder" : test::readFile(path);
  }
  return contents;
}

// The names whose entry differs between two contentsOf, each with what happened to it; empty
// when they are the same (printed instead of the pages themselves).
std::string changes(const std::map<std::string, std::string>& after,
                    const std::map<std::string, std::string>& before) {
  std::string text;
  for (const auto& [name, contents] : before) {
    const auto it = after.find(name);
    if (it == after.end()) {
      text += "\n  gone: " + name;
    } else if (it->second != contents) {
      text += "\n  changed: " + name;
    }
  }
  for (const auto& entry : after) {
    if (!before.contains(entry.first)) text += "\n  new: " + entry.first;
  }
  return text;
}

// Plants each of names (made from the date parts of this minute and the next, so that the
// audit's own minute is among them) in folder: a folder where the name ends with "/", else a
// file holding its own name.
void plant(const std::string& folder, const std::vector<std::string>& names,
           const std::string& computer = "PC") {
  const DateTime now = nowTime();
  for (const DateTime at : {now, now.plusSeconds(60)}) {
    Audit dated;
    dated.Date = at;
    for (const std::string& name : names) {
      std::string path =
          sys::joinPath(folder, "Audit - " + computer + " - " + datePart(dated) + name);
      if (path.ends_with('/')) {
        path.pop_back();
        test::makeFolder(path);
      } else {
        ASSERT_FALSE(sys::writeFile(path, path));
      }
    }
  }
}

// A second audit of the same PC in the same minute once took the earlier report's name: its page
// replaced the earlier one, and when its data file then failed (the ".json" name taken by a
// folder), the page was removed and the earlier report was gone. Now nothing is replaced and the
// new pair takes the next free name.
TEST_F(GenerateTest, TakenNamesAreNeverReplaced) {
  computerNamed("PC");
  struct Case {
    const char* name;
    std::vector<std::string> taken;  // endings after the date part; "/" at the end: a folder
    std::string suffix;              // the new pair's, before the extension
  } cases[] = {
      {"nothing taken", {}, ""},
      {"an earlier report", {".html", ".json"}, " (2)"},
      {"the page's name alone", {".html"}, " (2)"},
      {"the data file's name alone", {".json"}, " (2)"},
      {"the data file's name taken by a folder", {".json/"}, " (2)"},
      {"the second pair taken too", {".html", ".json", " (2).html"}, " (3)"},
      {"only a later pair taken", {" (2).html", " (2).json"}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = reports_ + std::to_string(n++);
    test::makeFolder(folder);
    plant(folder, c.taken);
    const std::map<std::string, std::string> before = contentsOf(folder);
    Audit audit;
    const std::string path = generate(audit, folder);
    const std::string stem = "Audit - PC - " + datePart(audit) + c.suffix;
    EXPECT_EQ(path, sys::joinPath(folder, stem + ".html"));
    std::map<std::string, std::string> after = contentsOf(folder);
    EXPECT_TRUE(after[stem + ".html"] == HTML(audit)) << "the page is not the audit's";
    EXPECT_TRUE(after[stem + ".json"] == jsonText(audit)) << "the data file is not the audit's";
    EXPECT_EQ(after.erase(stem + ".html") + after.erase(stem + ".json") + after.erase(kSummary) +
                  after.erase(OverviewName("")),
              4u);
    EXPECT_EQ(changes(after, before), "");
  }
}

// The inventory file for GLPI is left out unless asked for; asked for, it shares the report's
// name and its numbering, and the folder's other readers pass it over: the site overview names
// no unreadable file, and the next audit of the PC compares with the data file, not with it.
TEST_F(GenerateTest, TheInventoryFileOnlyWhenAskedAndUnderTheReportsName) {
  computerNamed("PC");
  struct Case {
    const char* name;
    bool asked;
    std::vector<std::string> taken;
    std::string suffix;
  } cases[] = {
      {"not asked for", false, {}, ""},
      {"asked for", true, {}, ""},
      {"its name alone taken", true, {".inventory.json"}, " (2)"},
      {"its name taken by a folder", true, {".inventory.json/"}, " (2)"},
      {"an earlier report with one", true, {".html", ".json", ".inventory.json"}, " (2)"},
      // Not asked for, a leftover inventory file of that name does not move the report.
      {"not asked for, its name taken", false, {".inventory.json"}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = reports_ + std::to_string(n++);
    test::makeFolder(folder);
    plant(folder, c.taken);
    const std::map<std::string, std::string> before = contentsOf(folder);
    Audit audit;
    const AuditRun run = Generate(audit, folder, nullptr, AuditOptions{Letterhead(), c.asked, {}});
    ASSERT_FALSE(run.error) << run.error.text();
    EXPECT_FALSE(run.overviewError) << run.overviewError.text();
    const std::string stem = "Audit - PC - " + datePart(audit) + c.suffix;
    EXPECT_EQ(run.reportPath, sys::joinPath(folder, stem + ".html"));
    std::map<std::string, std::string> after = contentsOf(folder);
    if (c.asked) {
      EXPECT_TRUE(after[stem + ".inventory.json"] == inventoryText(audit))
          << "the inventory file is not the audit's";
    }
    const std::string overview = after[OverviewName("")];
    EXPECT_EQ(overview.find(".inventory.json"), std::string::npos) << "the overview names it";
    if (c.asked) after.erase(stem + ".inventory.json");
    EXPECT_EQ(after.erase(stem + ".html") + after.erase(stem + ".json") + after.erase(kSummary) +
                  after.erase(OverviewName("")),
              4u);
    EXPECT_EQ(changes(after, before), "");

    // The next audit finds this one's data file as the previous audit of the PC (a planted data
    // file is none it can read).
    if (std::find(c.taken.begin(), c.taken.end(), ".json") != c.taken.end()) continue;
    waitPast(audit.Date);
    Audit next;
    const AuditRun nextRun = Generate(next, folder, nullptr, AuditOptions{Letterhead(), true, {}});
    ASSERT_FALSE(nextRun.error) << nextRun.error.text();
    EXPECT_FALSE(nextRun.previousNote) << nextRun.previousNote.text();
    ASSERT_TRUE(next.Previous.has_value());
    EXPECT_EQ(next.Previous->File, stem + ".json");
  }
}

// A full disk with the inventory file asked for: the audit fails and the folder is as it was,
// wherever the disk fills up, the inventory file's turn included.
TEST_F(GenerateTest, AnInventoryFileThatDoesNotFitFailsTheAudit) {
  computerNamed("PC");
  Audit sample;
  generate(sample, scratch_ / "sample");
  const size_t page = HTML(sample).size(), data = jsonText(sample).size();
  const size_t inventory = inventoryText(sample).size();
  test::makeFolder(reports_);
  const std::map<std::string, std::string> before = contentsOf(reports_);
  for (const uint64_t room : {uint64_t{0}, uint64_t{page + data + inventory / 2}}) {
    SCOPED_TRACE(room);
    Audit audit;
    AuditRun run;
    {
      test::SmallDisk disk(reports_, room);
      run = Generate(audit, reports_, nullptr, AuditOptions{Letterhead(), true, {}});
    }
    EXPECT_TRUE(run.error);
    EXPECT_EQ(run.reportPath, "");
    EXPECT_EQ(changes(contentsOf(reports_), before), "");
  }
}

// The same fault with a full disk: a second audit in the same minute whose data file does not
// fit. Wherever the disk fills up, the folder stays as it was.
TEST_F(GenerateTest, FailedSaveLeavesTheFolderAsItWas) {
  computerNamed("PC");
  Audit sample;
  generate(sample, scratch_ / "sample");
  const size_t page = HTML(sample).size(), data = jsonText(sample).size();
  test::makeFolder(reports_);
  plant(reports_, {".html", ".json"});
  ASSERT_FALSE(sys::writeFile(sys::joinPath(reports_, kSummary), "header\r\nrow\r\n"));
  const std::map<std::string, std::string> before = contentsOf(reports_);
  struct Case {
    const char* name;
    uint64_t room;
    const char* failed;  // the extension of the file that does not fit
  } cases[] = {
      {"no room", 0, ".html"},
      {"room for half the page", page / 2, ".html"},
      {"room for the page and half the data file", page + data / 2, ".json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Audit audit;
    AuditRun run;
    {
      test::SmallDisk disk(reports_, c.room);
      run = Generate(audit, reports_, nullptr);
    }
    const Error& err = run.error;
    const std::string& path = run.reportPath;
    const std::string failed =
        sys::joinPath(reports_, "Audit - PC - " + datePart(audit) + " (2)" + c.failed);
    EXPECT_EQ(err.text(), "write " + failed + ": " + sys::errorText(test::diskFullCode()));
    EXPECT_EQ(path, "");
    EXPECT_EQ(changes(contentsOf(reports_), before), "");
  }
}

// 2,000,000 programs outgrow the memory of the 32-bit program: building the data file once ran
// out after the page was written, which stayed without its data file and its summary row. Here
// each allocation after the collection fails in turn, the first to the last: the audit either
// fails with its own text and leaves the folder as it was, or is whole.
TEST_F(GenerateTest, RunningOutOfMemoryLeavesTheFolderAsItWasOrTheAuditWhole) {
  test::makeFolder(reports_);
  plant(reports_, {".html", ".json"}, "HALDEN-LT07");
  ASSERT_FALSE(sys::writeFile(sys::joinPath(reports_, kSummary), "Computer\r\n"));
  // Every allocation from the end of the collection on.
  long from = 0;
  const Progress armed = [&](const std::string& step) {
    if (step == kCreatingReport) from = test::allocationCount();
  };
  // In a folder that holds the same, so that looking there for an earlier audit counts too.
  const std::string countedFolder = scratch_ / "counted";
  test::makeFolder(countedFolder);
  plant(countedFolder, {".html", ".json"}, "HALDEN-LT07");
  Audit counted;
  ASSERT_FALSE(Generate(counted, countedFolder, armed).error);
  const long all = test::allocationCount() - from;
  // The site overview, written last, reads the data files back and makes most of the rest.
  std::string overviewPath;
  const long overviewFrom = test::allocationCount();
  ASSERT_FALSE(WriteOverview(countedFolder, counted.Customer, counted.Date, overviewPath));
  const long allocations = all - (test::allocationCount() - overviewFrom);
  ASSERT_GT(allocations, 100);

  const std::string tooLarge = kTooLarge;
  std::set<std::string> stages;
  // Spread over all of them, and each of the last 40: saving the files and adding the
  // row make few allocations, at the end.
  std::vector<long> failing;
  for (long n = 0; n < allocations; n += std::max(1L, allocations / 20)) failing.push_back(n);
  for (long n = std::max(0L, allocations - 40); n <= allocations; ++n) failing.push_back(n);
  // And through the overview: running out there costs the overview, never the audit or the
  // program (freeing a data file read back once needed memory of its own).
  for (long n = allocations; n <= all; n += std::max(1L, (all - allocations) / 60)) {
    failing.push_back(n);
  }
  for (const long n : failing) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    const std::map<std::string, std::string> before = contentsOf(reports_);
    Audit audit;
    const Progress runOut = [&](const std::string& step) {
      if (step == kCreatingReport) test::failAllocationAfter(n);
    };
    const AuditRun run = Generate(audit, reports_, runOut);
    const Error& err = run.error;
    const Error& summaryError = run.summaryError;
    const Error& overviewError = run.overviewError;
    const std::string& path = run.reportPath;
    const bool ranOut = test::stopFailingAllocations();
    if (err) {
      EXPECT_TRUE(ranOut) << err.text();
      EXPECT_TRUE(err.text().starts_with(tooLarge) && err.text().ends_with(")")) << err.text();
      stages.insert(err.text().substr(tooLarge.size()));
      EXPECT_EQ(changes(contentsOf(reports_), before), "");
      continue;
    }
    // Whole: the page and the data file are the audit's, and the row is there or its error says
    // why.
    std::map<std::string, std::string> after = contentsOf(reports_);
    ASSERT_TRUE(path.ends_with(".html")) << path;
    const std::string stem = path.substr(0, path.size() - 5);
    const std::string name = stem.substr(sys::joinPath(reports_, "").size());
    EXPECT_TRUE(after[name + ".html"] == HTML(audit)) << "the page is not the audit's";
    EXPECT_TRUE(after[name + ".json"] == jsonText(audit)) << "the data file is not the audit's";
    if (summaryError) {
      EXPECT_EQ(summaryError.text(), tooLarge + "adding the summary row)");
      EXPECT_EQ(after[kSummary], before.at(kSummary));
    } else {
      EXPECT_NE(after[kSummary], before.at(kSummary));
    }
    if (overviewError) {
      EXPECT_EQ(overviewError.text(), tooLarge + "making the site overview)");
    } else {
      EXPECT_TRUE(after.count(kOverview)) << "no overview, and no error";
    }
    sys::removeFile(path);
    sys::removeFile(stem + ".json");
    sys::removeFile(sys::joinPath(reports_, kOverview));
    ASSERT_FALSE(sys::writeFile(sys::joinPath(reports_, kSummary), before.at(kSummary)));
  }
  // Every stage ran out at some point.
  EXPECT_EQ(stages, (std::set<std::string>{"building the audit)", "making the page)",
                                           "making the data file)", "saving the report)"}));
}

TEST_F(GenerateTest, TwoRunsAppendTwoRowsUnderOneHeader) {
  Audit first;
  first.Customer = "Acme Traders";
  Audit second;
  second.Location = "Warehouse";
  generate(first, reports_);
  generate(second, reports_);

  const std::string expected = scratch_ / "expected.csv";
  ASSERT_FALSE(AppendCSV(first, expected));
  ASSERT_FALSE(AppendCSV(second, expected));
  EXPECT_EQ(test::readFile(sys::joinPath(reports_, kSummary)), test::readFile(expected));
}

// A second audit of the PC compares itself with the first; a previous data file that cannot be
// read takes the comparison away, never the audit.
TEST_F(GenerateTest, ASecondAuditComparesWithTheFirstAndABrokenOneIsOnlyNoted) {
  Audit first;
  first.Customer = "Acme Traders";
  const std::string firstPage = generate(first, reports_);
  EXPECT_FALSE(first.Previous);
  waitPast(first.Date);
  Audit second;
  AuditRun run = Generate(second, reports_, nullptr);
  ASSERT_FALSE(run.error);
  EXPECT_FALSE(run.previousNote) << run.previousNote.text();
  std::string path = run.reportPath;
  ASSERT_TRUE(second.Previous);
  const std::string firstData = firstPage.substr(0, firstPage.size() - 5) + ".json";
  EXPECT_EQ(sys::joinPath(reports_, second.Previous->File), firstData);
  EXPECT_EQ(second.Previous->Date.unixSeconds(), first.Date.unixSeconds());
  ASSERT_TRUE(second.Changes);
  EXPECT_EQ(changeCount(*second.Changes), 0);
  EXPECT_NE(test::readFile(path).find("CHANGES SINCE"), std::string::npos);

  ASSERT_FALSE(sys::writeFile(firstData, "{\"format\": \"kestrane-audit\", \"version\": 1"));
  sys::removeFile(path.substr(0, path.size() - 5) + ".json");
  Audit third;
  run = Generate(third, reports_, nullptr);
  ASSERT_FALSE(run.error);
  path = run.reportPath;
  EXPECT_EQ(run.previousNote.text(), "read " + firstData + ": not valid JSON (at byte 42)");
  EXPECT_FALSE(third.Previous);
  EXPECT_FALSE(third.Changes);
  EXPECT_EQ(test::readFile(path).find("CHANGES SINCE"), std::string::npos);
}

TEST(MakeFolders, CreatesWhatIsMissingAndAcceptsWhatIsThere) {
  ScratchFolder scratch("kestrane-make-folders");
  const std::string s(1, sys::kPathSeparator);
  struct Case {
    const char* name;
    std::string path;
    std::string made;  // a folder that must exist afterwards
  } cases[] = {
      {"existing", scratch.path(), scratch.path()},
      {"one level", scratch / "one", scratch / "one"},
      {"three levels", scratch / ("a" + s + "b" + s + "c"), scratch / ("a" + s + "b" + s + "c")},
      {"trailing separator", scratch / ("d" + s), scratch / "d"},
      {"doubled separator", scratch / ("e" + s + s + "f"), scratch / ("e" + s + "f")},
      {"through a missing folder and back", scratch / ("g" + s + ".." + s + "h"), scratch / "h"},
      {"beyond ASCII", scratch / "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC",
       scratch / "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC"},
      {"forward slashes", scratch.path() + "/i/j", scratch / ("i" + s + "j")},
  };
  for (const Case& c : cases) {
    Error err = sys::makeFolders(c.path);
    EXPECT_FALSE(err) << "case: " << c.name << ": " << err.text();
    EXPECT_TRUE(std::filesystem::is_directory(test::fsPath(c.made))) << "case: " << c.name;
    EXPECT_FALSE(sys::makeFolders(c.path)) << "case: " << c.name << ", a second time";
  }
}

}  // namespace
}  // namespace kestrane
