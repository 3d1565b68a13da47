#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/audit.h"
#include "audit/values.h"
#include "collect/parser.h"

namespace kestrane {
namespace {

const DateTime kNow = dmtf("20240523101530");

Audit built(std::string_view output) {
  Audit audit;
  buildAuditAt(ParseOutput(output), audit, kNow);
  return audit;
}

std::vector<std::string> softwareNames(const Audit& audit) {
  std::vector<std::string> names;
  for (const auto& s : audit.Software) names.push_back(s.Name);
  return names;
}

TEST(BuildAudit, EmptyRawStillGivesACompleteRecord) {
  Audit audit = built("");
  EXPECT_EQ(audit.DomainLabel, "Workgroup");
  EXPECT_EQ(audit.WinLicStatus, "Unknown");
  EXPECT_EQ(audit.InstallDate, "-");
  EXPECT_EQ(audit.LastBoot, "-");
  EXPECT_EQ(audit.Uptime, "");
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
  EXPECT_EQ(audit.BIOS, "First");
}

TEST(BuildAudit, KeepsTheFormValues) {
  Audit audit;
  audit.Customer = "Acme";
  audit.Asset = "TYPED-1";
  audit.FullKey = true;
  audit.Date = kNow;
  buildAuditAt(ParseOutput("@@enc\nSMBIOSAssetTag=FROM-FIRMWARE\n"), audit, kNow);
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

TEST(AuditTexts, RamText) {
  constexpr double kGiB = 1073741824.0;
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
  auto disk = [](std::string type, std::string size, bool ssd) {
    Disk d;
    d.Type = std::move(type);
    d.Size = std::move(size);
    d.SSD = ssd;
    return d;
  };
  audit.Disks = {disk("SSD (NVMe)", "512 GB", true), disk("USB / Removable", "64 GB", false),
                 disk("HDD", "1.0 TB", false)};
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

}  // namespace
}  // namespace kestrane
