#include <gtest/gtest.h>

#include <string>

#include "audit/audit.h"
#include "base/sys.h"
#include "collect/standin.h"
#include "report/golden_audit.h"
#include "report/hostile_audit.h"
#include "report/report.h"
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
  const Audit* const written[] = {&laptop, &hostile, &fresh};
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
    "supportedUntil": "2025-02-30", "antivirusKnown": "no",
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
  EXPECT_FALSE(audit.AVUnknown);
  ASSERT_EQ(audit.Updates.size(), 1u);
  EXPECT_TRUE(audit.Updates[0].Installed.isZero());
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
