#include "report/json_read.h"

#include <gtest/gtest.h>

#include <string>

#include "assess/replacement.h"
#include "audit/audit.h"
#include "audit/changes.h"
#include "base/sys.h"
#include "collect/standin.h"
#include "report/golden_audit.h"
#include "report/hostile_audit.h"
#include "report/json.h"
#include "test_support.h"

namespace kestrane {
namespace {

// What the data file holds comes back: written again, an audit read back gives the same bytes.
TEST(ReadAudit, GivesBackWhatTheDataFileHolds) {
  Audit laptop = test::goldenAudit(test::readData("collector-output.txt"));
  Audit hostile = test::hostileAudit("<b>\"M\xC3\xBCller\"</b> \\ \t\n \xE2\x80\xA8 }]");
  hostile.Date = laptop.Date;
  hostile.AVUnknown = true;
  hostile.W11Ready = Readiness::kUnknown;
  hostile.LastUpdateDays = -1;
  const Audit fresh;
  // Compared with an earlier audit in which nearly everything was otherwise.
  Audit compared = laptop;
  compared.Previous = PreviousAudit{"Audit - HALDEN-LT07 - 2024-01-01 0900.json", hostile.Date};
  compared.Changes = compareAudits(hostile, laptop);
  compared.Changes->Updated.push_back({"Tool", "Maker", "1.0", "2.0"});
  compared.Changes->Battery = PercentChange{0, 79};
  judgeReplacement(compared, {}, {2024, 5, 23});
  ASSERT_NE(compared.ReplaceBy.year, 0);
  compared.Upgrades = {std::string(kUpgradeSsd), std::string(kUpgradeBattery)};
  const Audit* const written[] = {&laptop, &hostile, &fresh, &compared};
  for (const Audit* audit : written) {
    const std::string text = jsonText(*audit);
    Audit read;
    ASSERT_FALSE(parseAudit(text, read));
    EXPECT_EQ(test::firstDifference(jsonText(read), text), "");
  }
  Audit read;
  ASSERT_FALSE(parseAudit(jsonText(laptop), read));
  EXPECT_EQ(read.Date, laptop.Date);
  EXPECT_EQ(read.Software.front().Installed, laptop.Software.front().Installed);
  EXPECT_EQ(read.WinServicing.lastDay, laptop.WinServicing.lastDay);
}

TEST(ReadAudit, RefusesWhatIsNoDataFileOfThisVersion) {
  const std::string deep = std::string(17, '[') + std::string(17, ']');
  const std::string deepEnough = R"({"format": "kestrane-audit", "version": 1, "x": )" +
                                 std::string(15, '[') + std::string(15, ']') + "}";
  std::string many = R"({"format": "kestrane-audit", "version": 1, "programs": [)";
  for (size_t i = 0; i < kDataValueLimit; ++i) many += "0,";
  many += "0]}";
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "not valid JSON (at byte 1)"},
      {R"({"format": "kestrane-audit", "version": 1, "computer": "PC)",
       "not valid JSON (at byte 59)"},
      {"[1, 2]", R"(not a Kestrane data file (no "format": "kestrane-audit"))"},
      {R"({"format": "other", "version": 1})",
       R"(not a Kestrane data file (no "format": "kestrane-audit"))"},
      {R"({"StoreIn": "C:\\Audits"})",
       R"(not a Kestrane data file (no "format": "kestrane-audit"))"},
      {R"({"format": "kestrane-audit"})",
       R"(not a Kestrane data file (no "version" this program knows))"},
      {R"({"format": "kestrane-audit", "version": "1"})",
       R"(not a Kestrane data file (no "version" this program knows))"},
      {R"({"format": "kestrane-audit", "version": 2, "computer": "PC"})",
       "written by a newer Kestrane (data file version 2; this one reads version 1)"},
      {deep, "nested deeper than 16 levels"},
      {many, "more than 1000000 values"},
      {R"({"format": "kestrane-audit", "version": 1, "memoryBytes": 1e999})",
       "not valid JSON (a number out of range)"},
  };
  Audit audit;
  EXPECT_FALSE(parseAudit(deepEnough, audit));
  for (const auto& c : cases) {
    audit.Computer = "untouched";
    const Error err = parseAudit(c.text, audit);
    EXPECT_EQ(err.text(), c.reason) << c.text.substr(0, 80);
    EXPECT_EQ(audit.Computer, "untouched");
  }
}

// Anything can be in a file on a pen drive: a value of the wrong type is unknown, never a crash.
TEST(ReadAudit, WrongTypesAreUnknown) {
  const std::string text = R"({
    "format": "kestrane-audit", "version": 1, "date": "yesterday", "computer": 5,
    "serial": ["a"], "memoryBytes": "16 GB", "cores": 1e12, "lastUpdateDays": "9",
    "programs": {"name": "x"}, "observations": ["ok", 3, null],
    "disks": [1, {"name": {"x": 1}, "bytes": -5, "needsReplacement": "yes"}],
    "windows11Readiness": {"verdict": 7, "requirements": "all"},
    "supportedUntil": "2025-02-30", "antivirusKnown": "no", "replaceBy": "2025-02-30",
    "estimatedAge": 2016, "upgrades": "ssd",
    "updates": [{"id": "KB1", "installed": "2024-05-14T00:00:00+25:00"}]
  })";
  Audit audit;
  ASSERT_FALSE(parseAudit(text, audit));
  EXPECT_TRUE(audit.Date.isZero());
  EXPECT_EQ(audit.Computer, "");
  EXPECT_EQ(audit.Serial, "");
  EXPECT_EQ(audit.RAMTotal, 0);
  EXPECT_EQ(audit.CoreCount, 0);
  EXPECT_EQ(audit.LastUpdateDays, -1);
  EXPECT_TRUE(audit.Software.empty());
  EXPECT_EQ(audit.Warn, std::vector<std::string>{"ok"});
  ASSERT_EQ(audit.Disks.size(), 1u);
  EXPECT_EQ(audit.Disks[0].Name, "");
  EXPECT_EQ(audit.Disks[0].Bytes, 0);
  EXPECT_FALSE(audit.Disks[0].Bad);
  EXPECT_EQ(audit.W11Ready, Readiness::kNone);
  EXPECT_EQ(audit.WinServicing.lastDay.year, 0);
  EXPECT_EQ(audit.ReplaceBy.year, 0);
  EXPECT_EQ(audit.Age, std::nullopt);
  EXPECT_TRUE(audit.Upgrades.empty());
  EXPECT_FALSE(audit.AVUnknown);
  ASSERT_EQ(audit.Updates.size(), 1u);
  EXPECT_TRUE(audit.Updates[0].Installed.isZero());
}

// A forged or damaged file's number beyond any real PC's is unknown, not a figure of hundreds of
// digits on the page: once printed "1e308 bytes" as 300 digits of GB.
TEST(ReadAudit, ImplausibleNumbersAreUnknown) {
  const std::string head = R"({"format": "kestrane-audit", "version": 1, )";
  const struct {
    const char* what;
    std::string member;
    double Audit::*size;
    int Audit::*count;
    double read;  // what the record holds after reading
  } cases[] = {
      {"memory 1e308", R"("memoryBytes": 1e308)", &Audit::RAMTotal, nullptr, 0},
      {"memory 2^61", R"("memoryBytes": 2305843009213693952)", &Audit::RAMTotal, nullptr, 0},
      {"memory 64 GB kept", R"("memoryBytes": 68719476736)", &Audit::RAMTotal, nullptr,
       68719476736.0},
      {"largest memory 1e300", R"("memoryMaxBytes": 1e300)", &Audit::RAMMaxBytes, nullptr, 0},
      {"cores 2e9", R"("cores": 2000000000)", nullptr, &Audit::CoreCount, 0},
      {"cores 128 kept", R"("cores": 128)", nullptr, &Audit::CoreCount, 128},
      {"threads -2e9", R"("threads": -2000000000)", nullptr, &Audit::ThreadCount, 0},
      {"days 2e9 is none", R"("lastUpdateDays": 2000000000)", nullptr, &Audit::LastUpdateDays, -1},
      {"days 400 kept", R"("lastUpdateDays": 400)", nullptr, &Audit::LastUpdateDays, 400},
  };
  for (const auto& c : cases) {
    Audit audit;
    ASSERT_FALSE(parseAudit(head + c.member + "}", audit)) << c.what;
    EXPECT_EQ(c.size ? audit.*c.size : audit.*c.count, c.read) << c.what;
  }
  Audit disk;
  ASSERT_FALSE(parseAudit(head + R"("disks": [{"name": "D", "bytes": 1e308}],
      "drives": [{"drive": "C:", "bytes": 1e308, "freeBytes": 1e307}]})",
                          disk));
  ASSERT_EQ(disk.Disks.size(), 1u);
  EXPECT_EQ(disk.Disks[0].Bytes, 0);
  ASSERT_EQ(disk.Volumes.size(), 1u);
  EXPECT_EQ(disk.Volumes[0].Size, 0);
  EXPECT_EQ(disk.Volumes[0].Free, 0);
}

// Kestrane 1.2 kept automatic sign-in and the stored password in one key: its true was both; its
// false could hide a stored password, so it tells neither.
TEST(ReadAudit, SignInOfAnOlderDataFile) {
  const struct {
    const char* security;
    Flag stored, autoSignIn;
  } cases[] = {
      {R"({"autoSignInWithStoredPassword": true})", Flag::kYes, Flag::kYes},
      {R"({"autoSignInWithStoredPassword": false})", Flag::kUnknown, Flag::kUnknown},
      {R"({"autoSignInWithStoredPassword": null})", Flag::kUnknown, Flag::kUnknown},
      {R"({"storedPassword": true, "autoSignIn": false})", Flag::kYes, Flag::kNo},
      {R"({"storedPassword": false, "autoSignIn": true, "autoSignInWithStoredPassword": true})",
       Flag::kNo, Flag::kYes},
  };
  for (const auto& c : cases) {
    Audit audit;
    ASSERT_FALSE(
        parseAudit(std::string(R"({"format": "kestrane-audit", "version": 1, "security": )") +
                       c.security + "}",
                   audit));
    EXPECT_EQ(audit.Security.PasswordStored, c.stored) << c.security;
    EXPECT_EQ(audit.Security.AutoSignIn, c.autoSignIn) << c.security;
  }
}

TEST(ReadAudit, ReadsTheTimeItsOffsetNames) {
  Audit audit;
  ASSERT_FALSE(parseAudit(
      R"({"format": "kestrane-audit", "version": 1, "date": "2024-05-23T12:15:30+02:00",
          "lastBoot": "2024-05-23T10:15:30Z", "installDate": "2024-05-23T05:15:30-05:00"})",
      audit));
  EXPECT_EQ(audit.Date, DateTime::fromUnix(1716459330));
  EXPECT_EQ(audit.BootTime, audit.Date);
  EXPECT_EQ(audit.InstallTime, audit.Date);
}

// The summary reading gives everything but the programs and updates, whose lists it only checks:
// damage anywhere still fails, and a member of that name deeper down is read as any other.
TEST(ReadAuditSummary, AllButTheLongLists) {
  Audit laptop = test::goldenAudit(test::readData("collector-output.txt"));
  laptop.Updates = {{"KB1", laptop.Date}};
  const Audit hostile = test::hostileAudit("\"programs\": [\\u12 }]");
  const Audit fresh;
  for (const Audit* audit : {static_cast<const Audit*>(&laptop), &hostile, &fresh}) {
    Audit whole, summary;
    ASSERT_FALSE(parseAudit(jsonText(*audit), whole));
    ASSERT_FALSE(parseAuditSummary(jsonText(*audit), summary));
    whole.Software.clear();
    whole.Updates.clear();
    EXPECT_EQ(test::firstDifference(jsonText(summary), jsonText(whole)), "");
  }
  const std::string head = R"({"format": "kestrane-audit", "version": 1, "computer": "PC", )";
  const struct {
    const char* what;
    std::string text;
    const char* error;  // start of the error, or "" for none
  } cases[] = {
      {"programs skipped", head + R"("programs": [{"name": "A"}], "updates": 7})", ""},
      {"a byte-order mark first", "\xEF\xBB\xBF" + head + R"("programs": []})", ""},
      {"a nested member of the name kept",
       head + R"("officeLicences": [{"programs": 1, "name": "O"}]})", ""},
      {"damaged programs", head + R"("programs": [{"name": "A"]})", "not valid JSON"},
      {"bad escape", head + R"("programs": ["\x"]})", "not valid JSON"},
      {"control character", head + "\"programs\": [\"\t\"]}", "not valid JSON"},
      {"bad number", head + R"("programs": [01]})", "not valid JSON"},
      {"deep programs", head + "\"programs\": " + std::string(20, '[') + std::string(20, ']') + "}",
       "nested deeper than 16 levels"},
      {"cut short", head + R"("programs": [)", "not valid JSON"},
      {"trailing text", head + R"("programs": []} x)", "not valid JSON"},
      // Found by the data file fuzz target: the parser took this, the skim did not.
      {"a NUL after the text", head + R"("programs": []})" + std::string(1, '\0') + "x", ""},
      {"newer version", R"({"format": "kestrane-audit", "version": 2, "programs": []})",
       "written by a newer Kestrane"},
  };
  for (const auto& c : cases) {
    Audit audit;
    const Error err = parseAuditSummary(c.text, audit);
    EXPECT_EQ(err.text().substr(0, std::string_view(c.error).size()), c.error) << c.what;
    EXPECT_EQ(err.failed(), *c.error != 0) << c.what << ": " << err.text();
    if (!err) {
      EXPECT_EQ(audit.Computer, "PC") << c.what;
      EXPECT_TRUE(audit.Software.empty()) << c.what;
    }
  }
  Audit nested;
  ASSERT_FALSE(parseAuditSummary(cases[2].text, nested));
  ASSERT_EQ(nested.OfficeLics.size(), 1u);
  EXPECT_EQ(nested.OfficeLics.front().Name, "O");
}

// The overview reads only the start of a data file that holds the long lists last, as this
// version writes them: the summary stops at them, whatever follows; a file that holds them among
// the rest, as earlier versions wrote them, is still read whole and checked to its end.
TEST(ReadAuditSummary, StopsAtTheListsWrittenLast) {
  Audit laptop = test::goldenAudit(test::readData("collector-output.txt"));
  laptop.Updates = {{"KB1", laptop.Date}};
  const std::string text = jsonText(laptop);
  const size_t lists = text.find("\"updates\"");
  ASSERT_NE(lists, std::string::npos);
  EXPECT_EQ(text.find("\"observations\"", lists), std::string::npos) << "lists not last";
  Audit whole;
  ASSERT_FALSE(parseAudit(text, whole));
  whole.Software.clear();
  whole.Updates.clear();
  const struct {
    const char* what;
    size_t cut;  // the text's first bytes read
  } cases[] = {
      {"whole", text.size()},
      {"cut in the programs", text.find("\"programs\"") + 20},
      {"cut in the updates", lists + 12},
      {"cut after the updates' name", lists + 10},
  };
  for (const auto& c : cases) {
    Audit summary;
    const Error err = parseAuditSummary(std::string_view(text).substr(0, c.cut), summary);
    ASSERT_FALSE(err) << c.what << ": " << err.text();
    EXPECT_EQ(test::firstDifference(jsonText(summary), jsonText(whole)), "") << c.what;
  }
  // The order an earlier version wrote: the updates before the Office facts.
  const std::string head = R"({"format": "kestrane-audit", "version": 1, "computer": "PC", )";
  const std::string earlier =
      head + R"("updates": [{"id": "KB1"}], "office365": true, "programs": [)";
  Audit old;
  EXPECT_TRUE(parseAuditSummary(earlier, old).failed());
  ASSERT_FALSE(parseAuditSummary(earlier + "]}", old));
  EXPECT_TRUE(old.Office365);
}

TEST(ReadAudit, FileErrorsNameThePath) {
  test::ScratchFolder scratch("kestrane-read-test");
  Audit audit;
  const std::string missing = scratch / "missing.json";
  EXPECT_EQ(readAudit(missing, audit).text().rfind("read " + missing + ": ", 0), 0u);

  const std::string big = scratch / "big.json";
  ASSERT_FALSE(sys::writeFile(big, std::string(kDataFileLimit + 1, ' ')));
  EXPECT_EQ(readAudit(big, audit).text(), "read " + big + ": larger than 32 MB");

  const std::string future = scratch / "future.json";
  ASSERT_FALSE(sys::writeFile(future, R"({"format": "kestrane-audit", "version": 9})"));
  EXPECT_EQ(readAudit(future, audit).text(),
            "read " + future +
                ": written by a newer Kestrane (data file version 9; this one reads version 1)");
}

}  // namespace
}  // namespace kestrane
