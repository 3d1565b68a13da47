// A data file holds the whole record: written and read back, an audit is the audit it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "assess/build.h"
#include "audit/audit.h"
#include "audit/show_audit.h"
#include "audit/values.h"
#include "base/sys.h"
#include "collect/parser.h"
#include "fuzz/collector_audit.h"
#include "report/golden_audit.h"
#include "report/json.h"
#include "report/json_read.h"
#include "test_support.h"

namespace kestrane {
namespace {

// The whole record as its data file gives it back; a file that does not read gives an audit
// whose computer says so, which no built audit has.
Audit readBack(const Audit& audit) {
  Audit read;
  if (Error err = parseAudit(jsonText(audit), read)) read.Computer = "unread: " + err.text();
  return read;
}

// Empty when the two audits print the same; otherwise their first line that differs, named.
std::string firstDifferentLine(const Audit& read, const Audit& written) {
  std::istringstream a(test::showAudit(read)), b(test::showAudit(written));
  std::string got, want;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, got));
    const bool moreB = static_cast<bool>(std::getline(b, want));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || got != want) {
      return "line " + std::to_string(line) + "\n  read back: " + (moreA ? got : "(none)") +
             "\n  written:   " + (moreB ? want : "(none)");
    }
  }
}

// Reproduces the storage text that came back as " SSD (NVMe)": the disk's size was a text of the
// page alone, left out of the data file.
TEST(RoundTrip, ReadBackGivesTheSameTexts) {
  const Audit laptop = test::goldenAudit(test::readData("collector-output.txt"));
  ASSERT_EQ(laptop.diskText(), "512 GB SSD (NVMe)");
  const Audit read = readBack(laptop);
  EXPECT_EQ(read.diskText(), laptop.diskText());
  EXPECT_EQ(read.ramText(), laptop.ramText());
}

// Values the collector may give that the data file holds in another form: the build keeps them
// in the file's form, so that each comes back as it was.
TEST(RoundTrip, ValuesInTheFormTheFileKeeps) {
  const struct {
    const char* name;
    std::string_view output;
  } cases[] = {
      {"fractional and negative sizes",
       "@@ram\nCapacity=0.5\n@@ram\nCapacity=-8\n@@disk\nSize=1.5e3\n"
       "@@vol\nDeviceID=C:\nSize=-1\nFreeSpace=12.25\n@@ramarr\nMaxCapacityEx=0.001\n"},
      {"sizes beyond any disk", "@@disk\nSize=1e300\n@@cs\nTotalPhysicalMemory=1e19\n"},
      {"an update's file time with a fraction of a second",
       "@@hotfix\nHotFixID=KB1\nInstalledOn=0x19DB1DED53E8001\n"},
      {"negative thread and speed counts",
       "@@cpu\nNumberOfCores=4\nNumberOfLogicalProcessors=-8\n@@ram\nSpeed=-5\n"},
      {"installation dates the day form would not give back",
       "@@sw\nDisplayName=A\nInstallDate=2024-05-14\n@@sw\nDisplayName=B\nInstallDate=31-02-2024\n"
       "@@sw\nDisplayName=C\nInstallDate=20240514\n@@sw\nDisplayName=D\nInstallDate=14-05-2024\n"},
      {"bytes that are not UTF-8", "@@cs\nName=PC\xC3\nModel=\xE2\x80 \xFF\n"},
      {"a long-term Windows 10",
       "@@os\nVersion=10.0.17763\nBuildNumber=17763\n"
       "@@winreg\nEditionID=EnterpriseS\nReleaseId=1809\n"},
  };
  for (const auto& c : cases) {
    const Audit audit = fuzz::collectorAudit(c.output);
    EXPECT_EQ(firstDifferentLine(readBack(audit), audit), "") << c.name;
  }
}

TEST(RoundTrip, RecordedMachines) {
  for (const char* machine : {"collector-output.txt", "collector-office-desktop.txt",
                              "collector-os-only.txt", "collector-risky-desktop.txt"}) {
    const Audit audit = test::goldenAudit(test::readData(machine));
    EXPECT_EQ(firstDifferentLine(readBack(audit), audit), "") << machine;
  }
}

// Every input of the collector fuzz target's seed corpus: the oddest outputs seen so far.
TEST(RoundTrip, CollectorFuzzCorpus) {
  const std::string folder = test::dataPath("../fuzz/collector_fuzz");
  std::vector<std::string> names;
  ASSERT_FALSE(sys::listFiles(folder, names));
  ASSERT_FALSE(names.empty()) << folder;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string output;
    ASSERT_FALSE(sys::readFile(folder + "/" + name, output, size_t{1} << 24)) << name;
    const Audit audit = fuzz::collectorAudit(output);
    EXPECT_EQ(firstDifferentLine(readBack(audit), audit), "") << name;
  }
}

}  // namespace
}  // namespace kestrane
