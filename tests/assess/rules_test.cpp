#include "assess/rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audit/audit.h"
#include "audit/thresholds.h"

namespace kestrane {
namespace {

TEST(WindowsSupport, OnTheDay) {
  const CivilTime unknown{};
  const struct {
    const char* major;
    const char* edition;
    CivilTime lastDay;
    CivilTime day;
    Support expected;
  } cases[] = {
      {"", "Professional", unknown, {2026, 1, 1}, Support::kUnknown},
      {"7", "Professional", unknown, {2009, 1, 1}, Support::kEnded},
      {"8.1", "Core", unknown, {2026, 1, 1}, Support::kEnded},
      // Windows 10 outside the long-term editions: 14-10-2025, whatever the release says.
      {"10", "Professional", unknown, {2025, 4, 13}, Support::kSupported},
      {"10", "Professional", unknown, {2025, 4, 14}, Support::kEndingSoon},
      {"10", "Professional", unknown, {2025, 10, 14}, Support::kEndingSoon},
      {"10", "Professional", unknown, {2025, 10, 15}, Support::kEnded},
      {"10", "EnterpriseS", {2027, 1, 12}, {2026, 12, 17}, Support::kEndingSoon},
      {"10", "EnterpriseS", {2027, 1, 12}, {2027, 1, 13}, Support::kEnded},
      {"10", "EnterpriseS", unknown, {2030, 1, 1}, Support::kSupported},
      {"11", "Professional", {2026, 10, 13}, {2026, 4, 12}, Support::kSupported},
      {"11", "Professional", {2026, 10, 13}, {2026, 4, 13}, Support::kEndingSoon},
      {"11", "Professional", {2026, 10, 13}, {2026, 10, 14}, Support::kEnded},
      {"11", "Professional", unknown, {2040, 1, 1}, Support::kSupported},
      // No day: no end has passed.
      {"11", "Professional", {2026, 10, 13}, unknown, Support::kSupported},
  };
  for (const auto& c : cases) {
    Audit a;
    a.WinMajor = c.major;
    a.Edition = c.edition;
    a.WinServicing.lastDay = c.lastDay;
    EXPECT_EQ(windowsSupport(a, c.day), c.expected)
        << c.major << " " << c.edition << " on " << c.day.year << "-" << c.day.month << "-"
        << c.day.day;
  }
}

// A PC that needs nothing, and what one fault at a time puts it under.
TEST(Actions, EachHoldsForItsFaultAlone) {
  const CivilTime today{2026, 12, 17};
  const auto healthy = [] {
    Audit a;
    a.WinMajor = "11";
    a.WinServicing.lastDay = {2028, 10, 10};
    a.WinLicStatus = "Activated";
    a.AVs = a.AVOn = {"Defender"};
    a.Volumes = {{"C:", "", "NTFS", 100, 50}};
    a.Disks = {{"Disk 0", "SSD", "", "Healthy", "", false, true, 1e11}};
    a.LastUpdateDays = kStaleUpdateDays;
    a.BatteryHealth = kWornBatteryPercent + 1;
    return a;
  };
  const struct {
    const char* what;
    std::function<void(Audit&)> fault;
    std::vector<Urgency> urgencies;
  } cases[] = {
      {"nothing", [](Audit&) {}, {}},
      {"Windows 10, not ready",
       [](Audit& a) {
         a.WinMajor = "10";
         a.W11Ready = Readiness::kNotReady;
       },
       {Urgency::kReplace}},
      {"Windows 7, ready",
       [](Audit& a) {
         a.WinMajor = "7";
         a.W11Ready = Readiness::kReady;
       },
       {Urgency::kUpgrade}},
      {"Windows 10, readiness unknown",
       [](Audit& a) {
         a.WinMajor = "10";
         a.W11Ready = Readiness::kUnknown;
       },
       {}},
      {"failing disk", [](Audit& a) { a.Disks.front().Bad = true; }, {Urgency::kReplace}},
      {"antivirus off", [](Audit& a) { a.AVOn.clear(); }, {Urgency::kFix}},
      {"antivirus unknown",
       [](Audit& a) {
         a.AVs.clear();
         a.AVOn.clear();
         a.AVUnknown = true;
       },
       {Urgency::kFix}},
      {"no antivirus",
       [](Audit& a) {
         a.AVs.clear();
         a.AVOn.clear();
       },
       {Urgency::kFix}},
      {"not activated", [](Audit& a) { a.WinLicStatus = "Notification mode"; }, {Urgency::kFix}},
      {"activation unknown", [](Audit& a) { a.WinLicStatus = "Unknown"; }, {}},
      {"stale updates", [](Audit& a) { a.LastUpdateDays = kStaleUpdateDays + 1; }, {Urgency::kFix}},
      {"little room on c:",
       [](Audit& a) {
         a.Volumes = {{"c:", "", "", 100, 14}};
       },
       {Urgency::kFix}},
      {"little room on D: only",
       [](Audit& a) {
         a.Volumes.push_back({"D:", "", "", 100, 1});
       },
       {}},
      {"worn battery", [](Audit& a) { a.BatteryHealth = kWornBatteryPercent; }, {Urgency::kFix}},
      {"user account control off", [](Audit& a) { a.Security.UAC = Flag::kNo; }, {Urgency::kFix}},
      {"administrator, user account control off",
       [](Audit& a) {
         a.Security.UAC = Flag::kNo;
         a.Security.Admin = Flag::kYes;
       },
       {Urgency::kFix, Urgency::kFix}},
      {"administrator, user account control on",
       [](Audit& a) {
         a.Security.UAC = Flag::kYes;
         a.Security.Admin = Flag::kYes;
       },
       {}},
      {"remote desktop without its check",
       [](Audit& a) {
         a.Security.RemoteDesktop = Flag::kYes;
         a.Security.NLA = Flag::kNo;
       },
       {Urgency::kFix}},
      {"one firewall profile off",
       [](Audit& a) { a.Security.FirewallPublic = Flag::kNo; },
       {Urgency::kFix}},
      {"stored password", [](Audit& a) { a.Security.AutoSignIn = Flag::kYes; }, {Urgency::kFix}},
      {"updates off", [](Audit& a) { a.Security.UpdatesOn = Flag::kNo; }, {Urgency::kFix}},
      {"guest on", [](Audit& a) { a.Security.GuestOn = Flag::kYes; }, {Urgency::kFix}},
      {"security settings unread", [](Audit& a) { a.Security = SecuritySettings(); }, {}},
  };
  for (const auto& c : cases) {
    Audit a = healthy();
    c.fault(a);
    std::vector<Urgency> held;
    for (const Action& action : actions()) {
      if (action.holds(a, today)) held.push_back(action.urgency);
    }
    EXPECT_EQ(held, c.urgencies) << c.what;
  }
}

// Each risky security setting leads to its own line: the overview's lines follow the report's
// checks by their place in the list.
TEST(Actions, EachRiskySecuritySettingItsOwnLine) {
  const CivilTime today{2026, 12, 17};
  const struct {
    void (*fault)(SecuritySettings&);
    const char* line;
  } cases[] = {
      {[](SecuritySettings& s) { s.UAC = Flag::kNo; }, "User Account Control switched off"},
      {[](SecuritySettings& s) {
         s.RemoteDesktop = Flag::kYes;
         s.NLA = Flag::kNo;
       },
       "Remote Desktop open"},
      {[](SecuritySettings& s) { s.AutoSignIn = Flag::kYes; }, "stored password"},
      {[](SecuritySettings& s) { s.FirewallDomain = Flag::kNo; }, "Windows Firewall off"},
      {[](SecuritySettings& s) { s.UpdatesOn = Flag::kNo; }, "Windows Update switched off"},
      {[](SecuritySettings& s) { s.GuestOn = Flag::kYes; }, "Guest account"},
  };
  for (const auto& c : cases) {
    Audit a;
    c.fault(a.Security);
    std::vector<std::string> held;
    for (const Action& action : actions()) {
      if (action.urgency == Urgency::kFix && action.holds(a, today) &&
          action.text.find("ntivirus") == std::string_view::npos &&
          action.text.find("activated") == std::string_view::npos &&
          action.text.find("update for") == std::string_view::npos) {
        held.emplace_back(action.text);
      }
    }
    ASSERT_EQ(held.size(), 1u) << c.line;
    EXPECT_NE(held.front().find(c.line), std::string::npos) << held.front();
  }
}

}  // namespace
}  // namespace kestrane
