#include "assess/build.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "audit/audit.h"
#include "audit/fields.h"
#include "audit/lifecycle.h"
#include "audit/show_audit.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/calendar.h"
#include "collect/parser.h"
#include "test_support.h"

namespace kestrane {
namespace {

const DateTime kNow = dmtf("20240523101530");

Audit built(std::string_view output) {
  Audit audit;
  BuildAudit(ParseOutput(output), audit, kNow);
  return audit;
}

std::vector<std::string> softwareNames(const Audit& audit) {
  std::vector<std::string> names;
  for (const auto& s : audit.Software) names.push_back(s.Name);
  return names;
}

// Dated at the build's clock, as an audit is: the uptime runs to the audit's date.
TEST(BuildAudit, RecordedLaptop) {
  Audit audit;
  audit.Date = kNow;
  BuildAudit(ParseOutput(test::readData("collector-output.txt")), audit, kNow);
  EXPECT_EQ(test::againstGolden(test::showAudit(audit), "collector-output.audit.txt", "reports"),
            "");
}

// The office desktop's output is what the collector script itself printed in PowerShell for that
// recorded machine (tests/data/machines/office-desktop.json); built at the machine's own clock.
TEST(BuildAudit, RecordedOfficeDesktop) {
  Audit audit;
  audit.Date = dmtf("20240619143027");
  BuildAudit(ParseOutput(test::readData("collector-office-desktop.txt")), audit, audit.Date);
  EXPECT_EQ(
      test::againstGolden(test::showAudit(audit), "collector-office-desktop.audit.txt", "reports"),
      "");
}

TEST(BuildAudit, EmptyRawStillGivesACompleteRecord) {
  Audit audit = built("");
  EXPECT_EQ(audit.DomainLabel, "Workgroup");
  EXPECT_EQ(audit.WinLicStatus, "Unknown");
  EXPECT_EQ(audit.installDateText(), "-");
  EXPECT_EQ(audit.lastBootText(), "-");
  EXPECT_EQ(audit.uptimeText(), "");
  EXPECT_EQ(audit.LastUpdateDays, -1);
  EXPECT_TRUE(audit.OfficeInstalls.empty() && audit.OfficeLics.empty() && audit.RAM.empty() &&
              audit.Disks.empty() && audit.Volumes.empty() && audit.AVs.empty() &&
              audit.AVOn.empty() && audit.AVBad.empty() && audit.Software.empty());
  EXPECT_EQ(audit.ramText(), "-");
  EXPECT_EQ(audit.diskText(), "");
  EXPECT_EQ(audit.officeText(), "Not installed");
  EXPECT_EQ(audit.avText(), "None found");
  EXPECT_FALSE(audit.hasSSD());
}

TEST(BuildAudit, SingleRecordSectionsUseTheFirstRecordOnly) {
  Audit audit = built("@@bios\nManufacturer=First\n@@bios\nManufacturer=Second\n");
  EXPECT_EQ(audit.BIOSMaker, "First");
}

TEST(BuildAudit, KeepsTheFormValues) {
  Audit audit;
  audit.Customer = "Acme";
  audit.Asset = "TYPED-1";
  audit.FullKey = true;
  audit.Date = kNow;
  BuildAudit(ParseOutput("@@enc\nSMBIOSAssetTag=FROM-FIRMWARE\n"), audit, kNow);
  EXPECT_EQ(audit.Customer, "Acme");
  EXPECT_EQ(audit.Asset, "TYPED-1");
  EXPECT_EQ(audit.Date, kNow);
}

TEST(BuildAudit, SortsProgramsByLowerCaseNameKeepingTheirCase) {
  Audit audit = built(
      "@@sw\nDisplayName=beta\n@@sw\nDisplayName=Zeta\n@@sw\nDisplayName=\xC3\x84rger\n"
      "@@sw\nDisplayName=Alpha\n@@sw\nDisplayName=\xD0\x91\xD0\xB5\xD1\x82\xD0\xB0\n"
      "@@sw\nDisplayName=\xD0\xB0\xD0\xBB\xD1\x8C\xD1\x84\xD0\xB0\n");
  // "Ärger" sorts by "ärger", after the ASCII names; Cyrillic "Бета" by "бета", after "альфа".
  EXPECT_EQ(softwareNames(audit),
            (std::vector<std::string>{"Alpha", "beta", "Zeta", "\xC3\x84rger",
                                      "\xD0\xB0\xD0\xBB\xD1\x8C\xD1\x84\xD0\xB0",
                                      "\xD0\x91\xD0\xB5\xD1\x82\xD0\xB0"}));
}

TEST(BuildAudit, SortsDrivesByName) {
  Audit audit = built("@@vol\nDeviceID=D:\n@@vol\nDeviceID=C:\n@@vol\nDeviceID=E:\n");
  ASSERT_EQ(audit.Volumes.size(), 3u);
  EXPECT_EQ(audit.Volumes[0].Drive + audit.Volumes[1].Drive + audit.Volumes[2].Drive, "C:D:E:");
}

TEST(BuildAudit, SurvivesHostileRecords) {
  std::string manyNumbers = "@@dpid\nBytes=";
  for (int i = 0; i < 1000; ++i) manyNumbers += "99999999999,";
  std::string manyPrograms;
  for (int i = 0; i < 20000; ++i)
    manyPrograms += "@@sw\nDisplayName=p" + std::to_string(i % 7000) + "\n";
  const std::string cases[] = {
      "@@dpid\nBytes=" + std::string(66 * 2 - 1, ','),
      manyNumbers,
      "@@dpid\nBytes=a,b,,-7,1e9,\xFF",
      "@@enc\nChassisTypes=,,,\n@@cs\nPCSystemType=,,,",
      "@@ram\nCapacity=1e308\n@@ram\nCapacity=1e308\n@@cs\nTotalPhysicalMemory=-5",
      "@@cpu\nNumberOfCores=2147483647\n@@cpu\nNumberOfCores=2147483647\n",
      "@@ramarr\nMemoryDevices=2147483647\nMaxCapacityEx=1e308\n@@ramarr\nMemoryDevices=9\n",
      "@@os\nInstallDate=99999999999999\nLastBootUpTime=00000000000000\nVersion=10.",
      "@@os\nLastBootUpTime=99991231235959\n@@hotfix\nInstalledOn=0xFFFFFFFFFFFFFFFF\n",
      "@@bat\nName=x\n@@batfull\nFullChargedCapacity=1e308\n@@batdesign\nDesignedCapacity=1e-308",
      "@@av\nproductState=-2147483648\n@@net\nIPAddress=,,,\nDefaultIPGateway=,",
      manyPrograms,
  };
  for (const auto& c : cases) {
    Audit audit;
    BuildAudit(ParseOutput(c), audit, kNow);
    EXPECT_EQ(audit.WinLicStatus, "Unknown") << c.substr(0, 60);
  }
}

TEST(AuditTexts, RamText) {
  struct Case {
    double total;
    int used, slots;
    const char* want;
  } cases[] = {
      {16 * kGiB, 2, 4, "16 GB  (2 of 4 slots used)"},
      {16 * kGiB, 2, 0, "16 GB"},
      {16 * kGiB, 2, -1, "16 GB"},
      {0, 0, 2, "-  (0 of 2 slots used)"},
  };
  for (const auto& c : cases) {
    Audit audit;
    audit.RAMTotal = c.total;
    audit.RAMSlotsUsed = c.used;
    audit.RAMSlots = c.slots;
    EXPECT_EQ(audit.ramText(), c.want) << "slots " << c.slots;
  }
}

TEST(AuditTexts, DiskTextLeavesOutRemovableDisks) {
  Audit audit;
  auto disk = [](std::string type, double bytes, bool ssd) {
    Disk d;
    d.Type = std::move(type);
    d.Bytes = bytes;
    d.SSD = ssd;
    return d;
  };
  audit.Disks = {disk("SSD (NVMe)", 512e9, true), disk("USB / Removable", 64e9, false),
                 disk("HDD", 1e12, false)};
  EXPECT_EQ(audit.diskText(), "512 GB SSD (NVMe) + 1.0 TB HDD");
  EXPECT_TRUE(audit.hasSSD());
  audit.Disks.erase(audit.Disks.begin());
  audit.Disks.pop_back();
  EXPECT_EQ(audit.diskText(), "");
  EXPECT_FALSE(audit.hasSSD());
}

TEST(AuditTexts, OfficeAndAntivirusLists) {
  Audit audit;
  audit.OfficeInstalls = {"Microsoft Office Professional Plus 2016 16.0.4266.1001",
                          "Click-to-Run: O365ProPlusRetail, 64-bit, version 16.0.1"};
  audit.AVs = {"Windows Defender", "Acme AV"};
  EXPECT_EQ(audit.officeText(),
            "Microsoft Office Professional Plus 2016 16.0.4266.1001; Click-to-Run: "
            "O365ProPlusRetail, 64-bit, version 16.0.1");
  EXPECT_EQ(audit.avText(), "Windows Defender, Acme AV");
}

TEST(AuditTexts, FreePercentIsZeroWithoutASize) {
  const struct {
    double size, free, want;
  } cases[] = {
      {200, 50, 25},
      {100, 15, 15},
      {100, 100, 100},
      {0, 5, 0},
      {-1, 5, 0},
      {std::numeric_limits<double>::quiet_NaN(), 5, 0},
      // A drive whose share is 15 % only when rounded to a double: never below the line.
      {993826735516, 149074010327.4, 15},
  };
  for (const auto& c : cases) {
    Volume v;
    v.Size = c.size;
    v.Free = c.free;
    EXPECT_EQ(freePercent(v), c.want) << "size " << c.size << ", free " << c.free;
  }
}

}  // namespace
}  // namespace kestrane
