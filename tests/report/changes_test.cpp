#include "audit/changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audit/audit.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "report/html.h"
#include "report/json.h"

namespace kestrane {
namespace {

using nlohmann::json;

// A small audit of one laptop, the "then" of every case; each case changes a copy.
Audit laptop() {
  Audit a;
  a.Date = dmtf("20240514091500");
  a.Computer = "HALDEN-LT07";
  a.Maker = "Corvell Systems";
  a.Model = "Lumen 14 G3";
  a.Serial = "CVL8K2M4Q7";
  a.OSName = "Windows 10 Pro";
  a.WinRelease = "22H2";
  a.OSVersion = "22H2 (build 19045.4412)";
  a.WinLicStatus = "Activated";
  a.CPU = "Vantic V5-4380U";
  a.RAMTotal = 8 * kGiB;
  a.RAM = {{"DIMM A", "DDR4", "3200 MHz", "Keldmar", "KM8D4", 8 * kGiB, 3200}};
  a.Disks = {{"Orvane NV3 512GB", "SSD (NVMe)", "NVMe", "Healthy", "0025_A1", false, true, 512e9}};
  a.GPU = "Vantic UHD 620";
  a.Volumes = {{"C:", "Windows", "NTFS", 100 * kGiB, 40 * kGiB}};
  a.Software = {{"Harbor VPN Client", "5.8", "Harbor Networks", ""},
                {"Quillnote", "8.6", "Quillnote Project", ""}};
  a.Warn = {"Office is NOT activated."};
  return a;
}

Disk disk(const std::string& name, const std::string& serial) {
  return {name, "SSD", "SATA", "Healthy", serial, false, true, 256e9};
}

// The section as lines of cells, "a | b | c", markup dropped: what a reader of the page sees.
std::string sectionText(const std::string& page) {
  const size_t from = page.find("<h2>CHANGES SINCE");
  if (from == std::string::npos) return "(no section)";
  const size_t to = page.find("<h2>", from + 1);
  const std::string markup = page.substr(from, to - from);
  std::string text;
  bool inTag = false;
  std::string tag;
  for (char c : markup) {
    if (c == '<') {
      inTag = true;
      tag.clear();
    } else if (c == '>') {
      inTag = false;
      if (tag == "/h2" || tag == "/tr") text += '\n';
      if ((tag.starts_with("td") || tag.starts_with("th")) && !text.empty() &&
          text.back() != '\n') {
        text += " | ";
      }
    } else if (inTag) {
      tag += c;
    } else {
      text += c;
    }
  }
  return text;
}

// The data file's "changes" of two audits that differ in nothing: every member that only a
// change fills is null or empty; the free-space reading is always there.
const char kNoChanges[] = R"j({
  "windowsName": null, "release": null, "build": null, "licenceStatus": null,
  "processor": null, "memory": null, "memoryModulesAdded": [], "memoryModulesRemoved": [],
  "disksAdded": [], "disksRemoved": [], "graphics": null,
  "programsInstalled": [], "programsRemoved": [], "programsUpdated": [],
  "drives": [{"drive": "C:", "wasFreeBytes": 42949672960, "nowFreeBytes": 42949672960,
              "wasBytes": 107374182400, "nowBytes": 107374182400}],
  "batteryHealthPercent": null, "batteryObservation": null, "observationsNew": [],
  "observationsGone": [], "observationsNoLongerChecked": []})j";

// Each kind of change alone, several together and none: the section the page shows, and the
// members of the data file's "changes" that differ from kNoChanges.
TEST(Changes, PairsOfAuditsGiveTheirSectionAndData) {
  struct Case {
    const char* name;
    std::function<void(Audit& then, Audit& now)> change;
    std::string section;  // after the heading
    std::string changes;  // JSON members over kNoChanges
  };
  const std::string kDrive =
      "Free space and battery | Then | Now\n"
      "C: | 40 GB free of 100 GB | 40 GB free of 100 GB\n";
  const Case cases[] = {
      {"nothing", [](Audit&, Audit&) {}, "Nothing has changed since the previous audit.\n" + kDrive,
       "{}"},
      {"Windows upgraded",
       [](Audit&, Audit& now) {
         now.OSName = "Windows 11 Pro";
         now.WinRelease = "23H2";
         now.OSVersion = "23H2 (build 22631.3737)";
       },
       "Windows | Then | Now\n"
       "Operating system | Windows 10 Pro | Windows 11 Pro\n"
       "Release | 22H2 | 23H2\n"
       "Version | 22H2 (build 19045.4412) | 23H2 (build 22631.3737)\n" +
           kDrive,
       R"j({"windowsName": {"was": "Windows 10 Pro", "now": "Windows 11 Pro"},
            "release": {"was": "22H2", "now": "23H2"},
            "build": {"was": "22H2 (build 19045.4412)", "now": "23H2 (build 22631.3737)"}})j"},
      {"licence lost", [](Audit&, Audit& now) { now.WinLicStatus = "Notification mode"; },
       "Windows | Then | Now\nLicence status | Activated | Notification mode\n" + kDrive,
       R"j({"licenceStatus": {"was": "Activated", "now": "Notification mode"}})j"},
      {"processor", [](Audit&, Audit& now) { now.CPU = "Vantic V7-10700"; },
       "Hardware | Then | Now\nProcessor | Vantic V5-4380U | Vantic V7-10700\n" + kDrive,
       R"j({"processor": {"was": "Vantic V5-4380U", "now": "Vantic V7-10700"}})j"},
      {"memory added",
       [](Audit&, Audit& now) {
         now.RAMTotal = 16 * kGiB;
         now.RAM.push_back(now.RAM.front());
         now.RAM.back().Slot = "DIMM B";
       },
       "Hardware | Then | Now\nTotal RAM | 8.0 GB | 16 GB\n"
       "Memory module added | - | 8.0 GB DDR4 Keldmar KM8D4\n" +
           kDrive,
       R"j({"memory": {"wasBytes": 8589934592, "nowBytes": 17179869184},
           "memoryModulesAdded": [{"slot": "DIMM B", "bytes": 8589934592, "type": "DDR4",
                                   "speed": "3200 MHz", "speedMHz": 3200, "maker": "Keldmar", "part": "KM8D4"}]})j"},
      {"disk swapped", [](Audit&, Audit& now) { now.Disks = {disk("Orvane SA5 1TB", "S4EV")}; },
       "Hardware | Then | Now\n"
       "Disk added | - | Orvane SA5 1TB, serial S4EV\n"
       "Disk removed | Orvane NV3 512GB, serial 0025_A1 | -\n" +
           kDrive,
       R"j({"disksAdded": [{"name": "Orvane SA5 1TB", "type": "SSD", "bytes": 256000000000,
                           "interface": "SATA", "health": "Healthy", "serial": "S4EV",
                           "needsReplacement": false, "ssd": true, "systemDisk": false}],
           "disksRemoved": [{"name": "Orvane NV3 512GB", "type": "SSD (NVMe)",
                             "bytes": 512000000000, "interface": "NVMe", "health": "Healthy",
                             "serial": "0025_A1", "needsReplacement": false, "ssd": true,
                             "systemDisk": false}]})j"},
      // The system lists disks in the order of their ports: moved to another, a disk comes
      // before or after the other one, and is still the same disk.
      {"disk moved to another slot",
       [](Audit& then, Audit& now) {
         then.Disks.push_back(disk("Halvard HD1000", "WD-77"));
         now.Disks = {disk("Halvard HD1000", "WD-77"), then.Disks.front()};
         now.Disks.front().Iface = "USB";
       },
       "Nothing has changed since the previous audit.\n" + kDrive, "{}"},
      {"graphics", [](Audit&, Audit& now) { now.GPU = "Vantic Arc A380"; },
       "Hardware | Then | Now\nGraphics | Vantic UHD 620 | Vantic Arc A380\n" + kDrive,
       R"j({"graphics": {"was": "Vantic UHD 620", "now": "Vantic Arc A380"}})j"},
      {"programs installed, removed and updated",
       [](Audit&, Audit& now) {
         now.Software = {{"Brightline PDF Reader", "24.2", "Brightline", "12-01-2025"},
                         {"Harbor VPN Client", "6.0", "Harbor Networks", ""}};
       },
       "Programs: 1 installed, 1 removed, 1 updated | Then | Now\n"
       "Brightline PDF Reader (Brightline) | - | 24.2\n"
       "Quillnote (Quillnote Project) | 8.6 | -\n"
       "Harbor VPN Client (Harbor Networks) | 5.8 | 6.0\n" +
           kDrive,
       R"j({"programsInstalled": [{"name": "Brightline PDF Reader", "version": "24.2",
                                  "publisher": "Brightline", "installed": "2025-01-12"}],
           "programsRemoved": [{"name": "Quillnote", "version": "8.6",
                                "publisher": "Quillnote Project", "installed": null}],
           "programsUpdated": [{"name": "Harbor VPN Client", "publisher": "Harbor Networks",
                                "wasVersion": "5.8", "nowVersion": "6.0"}]})j"},
      // Another publisher's program of the same name is another program, not an update.
      {"equal names, different publishers",
       [](Audit&, Audit& now) {
         now.Software[1] = {"Quillnote", "9.0", "Quill Labs", ""};
       },
       "Programs: 1 installed, 1 removed | Then | Now\n"
       "Quillnote (Quill Labs) | - | 9.0\n"
       "Quillnote (Quillnote Project) | 8.6 | -\n" +
           kDrive,
       R"j({"programsInstalled": [{"name": "Quillnote", "version": "9.0",
                                  "publisher": "Quill Labs", "installed": null}],
           "programsRemoved": [{"name": "Quillnote", "version": "8.6",
                                "publisher": "Quillnote Project", "installed": null}]})j"},
      // Letter case and blanks in the names do not make another program.
      {"version change only",
       [](Audit&, Audit& now) {
         now.Software[1] = {"QUILLNOTE ", "8.7", "quillnote project", ""};
       },
       "Programs: 1 updated | Then | Now\nQUILLNOTE  (quillnote project) | 8.6 | 8.7\n" + kDrive,
       R"j({"programsUpdated": [{"name": "QUILLNOTE ", "publisher": "quillnote project",
                                "wasVersion": "8.6", "nowVersion": "8.7"}]})j"},
      {"free space and battery",
       [](Audit& then, Audit& now) {
         then.BatteryHealth = 91;
         now.BatteryHealth = 79;
         now.Volumes.front().Free = 10 * kGiB;
         now.Volumes.push_back({"D:", "Data", "NTFS", 200 * kGiB, 150 * kGiB});
       },
       "Free space and battery | Then | Now\n"
       "C: | 40 GB free of 100 GB | 10 GB free of 100 GB\n"
       "D: | - | 150 GB free of 200 GB\n"
       "Battery health | 91% | 79%\n",
       R"j({"drives": [{"drive": "C:", "wasFreeBytes": 42949672960, "nowFreeBytes": 10737418240,
                       "wasBytes": 107374182400, "nowBytes": 107374182400},
                      {"drive": "D:", "wasFreeBytes": null, "nowFreeBytes": 161061273600,
                       "wasBytes": null, "nowBytes": 214748364800}],
           "batteryHealthPercent": {"was": 91, "now": 79}})j"},
      // Once one observation new and one gone: it is the same observation, at another health.
      {"battery worn further",
       [](Audit& then, Audit& now) {
         then.BatteryHealth = 48;
         then.Warn.push_back("Battery health is low (48%) - battery replacement recommended.");
         now.BatteryHealth = 41;
         now.Warn.push_back("Battery health is low (41%) - battery replacement recommended.");
       },
       kDrive + "Battery health | 48% | 41%\n"
                "Observations: 1 worse | Then | Now\n"
                "Still, worse: 48 % \u2192 41 % | "
                "Battery health is low (41%) - battery replacement recommended.\n",
       R"j({"batteryHealthPercent": {"was": 48, "now": 41},
           "batteryObservation": {"was": 48, "now": 41}})j"},
      {"battery recalibrated, still worn",
       [](Audit& then, Audit& now) {
         then.BatteryHealth = 41;
         then.Warn.push_back("Battery health is low (41%) - battery replacement recommended.");
         now.BatteryHealth = 48;
         now.Warn.push_back("Battery health is low (48%) - battery replacement recommended.");
       },
       kDrive + "Battery health | 41% | 48%\n"
                "Observations: 1 better | Then | Now\n"
                "Still, better: 41 % \u2192 48 % | "
                "Battery health is low (48%) - battery replacement recommended.\n",
       R"j({"batteryHealthPercent": {"was": 41, "now": 48},
           "batteryObservation": {"was": 41, "now": 48}})j"},
      {"battery worn since",
       [](Audit& then, Audit& now) {
         then.BatteryHealth = 65;
         now.BatteryHealth = 41;
         now.Warn.push_back("Battery health is low (41%) - battery replacement recommended.");
       },
       kDrive + "Battery health | 65% | 41%\n"
                "Observations: 1 new | Then | Now\n"
                "New | - | Battery health is low (41%) - battery replacement recommended.\n",
       R"j({"batteryHealthPercent": {"was": 65, "now": 41},
           "observationsNew": ["Battery health is low (41%) - battery replacement recommended."]})j"},
      {"observations new and gone",
       [](Audit&, Audit& now) { now.Warn = {"Drive C: has only 8% free space."}; },
       kDrive + "Observations: 1 new, 1 fixed | Then | Now\n"
                "New | - | Drive C: has only 8% free space.\n"
                "Fixed | Office is NOT activated. | -\n",
       R"j({"observationsNew": ["Drive C: has only 8% free space."],
           "observationsGone": ["Office is NOT activated."]})j"},
      // A fact one of the audits could not read is not news.
      {"unknown then",
       [](Audit& then, Audit&) {
         then.CPU.clear();
         then.RAMTotal = 0;
         then.WinLicStatus.clear();
       },
       "Nothing has changed since the previous audit.\n" + kDrive, "{}"},
      {"several together",
       [](Audit&, Audit& now) {
         now.WinLicStatus = "Unlicensed";
         now.GPU = "Vantic Arc A380";
         now.Software.pop_back();
         now.Warn.push_back("Windows is NOT activated.");
       },
       "Windows | Then | Now\nLicence status | Activated | Unlicensed\n"
       "Hardware | Then | Now\nGraphics | Vantic UHD 620 | Vantic Arc A380\n"
       "Programs: 1 removed | Then | Now\nQuillnote (Quillnote Project) | 8.6 | -\n" +
           kDrive + "Observations: 1 new | Then | Now\nNew | - | Windows is NOT activated.\n",
       R"j({"licenceStatus": {"was": "Activated", "now": "Unlicensed"},
           "graphics": {"was": "Vantic UHD 620", "now": "Vantic Arc A380"},
           "programsRemoved": [{"name": "Quillnote", "version": "8.6",
                                "publisher": "Quillnote Project", "installed": null}],
           "observationsNew": ["Windows is NOT activated."]})j"},
  };
  for (const Case& c : cases) {
    Audit then = laptop();
    Audit now = laptop();
    now.Date = dmtf("20250210140000");
    c.change(then, now);
    now.Changes = compareAudits(then, now);
    now.Previous = PreviousAudit{"Audit - HALDEN-LT07 - 2024-05-14 0915.json", then.Date};
    EXPECT_EQ(sectionText(HTML(now)), "CHANGES SINCE 14-05-2024 09:15 AM\n" + c.section) << c.name;
    json expected = json::parse(kNoChanges);
    expected.update(json::parse(c.changes));
    EXPECT_EQ(json::parse(jsonText(now))["changes"].dump(), expected.dump()) << c.name;
  }
}

// A PC reinstalled between audits still prints in a page or two: the page lists the first
// programs and counts the rest; the data file has them all.
TEST(Changes, ManyProgramsAreCountedNotAllListed) {
  Audit then = laptop();
  Audit now = laptop();
  now.Software.clear();
  for (int i = 0; i < 30; ++i) now.Software.push_back({"Tool " + std::to_string(i), "1", "", ""});
  now.Changes = compareAudits(then, now);
  now.Previous = PreviousAudit{"x.json", then.Date};
  const std::string section = sectionText(HTML(now));
  EXPECT_NE(section.find("Programs: 30 installed, 2 removed | Then | Now\n"), std::string::npos);
  EXPECT_NE(section.find("Tool 24 | - | 1\nand 7 more (all are in the data file)\n"),
            std::string::npos)
      << section;
  EXPECT_EQ(section.find("Tool 25"), std::string::npos);
  EXPECT_EQ(json::parse(jsonText(now))["changes"]["programsInstalled"].size(), 30u);
}

// A forged earlier data file of 100,000 drives once made a report page of 6.5 MB: each kind of
// line is listed up to the limit and the rest counted, as the programs are; the data file keeps
// them all.
TEST(Changes, EachKindIsListedUpToTheLimit) {
  constexpr int kMany = 1000;
  Audit then = laptop();
  Audit now = laptop();
  for (int i = 0; i < kMany; ++i) {
    const std::string n = std::to_string(i);
    then.RAM.push_back({"Slot " + n, "DDR4", "", "", "M" + n, kGiB, 0});
    then.Disks.push_back(disk("Disk " + n, "S" + n));
    then.Volumes.push_back({"V" + n + ":", "", "NTFS", kGiB, kGiB / 2});
    then.Warn.push_back("Old observation " + n);
    now.Warn.push_back("New observation " + n);
  }
  now.Changes = compareAudits(then, now);
  now.Previous = PreviousAudit{"x.json", then.Date};
  const std::string section = sectionText(HTML(now));
  const std::string more =
      std::to_string(kMany - kListedChanges) + " more (all are in the data file)";
  const struct {
    const char* kind;
    std::string last;  // the last row listed, then the count of the rest
  } cases[] = {
      {"modules removed",
       "Memory module removed | 1.0 GB DDR4 M" + std::to_string(kListedChanges - 1)},
      {"disks removed", "Disk removed | Disk " + std::to_string(kListedChanges - 1) + ", serial S" +
                            std::to_string(kListedChanges - 1) + " | -"},
      {"new observations", "New | - | New observation " + std::to_string(kListedChanges - 1)},
      {"gone observations",
       "Fixed | Old observation " + std::to_string(kListedChanges - 1) + " | -"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(section.find(c.last), std::string::npos) << c.kind << "\n" << section.substr(0, 4000);
  }
  size_t counted = 0;
  for (size_t at = section.find(" more (all are in"); at != std::string::npos;
       at = section.find(" more (all are in", at + 1)) {
    ++counted;
  }
  EXPECT_EQ(counted, 5u);  // modules, disks, drives, new and gone observations
  EXPECT_LT(section.size(), 20000u);
  EXPECT_NE(section.find("and " + more), std::string::npos);
  EXPECT_EQ(json::parse(jsonText(now))["changes"]["drives"].size(), size_t{kMany} + 1);
}

// What the site overview shows of a PC: its number of changes and whether its observations grew.
TEST(Changes, CountAndGrowth) {
  const struct {
    const char* name;
    std::function<void(Audit& then, Audit& now)> change;
    int count;
    bool grew;
  } cases[] = {
      {"nothing", [](Audit&, Audit&) {}, 0, false},
      {"free space alone is no change", [](Audit&, Audit& now) { now.Volumes.front().Free = 1; }, 0,
       false},
      {"battery wear", [](Audit&, Audit& now) { now.BatteryHealth = 70; }, 0, false},
      {"one observation more",
       [](Audit&, Audit& now) {
         now.Warn.push_back("Windows is NOT activated.");
         now.WinLicStatus = "Unlicensed";
       },
       2, true},
      {"a worn battery worn further is one change",
       [](Audit& then, Audit& now) {
         then.BatteryHealth = 48;
         then.Warn.push_back("Battery health is low (48%) - battery replacement recommended.");
         now.BatteryHealth = 41;
         now.Warn.push_back("Battery health is low (41%) - battery replacement recommended.");
       },
       1, false},
      {"one observation replaced by another",
       [](Audit&, Audit& now) { now.Warn = {"Windows is NOT activated."}; }, 2, false},
      {"programs and memory",
       [](Audit&, Audit& now) {
         now.Software = {{"Harbor VPN Client", "6.0", "Harbor Networks", ""},
                         {"Brightline", "1", "", ""}};
         now.RAMTotal = 16 * kGiB;
       },
       4, false},
  };
  for (const auto& c : cases) {
    Audit then = laptop();
    then.BatteryHealth = 0;
    Audit now = laptop();
    c.change(then, now);
    const Changes changes = compareAudits(then, now);
    EXPECT_EQ(changeCount(changes), c.count) << c.name;
    EXPECT_EQ(observationsGrew(changes), c.grew) << c.name;
  }
}

}  // namespace
}  // namespace kestrane
