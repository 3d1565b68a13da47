#include "assess/findings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "audit/audit.h"
#include "audit/lifecycle.h"
#include "audit/security.h"
#include "audit/security_rows.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/zone.h"
#include "collect/parser.h"

namespace kestrane {
namespace {

using Texts = std::vector<std::string>;

// Both lists in one text, so that a row fails with one readable difference.
std::string printed(const Texts& warn, const Texts& good) {
  std::string out = "Warn:\n";
  for (const auto& s : warn) out += "  " + s + "\n";
  out += "Good:\n";
  for (const auto& s : good) out += "  " + s + "\n";
  return out;
}

// What BuildAudit leaves when everything is present but nothing is notable: only the rules that
// always speak (activation, antivirus) add a text.
Audit quiet() {
  Audit a;
  a.WinLicStatus = "Activated";
  a.AVs = {"Defender"};
  a.AVOn = {"Defender"};
  a.LastUpdateDays = -1;
  a.OfficeInstalls = {"Microsoft Office Professional Plus 2019"};
  return a;
}

Disk disk(std::string name, std::string type, bool ssd, std::string health = "Healthy",
          bool bad = false) {
  Disk d;
  d.System = true;
  d.Name = std::move(name);
  d.Type = std::move(type);
  d.SSD = ssd;
  d.Health = std::move(health);
  d.Bad = bad;
  return d;
}

Volume volume(std::string drive, double size, double free) {
  Volume v;
  v.Drive = std::move(drive);
  v.Size = size;
  v.Free = free;
  return v;
}

const std::string kActivated = "Windows is activated.";
const std::string kDefenderOn = "Antivirus active: Defender.";
const std::string kHDD =
    "System uses a hard disk (HDD) - upgrading to SSD will make the computer much faster.";

struct Row {
  const char* name;
  std::function<void(Audit&)> change;  // applied to quiet()
  Texts warn, good;
};

void runRows(const std::vector<Row>& rows) {
  for (const auto& row : rows) {
    Audit a = quiet();
    row.change(a);
    findings(a);
    EXPECT_EQ(printed(a.Warn, a.Good), printed(row.warn, row.good)) << "row: " << row.name;
  }
}

TEST(Findings, WholeMachines) {
  runRows({
      {"healthy machine",
       [](Audit& a) {
         a.WinMajor = "11";
         a.RAMTotal = 16 * kGiB;
         a.RAMSlotsUsed = 2;
         a.RAMSlots = 2;
         a.Disks = {disk("Samsung SSD 980 PRO 1TB", "SSD (NVMe)", true)};
         a.Volumes = {volume("C:", 930 * kGiB, 612 * kGiB), volume("D:", 100 * kGiB, 50 * kGiB)};
         a.LastUpdateDays = 12;
         a.LastUpdateTime = dmtf("20240303");
         a.OfficeLics = {
             {"Office 19, Office19ProPlus2019R_Retail", "Activated", "Retail", "XXXXX"}};
       },
       {},
       {"Windows 11 - currently supported by Microsoft.", kActivated, "RAM 16 GB.",
        "SSD storage installed.", kDefenderOn, "Windows updates installed recently (03-03-2024)."}},
      {"everything wrong, in rule order",
       [](Audit& a) {
         a.WinMajor = "7";
         a.WinLicStatus = "Notification mode";
         a.RAMTotal = 4 * kGiB;
         a.RAMSlotsUsed = 1;
         a.RAMSlots = 2;
         a.Disks = {disk("ST500DM002", "HDD", false, "Warning", true)};
         a.Volumes = {volume("C:", 100 * kGiB, 10 * kGiB)};
         a.AVOn = {};
         a.AVBad = {"Defender"};
         a.LastUpdateDays = 400;
         a.LastUpdateTime = dmtf("20230101");
         a.OfficeInstalls = {};
         a.OfficeLics = {{"Office 16, Office16StandardVL_KMS_Client", "Licensed", "Volume", ""}};
         a.BatteryHealth = 30;
       },
       {"Windows 7 is no longer supported by Microsoft - no security updates. Upgrade "
        "recommended.",
        "Windows is NOT activated (Notification mode).",
        "RAM is only 4.0 GB - 8 GB or more recommended for smooth working.",
        "Disk \"ST500DM002\" health is Warning - back up data and replace the disk.", kHDD,
        "Drive C: has only 10% free space (10 GB free) - clean up or add storage.",
        "Antivirus is OFF or OUT OF DATE (Defender).",
        "Last Windows update was installed 400 days ago (01-01-2023) - run Windows Update.",
        "No Microsoft Office found.",
        "Office 16, Office16StandardVL_KMS_Client is NOT activated (Licensed).",
        "Battery health is low (30%) - battery replacement recommended."},
       {"1 of 2 RAM slots used - RAM can be upgraded."}},
      {"nothing readable, as BuildAudit leaves it",
       [](Audit& a) {
         a = Audit{};
         a.WinLicStatus = "Unknown";
         a.LastUpdateDays = -1;
       },
       {"Windows activation status could not be read.",
        "No antivirus registered in Windows Security Center.", "No Microsoft Office found."},
       {}},
      // A fresh record's defaults are read as data: an empty licence status is "not activated"
      // and 0 days counts as a recent update. BuildAudit always sets both before this runs.
      {"empty audit",
       [](Audit& a) { a = Audit{}; },
       {"Windows is NOT activated ().", "No antivirus registered in Windows Security Center.",
        "No Microsoft Office found."},
       {"Windows updates installed recently ()."}},
  });
}

TEST(Findings, WindowsAndActivation) {
  runRows({
      {"no version", [](Audit& a) { a.WinMajor = ""; }, {}, {kActivated, kDefenderOn}},
      {"Windows 11",
       [](Audit& a) { a.WinMajor = "11"; },
       {},
       {"Windows 11 - currently supported by Microsoft.", kActivated, kDefenderOn}},
      // No audit day: no end has passed.
      {"Windows 10",
       [](Audit& a) { a.WinMajor = "10"; },
       {"Windows 10 support ends on 14-10-2025 (security updates after that only with paid ESU). "
        "Plan upgrade to Windows 11."},
       {kActivated, kDefenderOn}},
      {"Windows 8.1",
       [](Audit& a) { a.WinMajor = "8.1"; },
       {"Windows 8.1 is no longer supported by Microsoft - no security updates. Upgrade "
        "recommended."},
       {kActivated, kDefenderOn}},
      {"Windows 8",
       [](Audit& a) { a.WinMajor = "8"; },
       {"Windows 8 is no longer supported by Microsoft - no security updates. Upgrade "
        "recommended."},
       {kActivated, kDefenderOn}},
      {"status unreadable",
       [](Audit& a) { a.WinLicStatus = "Unknown"; },
       {"Windows activation status could not be read."},
       {kDefenderOn}},
      {"grace period",
       [](Audit& a) { a.WinLicStatus = "Out-Of-Box Grace Period"; },
       {"Windows is NOT activated (Out-Of-Box Grace Period)."},
       {kDefenderOn}},
      {"activated in another case is not activated",
       [](Audit& a) { a.WinLicStatus = "activated"; },
       {"Windows is NOT activated (activated)."},
       {kDefenderOn}},
  });
}

// The servicing facts of a Windows as the builder fills them, audited at noon (local time) of
// the given day.
std::function<void(Audit&)> windowsOn(const char* major, const char* release, const char* edition,
                                      int build, CivilTime day) {
  return [=](Audit& a) {
    a.WinMajor = major;
    a.WinRelease = release;
    a.Edition = edition;
    a.WinServicing = servicingEnd(major, release, edition, build);
    CivilTime noon = day;
    noon.hour = 12;
    int64_t seconds = 0;
    if (localToInstant(noon, seconds)) a.Date = DateTime::fromUnix(seconds);
  };
}

TEST(Findings, WindowsRelease) {
  const CivilTime today{2026, 12, 17, 0, 0, 0};
  const std::string w11Good = "Windows 11 - currently supported by Microsoft.";
  const std::string ltscGood = "Windows 10 Enterprise LTSC - currently supported by Microsoft.";
  const std::string w10Warn =
      "Windows 10 support ended on 14-10-2025 (security updates only with paid ESU). Plan "
      "upgrade to Windows 11.";
  runRows({
      // The report that first ticked this one as supported, a year after its end.
      {"11 Pro 23H2 after its end",
       windowsOn("11", "23H2", "Professional", 22631, today),
       {"Windows 11 version 23H2 is no longer supported by Microsoft (since 11-11-2025) - "
        "install the latest feature update."},
       {kActivated, kDefenderOn}},
      {"11 Enterprise 23H2 on its last day",
       windowsOn("11", "23H2", "Enterprise", 22631, CivilTime{2026, 11, 10, 0, 0, 0}),
       {"Windows 11 version 23H2 is supported by Microsoft for less than six months (until "
        "10-11-2026) - install the latest feature update."},
       {kActivated, kDefenderOn}},
      {"11 Enterprise 23H2 the day before the six months",
       windowsOn("11", "23H2", "Enterprise", 22631, CivilTime{2026, 5, 9, 0, 0, 0}),
       {},
       {w11Good, kActivated, kDefenderOn}},
      {"11 Enterprise 23H2 six months before its end",
       windowsOn("11", "23H2", "Enterprise", 22631, CivilTime{2026, 5, 10, 0, 0, 0}),
       {"Windows 11 version 23H2 is supported by Microsoft for less than six months (until "
        "10-11-2026) - install the latest feature update."},
       {kActivated, kDefenderOn}},
      {"11 Enterprise 23H2 the day after",
       windowsOn("11", "23H2", "Enterprise", 22631, CivilTime{2026, 11, 11, 0, 0, 0}),
       {"Windows 11 version 23H2 is no longer supported by Microsoft (since 10-11-2026) - "
        "install the latest feature update."},
       {kActivated, kDefenderOn}},
      {"11 Home 25H2",
       windowsOn("11", "25H2", "Core", 26200, today),
       {},
       {w11Good, kActivated, kDefenderOn}},
      {"11 release the table lacks",
       windowsOn("11", "27H2", "Core", 26500, today),
       {},
       {w11Good, kActivated, kDefenderOn}},
      {"11 edition the table lacks",
       windowsOn("11", "23H2", "Team", 22631, today),
       {},
       {w11Good, kActivated, kDefenderOn}},
      {"11 without an audit date",
       windowsOn("11", "23H2", "Professional", 22631, CivilTime{}),
       {},
       {w11Good, kActivated, kDefenderOn}},
      {"10 Pro 22H2 keeps its sentence",
       windowsOn("10", "22H2", "Professional", 19045, today),
       {w10Warn},
       {kActivated, kDefenderOn}},
      {"10 Enterprise 21H2 keeps its sentence",
       windowsOn("10", "21H2", "Enterprise", 19044, today),
       {w10Warn},
       {kActivated, kDefenderOn}},
      {"10 LTSC 2021 in support",
       windowsOn("10", "21H2", "EnterpriseS", 19044, CivilTime{2026, 7, 11, 0, 0, 0}),
       {},
       {ltscGood, kActivated, kDefenderOn}},
      {"10 LTSC 2021 within six months of its end",
       windowsOn("10", "21H2", "EnterpriseS", 19044, today),
       {"Windows 10 Enterprise LTSC version 21H2 is supported by Microsoft for less than six "
        "months (until 12-01-2027) - move to a supported Windows release."},
       {kActivated, kDefenderOn}},
      // The report said "ended" while the overview said "ends within 6 months".
      {"10 Pro 22H2 before its end",
       windowsOn("10", "22H2", "Professional", 19045, CivilTime{2025, 5, 1, 0, 0, 0}),
       {"Windows 10 support ends on 14-10-2025 (security updates after that only with paid ESU). "
        "Plan upgrade to Windows 11."},
       {kActivated, kDefenderOn}},
      {"10 Pro 22H2 on its last day",
       windowsOn("10", "22H2", "Professional", 19045, CivilTime{2025, 10, 14, 0, 0, 0}),
       {"Windows 10 support ends on 14-10-2025 (security updates after that only with paid ESU). "
        "Plan upgrade to Windows 11."},
       {kActivated, kDefenderOn}},
      {"10 Pro 22H2 the day after",
       windowsOn("10", "22H2", "Professional", 19045, CivilTime{2025, 10, 15, 0, 0, 0}),
       {w10Warn},
       {kActivated, kDefenderOn}},
      // A long-term edition gets no feature updates: it once was told to install one.
      {"10 LTSB 2016 after its end",
       windowsOn("10", "1607", "EnterpriseS", 14393, today),
       {"Windows 10 Enterprise LTSC version 1607 is no longer supported by Microsoft (since "
        "13-10-2026) - move to a supported Windows release."},
       {kActivated, kDefenderOn}},
      {"10 IoT LTSB 2015 after its end",
       windowsOn("10", "1507", "IoTEnterpriseS", 10240, today),
       {"Windows 10 Enterprise LTSC version 1507 is no longer supported by Microsoft (since "
        "14-10-2025) - move to a supported Windows release."},
       {kActivated, kDefenderOn}},
      {"11 LTSC 2024 after its end",
       windowsOn("11", "24H2", "EnterpriseS", 26100, CivilTime{2029, 10, 10, 0, 0, 0}),
       {"Windows 11 version 24H2 is no longer supported by Microsoft (since 09-10-2029) - move "
        "to a supported Windows release."},
       {kActivated, kDefenderOn}},
      {"11 SE 24H2 after its end",
       windowsOn("11", "24H2", "CloudEdition", 26100, today),
       {"Windows 11 version 24H2 is no longer supported by Microsoft (since 13-10-2026) - "
        "install the latest feature update."},
       {kActivated, kDefenderOn}},
      {"10 long-term edition the table lacks",
       windowsOn("10", "", "IoTEnterpriseS", 19041, today),
       {},
       {ltscGood, kActivated, kDefenderOn}},
  });
}

// A Windows Server of the build on day, as the collector names it.
std::function<void(Audit&)> serverOn(const char* major, int build, CivilTime day) {
  return [=](Audit& a) {
    windowsOn(major, "", "ServerStandard", build, day)(a);
    a.Server = true;
    a.OSName = "Windows Server Standard";
    a.WinServicing = serverServicingEnd(build);
  };
}

// A Windows Server 2019 was once told to plan Windows 11, and that it had no Office.
TEST(Findings, WindowsServer) {
  const CivilTime today{2026, 12, 17, 0, 0, 0};
  const auto withoutOffice = [](std::function<void(Audit&)> server) {
    return [=](Audit& a) {
      server(a);
      a.OfficeInstalls.clear();
    };
  };
  runRows({
      {"Windows Server 2019 without Office",
       withoutOffice(serverOn("10", 17763, today)),
       {},
       {"Windows Server 2019 - currently supported by Microsoft.", kActivated, kDefenderOn}},
      {"Windows Server 2016 within six months of its end",
       serverOn("10", 14393, today),
       {"Windows Server 2016 is supported by Microsoft for less than six months (until "
        "12-01-2027) - move to a supported Windows Server release."},
       {kActivated, kDefenderOn}},
      {"Windows Server 2012 R2 after its end",
       serverOn("8.1", 9600, today),
       {"Windows Server 2012 R2 is no longer supported by Microsoft (since 10-10-2023) - move "
        "to a supported Windows Server release."},
       {kActivated, kDefenderOn}},
      {"Windows Server 2025, of Windows 11's build",
       serverOn("11", 26100, today),
       {},
       {"Windows Server 2025 - currently supported by Microsoft.", kActivated, kDefenderOn}},
      {"a server build the table lacks",
       serverOn("10", 25398, today),
       {},
       {"Windows Server Standard - currently supported by Microsoft.", kActivated, kDefenderOn}},
  });
}

TEST(Findings, Windows11Readiness) {
  // No audit day: no end has passed.
  const std::string w10Warn =
      "Windows 10 support ends on 14-10-2025 (security updates after that only with paid ESU). "
      "Plan upgrade to Windows 11.";
  auto verdict = [](Readiness ready, std::vector<Requirement> checks) {
    return [=](Audit& a) {
      a.WinMajor = "10";
      a.W11Ready = ready;
      a.W11Checks = checks;
    };
  };
  const Requirement cpuNo{"Processor", "Intel Core i5-6500", Met::kNo,
                          "processor not supported (Intel Core i5-6500, 6th generation or older)"};
  const Requirement tpmNo{"TPM", "Trusted Platform Module 1.2", Met::kNo, "TPM 1.2"};
  const Requirement tpmUnknown{"TPM", "Could not be read", Met::kUnknown, "TPM unknown"};
  const Requirement fwYes{"Firmware", "UEFI, Secure Boot on", Met::kYes, ""};
  const Requirement diskUnknown{"System disk", "", Met::kUnknown, "system disk unknown"};
  runRows({
      {"not ready names the unmet, not the unknown",
       verdict(Readiness::kNotReady, {cpuNo, tpmNo, fwYes, diskUnknown}),
       {w10Warn,
        "This PC cannot be upgraded to Windows 11: processor not supported (Intel Core i5-6500, "
        "6th generation or older), TPM 1.2."},
       {kActivated, kDefenderOn}},
      {"ready",
       verdict(Readiness::kReady, {fwYes}),
       {w10Warn},
       {"This PC meets the Windows 11 requirements - it can be upgraded.", kActivated,
        kDefenderOn}},
      {"unknown",
       verdict(Readiness::kUnknown, {tpmUnknown, fwYes, diskUnknown}),
       {w10Warn,
        "Windows 11 readiness could not be fully checked: TPM unknown, system disk unknown."},
       {kActivated, kDefenderOn}},
      {"no verdict", verdict(Readiness::kNone, {}), {w10Warn}, {kActivated, kDefenderOn}},
  });
}

TEST(Findings, Memory) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  runRows({
      {"exactly 7.5 GiB",
       [](Audit& a) { a.RAMTotal = 7.5 * kGiB; },
       {},
       {kActivated, "RAM 7.5 GB.", kDefenderOn}},
      {"a byte below 7.5 GiB prints the same size but warns",
       [](Audit& a) { a.RAMTotal = 7.5 * kGiB - 1; },
       {"RAM is only 7.5 GB - 8 GB or more recommended for smooth working."},
       {kActivated, kDefenderOn}},
      {"none", [](Audit& a) { a.RAMTotal = 0; }, {}, {kActivated, kDefenderOn}},
      {"negative", [](Audit& a) { a.RAMTotal = -kGiB; }, {}, {kActivated, kDefenderOn}},
      {"not a number", [=](Audit& a) { a.RAMTotal = nan; }, {}, {kActivated, kDefenderOn}},
      {"2 of 4 slots",
       [](Audit& a) {
         a.RAMTotal = 8 * kGiB;
         a.RAMSlotsUsed = 2;
         a.RAMSlots = 4;
       },
       {},
       {kActivated, "RAM 8.0 GB.", "2 of 4 RAM slots used - RAM can be upgraded.", kDefenderOn}},
      {"0 of 4 slots",
       [](Audit& a) {
         a.RAMSlotsUsed = 0;
         a.RAMSlots = 4;
       },
       {},
       {kActivated, kDefenderOn}},
      {"4 of 4 slots",
       [](Audit& a) {
         a.RAMSlotsUsed = 4;
         a.RAMSlots = 4;
       },
       {},
       {kActivated, kDefenderOn}},
      {"more used than slots",
       [](Audit& a) {
         a.RAMSlotsUsed = 3;
         a.RAMSlots = 2;
       },
       {},
       {kActivated, kDefenderOn}},
  });
}

TEST(Findings, Storage) {
  runRows({
      {"two bad disks come before the hard-disk warning",
       [](Audit& a) {
         a.Disks = {disk("WDC WD10EZEX", "HDD", false, "Warning", true),
                    disk("Good One", "HDD", false),
                    disk("ST1000LM035", "HDD", false, "Unhealthy", true)};
       },
       {"Disk \"WDC WD10EZEX\" health is Warning - back up data and replace the disk.",
        "Disk \"ST1000LM035\" health is Unhealthy - back up data and replace the disk.", kHDD},
       {kActivated, kDefenderOn}},
      {"bad SSD beside a hard disk",
       [](Audit& a) {
         a.Disks = {disk("HDD", "HDD", false),
                    disk("Crucial MX500", "SSD", true, "Unhealthy", true)};
       },
       {"Disk \"Crucial MX500\" health is Unhealthy - back up data and replace the disk."},
       {kActivated, "SSD storage installed.", kDefenderOn}},
      {"only a USB disk",
       [](Audit& a) { a.Disks = {disk("SanDisk Cruzer", "USB / Removable", false)}; },
       {},
       {kActivated, kDefenderOn}},
      {"a hard disk that does not hold drive C:",
       [](Audit& a) {
         a.Disks = {disk("VBOX HARDDISK", "Not detected", false), disk("WD Blue", "HDD", false)};
         a.Disks[1].System = false;
       },
       {},
       {kActivated, kDefenderOn}},
      {"the system disk not known",
       [](Audit& a) {
         a.Disks = {disk("WD Blue", "HDD", false)};
         a.Disks[0].System = false;
       },
       {},
       {kActivated, kDefenderOn}},
      // Once the hard-disk observation, on every Windows 7 PC: the type is not known.
      {"undetected type",
       [](Audit& a) { a.Disks = {disk("VBOX HARDDISK", "Not detected", false)}; },
       {},
       {kActivated, kDefenderOn}},
      {"no disks", [](Audit& a) { a.Disks = {}; }, {}, {kActivated, kDefenderOn}},
      {"exactly 15% free",
       [](Audit& a) { a.Volumes = {volume("C:", 100 * kGiB, 15 * kGiB)}; },
       {},
       {kActivated, kDefenderOn}},
      // Exactly 15% as a double but a shade under as an 80-bit x87 value: no warning in any
      // build, as the page's cell and the summary agree.
      {"15% free in double precision",
       [](Audit& a) { a.Volumes = {volume("C:", 993826735516, 149074010327.4)}; },
       {},
       {kActivated, kDefenderOn}},
      {"a byte under 15% free is still printed as 15%",
       [](Audit& a) { a.Volumes = {volume("C:", 100 * kGiB, 15 * kGiB - 1)}; },
       {"Drive C: has only 15% free space (15 GB free) - clean up or add storage."},
       {kActivated, kDefenderOn}},
      {"several drives in list order",
       [](Audit& a) {
         a.Volumes = {volume("C:", 237 * kGiB, 2.5 * kGiB), volume("D:", 100 * kGiB, 60 * kGiB),
                      volume("E:", 10 * kGiB, 0)};
       },
       {"Drive C: has only 1% free space (2.5 GB free) - clean up or add storage.",
        "Drive E: has only 0% free space (- free) - clean up or add storage."},
       {kActivated, kDefenderOn}},
      {"size 0 is skipped",
       [](Audit& a) {
         a.Volumes = {volume("X:", 0, 0), volume("Y:", 0, kGiB)};
       },
       {},
       {kActivated, kDefenderOn}},
  });
}

TEST(Findings, SecurityUpdatesOfficeBattery) {
  runRows({
      {"no antivirus",
       [](Audit& a) {
         a.AVs = {};
         a.AVOn = {};
       },
       {"No antivirus registered in Windows Security Center."},
       {kActivated}},
      {"one on, one off",
       [](Audit& a) {
         a.AVs = {"Windows Defender", "Avast Antivirus"};
         a.AVOn = {"Avast Antivirus"};
         a.AVBad = {"Windows Defender"};
       },
       {},
       {kActivated, "Antivirus active: Avast Antivirus."}},
      {"two on",
       [](Audit& a) {
         a.AVs = {"A", "B"};
         a.AVOn = {"A", "B"};
       },
       {},
       {kActivated, "Antivirus active: A, B."}},
      {"all off",
       [](Audit& a) {
         a.AVs = {"A", "B"};
         a.AVOn = {};
         a.AVBad = {"A", "B"};
       },
       {"Antivirus is OFF or OUT OF DATE (A, B)."},
       {kActivated}},
      {"update 45 days ago",
       [](Audit& a) {
         a.LastUpdateDays = 45;
         a.LastUpdateTime = dmtf("20240120");
       },
       {},
       {kActivated, kDefenderOn, "Windows updates installed recently (20-01-2024)."}},
      {"update 46 days ago",
       [](Audit& a) {
         a.LastUpdateDays = 46;
         a.LastUpdateTime = dmtf("20240119");
       },
       {"Last Windows update was installed 46 days ago (19-01-2024) - run Windows Update."},
       {kActivated, kDefenderOn}},
      {"update today",
       [](Audit& a) {
         a.LastUpdateDays = 0;
         a.LastUpdateTime = dmtf("20240305");
       },
       {},
       {kActivated, kDefenderOn, "Windows updates installed recently (05-03-2024)."}},
      {"no update date", [](Audit& a) { a.LastUpdateDays = -1; }, {}, {kActivated, kDefenderOn}},
      {"no Office and a licence of unknown status",
       [](Audit& a) {
         a.OfficeInstalls = {};
         a.OfficeLics = {{"Office 15, OfficeProPlusVL_MAK", "Unknown", "Volume", "ABCDE"}};
       },
       {"No Microsoft Office found.", "Office 15, OfficeProPlusVL_MAK is NOT activated (Unknown)."},
       {kActivated, kDefenderOn}},
      {"only licences not activated are named",
       [](Audit& a) {
         a.OfficeLics = {{"Office A", "Activated", "", ""},
                         {"Office B", "Notification mode", "", ""},
                         {"Office C", "", "", ""}};
       },
       {"Office B is NOT activated (Notification mode).", "Office C is NOT activated ()."},
       {kActivated, kDefenderOn}},
      {"battery health 0", [](Audit& a) { a.BatteryHealth = 0; }, {}, {kActivated, kDefenderOn}},
      {"battery health 1",
       [](Audit& a) { a.BatteryHealth = 1; },
       {"Battery health is low (1%) - battery replacement recommended."},
       {kActivated, kDefenderOn}},
      {"battery health 59",
       [](Audit& a) { a.BatteryHealth = 59; },
       {"Battery health is low (59%) - battery replacement recommended."},
       {kActivated, kDefenderOn}},
      {"battery health 60", [](Audit& a) { a.BatteryHealth = 60; }, {}, {kActivated, kDefenderOn}},
      {"battery health negative",
       [](Audit& a) { a.BatteryHealth = -5; },
       {},
       {kActivated, kDefenderOn}},
  });
}

// The security settings' observations come last, one for each risky check; the one good point
// needs every check read.
TEST(Findings, SecuritySettings) {
  const Flag Y = Flag::kYes, N = Flag::kNo, U = Flag::kUnknown;
  auto settings = [](FirstSettings first, bool laterSafe = true) {
    return [=](Audit& a) { a.Security = withLaterChecks(settingsOf(first), laterSafe); };
  };
  runRows({
      {"every setting safe",
       settings({Y, N, U, N, N, Y, Y, Y, N, Y, N}),
       {},
       {kActivated, kDefenderOn, "No risky security settings found."}},
      {"every setting risky, in the page's order",
       settings({N, Y, N, Y, Y, N, Y, N, Y, N, Y}, false),
       {"User Account Control is switched off - every program runs with full rights. Switch it "
        "back on.",
        "Remote Desktop is open without network-level authentication - require it or switch "
        "Remote Desktop off.",
        "A sign-in password is stored in the registry in plain text, readable by anyone - remove "
        "the stored password.",
        "Windows Firewall is off (Domain, Public) - switch it on unless another firewall "
        "protects this PC.",
        "The signed-in user is an administrator and User Account Control is off - use a "
        "standard account for daily work.",
        "Windows Update is switched off - switch the service back on.",
        "The guest account is switched on - switch it off.",
        "Old file sharing (SMB 1) is on (server and client) - switch off SMB 1.0/CIFS File "
        "Sharing Support in Windows Features.",
        "The screen never locks when nobody uses the PC - let it lock within 15 minutes.",
        "Local accounts without a password: Reception - set a password or switch the account "
        "off.",
        "The system drive is not encrypted - the disk of a stolen PC can be read in any other "
        "PC."},
       {kActivated, kDefenderOn}},
      {"an administrator with User Account Control on is no risk",
       settings({Y, N, U, N, N, Y, Y, Y, Y, Y, N}),
       {},
       {kActivated, kDefenderOn, "No risky security settings found."}},
      {"one setting unread: neither its observation nor the good point",
       settings({Y, N, U, N, N, Y, Y, Y, N, U, N}),
       {},
       {kActivated, kDefenderOn}},
      {"nothing read, as from an older collector",
       [](Audit& a) { a.Security = {}; },
       {},
       {kActivated, kDefenderOn}},
  });
}

// A password in the registry can be read by anyone on the PC whether or not Windows signs in
// with it: it was once reported as absent, with the good point, when automatic sign-in was off.
TEST(Findings, StoredPasswordAsCollected) {
  const std::string kStored =
      "A sign-in password is stored in the registry in plain text, readable by anyone - remove "
      "the stored password.";
  const std::string kSafe =
      "@@uac\nEnableLUA=1\n@@rdp\nfDenyTSConnections=1\nPolicyDenyTSConnections=\n"
      "UserAuthentication=1\n@@firewall\nDomain=1\nPrivate=1\nPublic=1\nPolicyDomain=\n"
      "PolicyPrivate=\nPolicyPublic=\n@@wuauserv\nStart=3\n@@admin\nAdministrator=False\n"
      "@@guest\nCount=1\nDisabled=True\n@@smb1\nServer=0\nClientStart=4\n@@screenlock\n"
      "InactivityTimeoutSecs=600\n@@nopw\nCount=0\n@@bitlocker\nProtection=1\n@@sw\n"
      "DisplayName=Veeam Agent for Microsoft Windows\nPublisher=Veeam Software Group GmbH\n";
  struct Case {
    const char* name;
    const char* autologon;
    Texts warn, good;
  };
  const Case cases[] = {
      {"stored, automatic sign-in on",
       "AutoAdminLogon=1\nDefaultPassword=True\n",
       {kStored},
       {kActivated, kDefenderOn}},
      {"stored, automatic sign-in off",
       "AutoAdminLogon=0\nDefaultPassword=True\n",
       {kStored},
       {kActivated, kDefenderOn}},
      {"stored, automatic sign-in never set",
       "AutoAdminLogon=\nDefaultPassword=True\n",
       {kStored},
       {kActivated, kDefenderOn}},
      {"none stored, automatic sign-in on",
       "AutoAdminLogon=1\nDefaultPassword=False\n",
       {},
       {kActivated, kDefenderOn, kNoRiskySettings}},
      {"none stored, automatic sign-in off",
       "AutoAdminLogon=0\nDefaultPassword=False\n",
       {},
       {kActivated, kDefenderOn, kNoRiskySettings}},
  };
  for (const Case& c : cases) {
    Audit a = quiet();
    securitySection(ParseOutput(kSafe + "@@autologon\n" + c.autologon), a);
    findings(a);
    EXPECT_EQ(printed(a.Warn, a.Good), printed(c.warn, c.good)) << c.name;
  }
}

TEST(Findings, AppendsAfterExistingTexts) {
  Audit a = quiet();
  a.Warn = {"earlier warning"};
  a.Good = {"earlier point"};
  a.BatteryHealth = 10;
  findings(a);
  EXPECT_EQ(
      printed(a.Warn, a.Good),
      printed({"earlier warning", "Battery health is low (10%) - battery replacement recommended."},
              {"earlier point", kActivated, kDefenderOn}));
}

}  // namespace
}  // namespace kestrane
