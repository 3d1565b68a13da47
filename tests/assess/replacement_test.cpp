#include "assess/replacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/audit.h"
#include "audit/lifecycle.h"
#include "base/text.h"

namespace kestrane {
namespace {

Disk disk(const char* type, bool bad, bool system) {
  Disk d;
  d.Type = type;
  d.SSD = d.Type == "SSD";
  d.Bad = bad;
  d.System = system;
  return d;
}

// A fit desktop on Windows 11 with an SSD, enough memory and a processor from year.
Audit pc(int year) {
  Audit a;
  a.Type = "Desktop";
  a.WinMajor = "11";
  a.Edition = "Professional";
  a.RAMTotal = 16 * kGiB;
  a.RAMMaxBytes = 64 * kGiB;
  a.Disks = {disk("SSD", false, true)};
  if (year) a.Age = AgeEstimate{"processor", year, 2026 - year};
  return a;
}

std::string verdict(const Audit& a) {
  return dayText(a.ReplaceBy) + " " + a.ReplaceReason + " [" + join(a.Upgrades, ",") + "]";
}

TEST(JudgeReplacement, TheEarliestReasonWins) {
  const CivilTime day{2026, 12, 17};
  const ReplacementAges defaults;
  const struct {
    const char* name;
    Audit a;
    ReplacementAges ages;
    const char* expected;
  } cases[] = {
      {"young and fit", pc(2024), defaults, "01-07-2030 age []"},
      {"old but fit", pc(2018), defaults, "01-07-2024 age []"},
      {"no age known", pc(0), defaults, "-  []"},
      {"failing disk, though young",
       [] {
         Audit a = pc(2024);
         a.Disks.push_back(disk("HDD", true, false));
         return a;
       }(),
       defaults, "17-12-2026 disk []"},
      {"a notebook a year sooner",
       [] {
         Audit a = pc(2024);
         a.Type = "Notebook";
         return a;
       }(),
       defaults, "01-07-2029 age []"},
      {"convertible is a notebook",
       [] {
         Audit a = pc(2024);
         a.Type = "Convertible";
         return a;
       }(),
       defaults, "01-07-2029 age []"},
      {"changed replacement ages", pc(2024), ReplacementAges{8, 3}, "01-07-2032 age []"},
      {"changed notebook age",
       [] {
         Audit a = pc(2024);
         a.Type = "Laptop";
         return a;
       }(),
       ReplacementAges{8, 3}, "01-07-2027 age []"},
      {"Windows 10 not ready: its support end, before its age",
       [] {
         Audit a = pc(2023);
         a.WinMajor = "10";
         a.W11Ready = Readiness::kNotReady;
         return a;
       }(),
       defaults, "14-10-2025 windows []"},
      {"Windows 10 ready can move on: its age",
       [] {
         Audit a = pc(2023);
         a.WinMajor = "10";
         a.W11Ready = Readiness::kReady;
         return a;
       }(),
       defaults, "01-07-2029 age []"},
      {"Windows 10 readiness unknown: not judged as not ready",
       [] {
         Audit a = pc(0);
         a.WinMajor = "10";
         a.W11Ready = Readiness::kUnknown;
         return a;
       }(),
       defaults, "-  []"},
      {"Windows 7 not ready on an older PC: its age came first",
       [] {
         Audit a = pc(2012);
         a.WinMajor = "7";
         a.W11Ready = Readiness::kNotReady;
         return a;
       }(),
       defaults, "01-07-2018 age []"},
      {"Windows 8.1 not ready on a young PC: now",
       [] {
         Audit a = pc(2024);
         a.WinMajor = "8.1";
         a.W11Ready = Readiness::kNotReady;
         return a;
       }(),
       defaults, "17-12-2026 windows []"},
      {"a long-term edition not ready: its own last day",
       [] {
         Audit a = pc(2024);
         a.WinMajor = "10";
         a.Edition = "EnterpriseS";
         a.WinServicing.lastDay = {2027, 1, 12};
         a.W11Ready = Readiness::kNotReady;
         return a;
       }(),
       defaults, "12-01-2027 windows []"},
      {"fit with a hard disk, little memory and a worn battery: upgrades",
       [] {
         Audit a = pc(2022);
         a.Type = "Notebook";
         a.Disks = {disk("HDD", false, true)};
         a.RAMTotal = 4 * kGiB;
         a.BatteryHealth = 40;
         return a;
       }(),
       defaults, "01-07-2027 age []"},
      {"the same PC a year younger gets them",
       [] {
         Audit a = pc(2023);
         a.Type = "Notebook";
         a.Disks = {disk("HDD", false, true)};
         a.RAMTotal = 4 * kGiB;
         a.BatteryHealth = 40;
         return a;
       }(),
       defaults, "01-07-2028 age [ssd,memory,battery]"},
      {"memory at the board's limit is no upgrade",
       [] {
         Audit a = pc(2024);
         a.RAMTotal = 4 * kGiB;
         a.RAMMaxBytes = 4 * kGiB;
         return a;
       }(),
       defaults, "01-07-2030 age []"},
      {"memory where the limit is not known is no upgrade",
       [] {
         Audit a = pc(2024);
         a.RAMTotal = 4 * kGiB;
         a.RAMMaxBytes = 0;
         return a;
       }(),
       defaults, "01-07-2030 age []"},
      {"no age: upgrades still",
       [] {
         Audit a = pc(0);
         a.BatteryHealth = 59;
         return a;
       }(),
       defaults, "-  [battery]"},
  };
  for (const auto& c : cases) {
    Audit a = c.a;
    judgeReplacement(a, c.ages, day);
    EXPECT_EQ(verdict(a), c.expected) << c.name;
  }
}

TEST(JudgeReplacement, AJudgementReplacesTheLast) {
  Audit a = pc(2024);
  a.BatteryHealth = 30;
  judgeReplacement(a, {}, {2026, 12, 17});
  a.Disks.push_back(disk("HDD", true, false));
  judgeReplacement(a, {}, {2026, 12, 17});
  EXPECT_EQ(verdict(a), "17-12-2026 disk []");
}

TEST(ReplaceReasonText, OnlyTheKeptReasonsAreWorded) {
  EXPECT_EQ(replaceReasonText(kReplaceDisk), "failing disk");
  EXPECT_EQ(replaceReasonText("<script>"), "");
  EXPECT_EQ(upgradeText(kUpgradeSsd), "SSD for the hard disk");
  EXPECT_EQ(upgradeText("gold"), "");
}

}  // namespace
}  // namespace kestrane
