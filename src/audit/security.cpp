// The security settings that most often turn a small business's PC into an incident, as a
// standard user can read them.

#include "audit/security.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/values.h"
#include "base/text.h"

namespace kestrane {

namespace {

// What the table shows for a setting that could not be read, in every row alike.
constexpr const char* kUnread = "Could not be read";

// A registry number as the collector printed it; none for an empty or other text.
std::optional<int> number(std::string_view text) {
  const std::string_view t = trimSpace(text);
  if (t.empty() || t.size() > 9 || !allDigits(t)) return std::nullopt;
  return atoi(t);
}

// A switch that is on for any number but 0.
Flag onOff(std::string_view text) {
  const std::optional<int> n = number(text);
  if (!n) return Flag::kUnknown;
  return *n == 0 ? Flag::kNo : Flag::kYes;
}

// A policy's value wins over the setting beneath it when the policy sets one.
Flag byPolicy(const Obj& rec, const std::string& policy, const std::string& local) {
  return onOff(trimSpace(prop(rec, policy)).empty() ? prop(rec, local) : prop(rec, policy));
}

Flag trueFalse(std::string_view text) {
  if (text == "True") return Flag::kYes;
  if (text == "False") return Flag::kNo;
  return Flag::kUnknown;
}

// The record of a section the collector read; none when it failed or never printed it.
const Obj* section(const Raw& raw, const std::string& tag) {
  if (failed(raw, tag) || records(raw, tag).empty()) return nullptr;
  return &records(raw, tag).front();
}

Flag negate(Flag f) {
  if (f == Flag::kUnknown) return f;
  return f == Flag::kYes ? Flag::kNo : Flag::kYes;
}

}  // namespace

// Where each setting is read and what its values mean, checked on 17-12-2026 in Microsoft's
// documentation (keys under HKLM; "..." stands for the key named just before):
// - User Account Control: EnableLUA in SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\System;
//   0 disables Admin Approval Mode and every UAC policy, 1 enables them. [MS-GPSB] 2.2.11.6
//   EnableLUA, learn.microsoft.com/openspecs/windows_protocols/ms-gpsb/958053ae-5397-4f96-977f-
//   b7700ee461ec.
// - Remote Desktop: fDenyTSConnections in SYSTEM\CurrentControlSet\Control\Terminal Server, and
//   in SOFTWARE\Policies\Microsoft\Windows NT\Terminal Services only when the group policy is
//   configured, where it wins; 0 allows connections. Microsoft Learn, Azure virtual machines,
//   "Windows commands - CMD and PowerShell", "Verify RDP is enabled". UserAuthentication in
//   ...\Terminal Server\WinStations\RDP-Tcp: 1 requires network-level authentication, 0 does
//   not. Microsoft Learn, unattend reference, Microsoft-Windows-TerminalServices-RDP-
//   WinStationExtensions, UserAuthentication.
// - Automatic sign-in: AutoAdminLogon "1" in SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon
//   signs in with the password kept in plain text in DefaultPassword there, in a key that
//   Authenticated Users can read. support.microsoft.com, "Turn on automatic logon in Windows"
//   (KB 324737); TechNet, Windows 2000 registry reference, AutoAdminLogon.
// - Windows Firewall: EnableFirewall in SOFTWARE\Policies\Microsoft\WindowsFirewall, subkeys
//   DomainProfile, PrivateProfile and PublicProfile ([MS-GPFAS] 2.2.3), and the local settings in
//   SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy, subkeys
//   DomainProfile, StandardProfile and PublicProfile (Microsoft Defender for Cloud, file
//   integrity monitoring, the registry keys it watches); 0 is off, 1 on, and the group policy's
//   value wins when it is configured ([MS-FASP] 2.2.38, FW_PROFILE_CONFIG_ENABLE_FW).
// - Administrator: whoami /groups lists the groups of the current access token with their SIDs
//   (Microsoft Learn, Windows commands, whoami); S-1-5-32-544 is BUILTIN\Administrators whatever
//   its name (Microsoft Learn, "Well-known SIDs").
// - Windows Update: the service wuauserv (Microsoft Learn, "Guidance on disabling system services
//   on Windows Server 2016 with Desktop Experience"); Start 4 in the service's key under
//   SYSTEM\CurrentControlSet\Services means disabled (TechNet, Windows 2000 registry reference,
//   Start).
// - Guest account: Win32_UserAccount's LocalAccount, Disabled and SID (Microsoft Learn,
//   Win32_UserAccount class); the built-in guest is the account whose SID ends in 501
//   (DOMAIN_USER_RID_GUEST).
// Left out, for want of a Microsoft page that says so: the pending-restart keys (Component Based
// Servicing\RebootPending, WindowsUpdate\Auto Update\RebootRequired), and Security Center's
// FirewallProduct class, so another firewall cannot be seen here.
void securitySection(const Raw& raw, Audit& audit) {
  SecuritySettings& s = audit.Security;
  if (const Obj* uac = section(raw, "uac")) s.UAC = onOff(prop(*uac, "EnableLUA"));
  if (const Obj* rdp = section(raw, "rdp")) {
    // The value denies connections: 1 is Remote Desktop off.
    s.RemoteDesktop = negate(byPolicy(*rdp, "PolicyDenyTSConnections", "fDenyTSConnections"));
    s.NLA = onOff(prop(*rdp, "UserAuthentication"));
  }
  if (const Obj* logon = section(raw, "autologon")) {
    const bool on = trimSpace(prop(*logon, "AutoAdminLogon")) == "1";
    const Flag stored = trueFalse(prop(*logon, "DefaultPassword"));
    s.AutoSignIn =
        stored == Flag::kUnknown ? stored : (on && stored == Flag::kYes ? Flag::kYes : Flag::kNo);
  }
  if (const Obj* fw = section(raw, "firewall")) {
    s.FirewallDomain = byPolicy(*fw, "PolicyDomain", "Domain");
    s.FirewallPrivate = byPolicy(*fw, "PolicyPrivate", "Private");
    s.FirewallPublic = byPolicy(*fw, "PolicyPublic", "Public");
  }
  if (const Obj* admin = section(raw, "admin")) s.Admin = trueFalse(prop(*admin, "Administrator"));
  if (const Obj* wu = section(raw, "wuauserv")) {
    const std::optional<int> start = number(prop(*wu, "Start"));
    if (start) s.UpdatesOn = *start == 4 ? Flag::kNo : Flag::kYes;
  }
  if (const Obj* guest = section(raw, "guest")) {
    if (prop(*guest, "Count") == "0") {
      s.GuestOn = Flag::kNo;
    } else {
      s.GuestOn = negate(trueFalse(prop(*guest, "Disabled")));
    }
  }
}

namespace {

// One setting that is a risk when it stands at risky; its words for kYes and kNo.
SecurityFinding simple(Flag f, Flag risky, const char* haveYes, const char* haveNo) {
  if (f == Flag::kUnknown) return {kUnread, Met::kUnknown, ""};
  return {f == Flag::kYes ? haveYes : haveNo, f == risky ? Met::kNo : Met::kYes, ""};
}

SecurityFinding remoteDesktop(const SecuritySettings& s) {
  if (s.RemoteDesktop == Flag::kNo) return {"Off", Met::kYes, ""};
  if (s.RemoteDesktop == Flag::kUnknown) return {kUnread, Met::kUnknown, ""};
  switch (s.NLA) {
    case Flag::kYes:
      return {"On, with network-level authentication", Met::kYes, ""};
    case Flag::kNo:
      return {"On, without network-level authentication", Met::kNo, ""};
    case Flag::kUnknown:
      break;
  }
  return {"On, network-level authentication could not be read", Met::kUnknown, ""};
}

SecurityFinding firewall(const SecuritySettings& s) {
  struct Profile {
    const char* name;
    Flag on;
  };
  const Profile profiles[] = {
      {"Domain", s.FirewallDomain}, {"Private", s.FirewallPrivate}, {"Public", s.FirewallPublic}};
  std::vector<std::string> parts, off;
  bool unknown = false;
  for (const Profile& p : profiles) {
    const char* state = p.on == Flag::kYes ? " on" : p.on == Flag::kNo ? " off" : " unknown";
    parts.push_back(std::string(p.name) + state);
    if (p.on == Flag::kNo) off.push_back(p.name);
    if (p.on == Flag::kUnknown) unknown = true;
  }
  SecurityFinding f{join(parts, ", "), Met::kYes, ""};
  if (!off.empty()) {
    f.State = Met::kNo;
    f.Detail = join(off, ", ");
  } else if (unknown) {
    f.State = Met::kUnknown;
    if (s.FirewallDomain == Flag::kUnknown && s.FirewallPrivate == Flag::kUnknown &&
        s.FirewallPublic == Flag::kUnknown) {
      f.Have = kUnread;
    }
  }
  return f;
}

// Being an administrator is a risk only without User Account Control, which otherwise asks
// before a program gets the administrator's rights.
SecurityFinding administrator(const SecuritySettings& s) {
  if (s.Admin == Flag::kNo) return {"Standard user", Met::kYes, ""};
  if (s.Admin == Flag::kUnknown) return {kUnread, Met::kUnknown, ""};
  SecurityFinding f{"Administrator", Met::kUnknown, ""};
  if (s.UAC == Flag::kYes) f.State = Met::kYes;
  if (s.UAC == Flag::kNo) f.State = Met::kNo;
  return f;
}

constexpr SecuritySetting kUAC[] = {{"userAccountControl", &SecuritySettings::UAC}};
constexpr SecuritySetting kRemoteDesktop[] = {
    {"remoteDesktop", &SecuritySettings::RemoteDesktop},
    {"networkLevelAuthentication", &SecuritySettings::NLA}};
constexpr SecuritySetting kAutoSignIn[] = {
    {"autoSignInWithStoredPassword", &SecuritySettings::AutoSignIn}};
constexpr SecuritySetting kFirewall[] = {{"firewallDomain", &SecuritySettings::FirewallDomain},
                                         {"firewallPrivate", &SecuritySettings::FirewallPrivate},
                                         {"firewallPublic", &SecuritySettings::FirewallPublic}};
constexpr SecuritySetting kAdmin[] = {{"administrator", &SecuritySettings::Admin}};
constexpr SecuritySetting kUpdates[] = {{"windowsUpdate", &SecuritySettings::UpdatesOn}};
constexpr SecuritySetting kGuest[] = {{"guestAccount", &SecuritySettings::GuestOn}};

// A row for each setting or group of settings that decide together, in the page's order.
constexpr SecurityRule kRules[] = {
    {"userAccountControlOff", kUAC, "User Account Control",
     [](const SecuritySettings& s) { return simple(s.UAC, Flag::kNo, "On", "Off"); },
     "User Account Control is switched off - every program runs with full rights. Switch it "
     "back on.",
     "User Account Control switched off - switch it back on"},
    {"remoteDesktopOpen", kRemoteDesktop, "Remote Desktop", remoteDesktop,
     "Remote Desktop is open without network-level authentication - require it or switch Remote "
     "Desktop off.",
     "Remote Desktop open without network-level authentication - require it or switch Remote "
     "Desktop off"},
    {"storedPassword", kAutoSignIn, "Automatic sign-in",
     [](const SecuritySettings& s) {
       return simple(s.AutoSignIn, Flag::kYes, "On, with the password in the registry",
                     "No password stored in the registry");
     },
     "Windows signs in by itself with a password stored in the registry, readable by anyone - "
     "remove the stored password.",
     "Windows signs in by itself with a stored password - remove the password"},
    {"firewallOff", kFirewall, "Windows Firewall", firewall,
     "Windows Firewall is off ({}) - switch it on unless another firewall protects this PC.",
     "Windows Firewall off - switch it on unless another firewall protects the PC"},
    {"administratorWithoutUac", kAdmin, "Signed-in user", administrator,
     "The signed-in user is an administrator and User Account Control is off - use a standard "
     "account for daily work.",
     "Administrator for daily work with User Account Control off - use a standard account"},
    {"windowsUpdateOff", kUpdates, "Windows Update",
     [](const SecuritySettings& s) { return simple(s.UpdatesOn, Flag::kNo, "On", "Switched off"); },
     "Windows Update is switched off - switch the service back on.",
     "Windows Update switched off - switch the service back on"},
    {"guestAccountOn", kGuest, "Guest account",
     [](const SecuritySettings& s) { return simple(s.GuestOn, Flag::kYes, "On", "Off"); },
     "The guest account is switched on - switch it off.",
     "Guest account switched on - switch it off"},
};

}  // namespace

std::span<const SecurityRule> securityRules() { return kRules; }

std::vector<SecurityCheck> securityChecks(const SecuritySettings& s,
                                          std::span<const SecurityRule> rules) {
  std::vector<SecurityCheck> checks;
  for (const SecurityRule& rule : rules) {
    SecurityFinding f = rule.judge(s);
    std::string warn;
    if (f.State == Met::kNo) {
      warn = rule.observation;
      const size_t detail = warn.find("{}");
      if (detail != std::string::npos) warn.replace(detail, 2, f.Detail);
    }
    checks.push_back(
        {std::string(rule.name), std::move(f.Have), f.State, std::move(warn), rule.id});
  }
  return checks;
}

bool securityRisk(const SecuritySettings& s, std::string_view id,
                  std::span<const SecurityRule> rules) {
  for (const SecurityRule& rule : rules) {
    if (rule.id == id) return rule.judge(s).State == Met::kNo;
  }
  return false;
}

}  // namespace kestrane
