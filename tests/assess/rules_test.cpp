#include "assess/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "audit/security.h"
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
      // A Windows Server by its own end, not Windows 10's.
      {"10", "ServerStandard", {2029, 1, 9}, {2026, 12, 17}, Support::kSupported},
      {"10", "ServerStandard", {2027, 1, 12}, {2026, 12, 17}, Support::kEndingSoon},
      {"8.1", "ServerStandard", {2023, 10, 10}, {2026, 12, 17}, Support::kEnded},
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
    a.Server = std::string_view(c.edition).starts_with("Server");
    EXPECT_EQ(windowsSupport(a, c.day).state, c.expected)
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
      // Counted as no longer supported, it once had no line of its own.
      {"Windows 10, readiness unknown",
       [](Audit& a) {
         a.WinMajor = "10";
         a.W11Ready = Readiness::kUnknown;
       },
       {Urgency::kUpgrade}},
      {"Windows 11, its release ended",
       [](Audit& a) {
         a.WinServicing.lastDay = {2026, 10, 13};
       },
       {Urgency::kUpgrade}},
      {"Windows 11, its release ending soon",
       [](Audit& a) {
         a.WinServicing.lastDay = {2027, 1, 12};
       },
       {Urgency::kUpgrade}},
      {"long-term edition ended",
       [](Audit& a) {
         a.WinMajor = "10";
         a.Edition = "EnterpriseS";
         a.WinServicing.lastDay = {2025, 10, 14};
       },
       {Urgency::kUpgrade}},
      // A server that meets Windows 11's requirements is never told to upgrade to it.
      {"Windows Server ended",
       [](Audit& a) {
         a.WinMajor = "10";
         a.Server = true;
         a.W11Ready = Readiness::kReady;
         a.WinServicing.lastDay = {2023, 10, 10};
       },
       {Urgency::kUpgrade}},
      {"Windows Server supported",
       [](Audit& a) {
         a.WinMajor = "10";
         a.Server = true;
         a.WinServicing.lastDay = {2029, 1, 9};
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
      {"stored password",
       [](Audit& a) { a.Security.PasswordStored = Flag::kYes; },
       {Urgency::kFix}},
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
    if (a.Server) {
      for (const Action& action : actions()) {
        EXPECT_FALSE(action.holds(a, today) && action.text.find("Windows 11") != action.text.npos)
            << c.what << ": " << action.text;
      }
    }
  }
}

// The risky settings of each security check, by the check's id.
struct Fault {
  std::string_view id;
  void (*fault)(SecuritySettings&);
};
const Fault kFaults[] = {
    {"userAccountControlOff", [](SecuritySettings& s) { s.UAC = Flag::kNo; }},
    {"remoteDesktopOpen",
     [](SecuritySettings& s) {
       s.RemoteDesktop = Flag::kYes;
       s.NLA = Flag::kNo;
     }},
    {"storedPassword", [](SecuritySettings& s) { s.PasswordStored = Flag::kYes; }},
    {"firewallOff", [](SecuritySettings& s) { s.FirewallDomain = Flag::kNo; }},
    {"administratorWithoutUac",
     [](SecuritySettings& s) {
       s.Admin = Flag::kYes;
       s.UAC = Flag::kNo;
     }},
    {"windowsUpdateOff", [](SecuritySettings& s) { s.UpdatesOn = Flag::kNo; }},
    {"guestAccountOn", [](SecuritySettings& s) { s.GuestOn = Flag::kYes; }},
    {"smb1On", [](SecuritySettings& s) { s.SMB1Client = Flag::kYes; }},
    {"screenLockLate",
     [](SecuritySettings& s) {
       s.MachineLockSeconds = 1800;
       s.ScreenSaverOn = Flag::kNo;
       s.ScreenSaverLocks = Flag::kNo;
       s.ScreenSaverSeconds = 0;
     }},
    {"accountWithoutPassword",
     [](SecuritySettings& s) {
       s.PasswordlessAccounts = Flag::kYes;
       s.PasswordlessNames = {"Reception"};
     }},
    {"diskNotEncrypted", [](SecuritySettings& s) { s.BitLocker = 2; }},
};

// The checks that can be an observation: the backup check only ever asks.
size_t riskyChecks() {
  size_t n = 0;
  for (const SecurityRule& rule : securityRules()) n += rule.action.empty() ? 0 : 1;
  return n;
}

// The security actions that hold for settings, as the overview lists them from checks.
std::vector<std::string> securityLines(const SecuritySettings& s,
                                       std::span<const SecurityRule> checks) {
  Audit a;
  a.Security = s;
  std::vector<std::string> held;
  const std::vector<Action> all = actions(checks);
  // The actions before the security checks' are the same whatever the table holds.
  const size_t first = all.size() - checks.size();
  for (size_t i = first; i < all.size(); ++i) {
    if (all[i].holds(a, {2026, 12, 17, 0, 0, 0})) held.emplace_back(all[i].text);
  }
  return held;
}

const SecurityRule& ruleOf(std::string_view id) {
  for (const SecurityRule& rule : securityRules()) {
    if (rule.id == id) return rule;
  }
  ADD_FAILURE() << "no check " << id;
  return securityRules().front();
}

// Each risky security setting leads to its own line, the one of its check: the overview's lines
// follow the report's checks by their ids, wherever a check stands in the table.
TEST(Actions, EachRiskySecuritySettingItsOwnLine) {
  std::vector<SecurityRule> reversed(securityRules().begin(), securityRules().end());
  std::reverse(reversed.begin(), reversed.end());
  std::vector<SecurityRule> rotated(securityRules().begin(), securityRules().end());
  std::rotate(rotated.begin(), rotated.begin() + 2, rotated.end());
  // A new check in the middle, which no setting here makes risky.
  std::vector<SecurityRule> inserted(securityRules().begin(), securityRules().end());
  inserted.insert(inserted.begin() + 1, {"neverRisky",
                                         {},
                                         "Never risky",
                                         [](const SecuritySettings&) {
                                           return SecurityFinding{"Fine", Met::kYes, ""};
                                         },
                                         "never said",
                                         "never listed"});
  const struct {
    const char* name;
    std::span<const SecurityRule> checks;
  } tables[] = {{"as shipped", securityRules()},
                {"reversed", reversed},
                {"rotated", rotated},
                {"one inserted", inserted}};
  ASSERT_EQ(std::size(kFaults), riskyChecks());
  for (const auto& table : tables) {
    for (const Fault& f : kFaults) {
      SecuritySettings s;
      f.fault(s);
      const std::string row = std::string(table.name) + ": " + std::string(f.id);
      // The administrator's check needs User Account Control off, a risk of its own.
      std::vector<std::string> expected = {std::string(ruleOf(f.id).action)};
      std::vector<std::string> risky = {std::string(f.id)};
      if (f.id == "administratorWithoutUac") risky.push_back("userAccountControlOff");
      std::vector<std::string> lines = securityLines(s, table.checks);
      std::vector<std::string> wanted;
      for (const SecurityRule& rule : table.checks) {
        if (std::find(risky.begin(), risky.end(), rule.id) != risky.end()) {
          wanted.emplace_back(rule.action);
        }
      }
      EXPECT_EQ(lines, wanted) << row;
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected.front()), lines.end()) << row;
      // The report's observation is the same check's.
      for (const SecurityCheck& c : securityChecks(s, table.checks)) {
        const bool isRisky = std::find(risky.begin(), risky.end(), c.Id) != risky.end();
        EXPECT_EQ(c.State == Met::kNo, isRisky) << row << ": " << c.Name;
        if (isRisky) {
          EXPECT_EQ(c.Name, ruleOf(c.Id).name) << row;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestrane
