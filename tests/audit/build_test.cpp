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

// One line per field of fields.h, lists' elements included, as "key: value" ("programs[2].name"),
// in the table's order; a page-only text is labelled "page" and stands before the field it
// shows. Numbers, flags and instants as they are held (instants in UTC), so that a value the
// data file leaves out or rounds is seen too. A field of a new type fails to compile here.
struct ShowFields {
  std::ostream& out;
  std::string at;  // "" or "programs[2]."

  void operator()(const char* key, const auto& value, auto&&... form) const {
    const std::string name = at + (key == kPageOnly ? "page" : key);
    show(name, value, form...);
  }

  template <class T>
  void show(const std::string& name, const std::vector<T>& list, auto&&...) const {
    if (list.empty()) out << name << ": []\n";
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string element = name + "[" + std::to_string(i) + "]";
      if constexpr (std::is_same_v<T, std::string>) {
        out << element << ": " << list[i] << "\n";
      } else {
        visitFields(list[i], ShowFields{out, element + "."});
      }
    }
  }
  void show(const std::string& name, const std::vector<Requirement>& checks,
            Readiness verdict) const {
    out << name << ": "
        << (verdict == Readiness::kNone       ? "none"
            : verdict == Readiness::kReady    ? "ready"
            : verdict == Readiness::kNotReady ? "not ready"
                                              : "unknown")
        << "\n";
    show(name, checks);
  }
  void show(const std::string& name, const SecuritySettings& settings) const {
    visitFields(settings, ShowFields{out, name + "."});
  }
  template <class T>
  void show(const std::string& name, const std::optional<T>& record, auto&&...) const {
    if (!record) out << name << ": none\n";
    if (record) visitFields(*record, ShowFields{out, name + "."});
  }
  template <class T>
  void show(const std::string& name, const T& value, auto&&...) const {
    out << name << ": " << text(value) << "\n";
  }

  static std::string number(double value) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
  }
  static std::string instant(DateTime time) {
    if (time.isZero()) return "zero time";
    const CivilTime t = civilFromUnix(time.unixSeconds());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d UTC", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buf;
  }
  template <class T>
  static std::string text(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      return value;
    } else if constexpr (std::is_same_v<T, bool>) {
      return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int>) {
      return std::to_string(value);
    } else if constexpr (std::is_same_v<T, double>) {
      return number(value);
    } else if constexpr (std::is_same_v<T, Percent>) {
      return number(value.value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
      return instant(value);
    } else if constexpr (std::is_same_v<T, Elapsed>) {
      if (value.from.isZero() || value.to.isZero()) return "unknown";
      return std::to_string(value.to.unixSeconds() - value.from.unixSeconds());
    } else if constexpr (std::is_same_v<T, ServicingEnd>) {
      return dayText(value.lastDay) + " (" + std::string(value.release) +
             (value.longTerm ? ", long-term)" : ")");
    } else if constexpr (std::is_same_v<T, Met>) {
      return value == Met::kYes ? "yes" : value == Met::kNo ? "no" : "unknown";
    } else if constexpr (std::is_same_v<T, Flag>) {
      return value == Flag::kYes ? "yes" : value == Flag::kNo ? "no" : "unknown";
    } else {
      static_assert(sizeof(T) == 0, "a field type that show() does not print yet");
    }
  }
};

// A whole built audit, so that one comparison covers every field: each field of the table,
// then the page's texts that are made from several fields.
std::string show(const Audit& a) {
  std::ostringstream out;
  visitFields(a, ShowFields{out, ""});
  out << "page ramText: " << a.ramText() << "\n";
  out << "page officeText: " << a.officeText() << "\n";
  for (size_t i = 0; i < a.Volumes.size(); ++i) {
    out << "page drives[" << i << "] sizes: " << sizeText(a.Volumes[i].Size) << " | "
        << sizeText(a.Volumes[i].Free) << "\n";
  }
  return out.str();
}

TEST(BuildAudit, RecordedLaptop) {
  Audit audit;
  BuildAudit(ParseOutput(test::readData("collector-output.txt")), audit, kNow);
  EXPECT_EQ(show(audit), test::readData("collector-output.audit.txt"));
}

// The office desktop's output is what the collector script itself printed in PowerShell for that
// recorded machine (tests/data/machines/office-desktop.json); built at the machine's own clock.
TEST(BuildAudit, RecordedOfficeDesktop) {
  Audit audit;
  BuildAudit(ParseOutput(test::readData("collector-office-desktop.txt")), audit,
             dmtf("20240619143027"));
  EXPECT_EQ(show(audit), test::readData("collector-office-desktop.audit.txt"));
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
