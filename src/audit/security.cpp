// The security settings that most often turn a small business's PC into an incident, as a
// standard user can read them.

#include "audit/security.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/casemap.h"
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

// A number of seconds as the registry keeps it (a DWORD or a text); 0 for one never set.
int seconds(std::string_view text) {
  if (trimSpace(text).empty()) return 0;
  const std::optional<int> n = number(text);
  return n ? *n : -1;
}

// A backup program as Windows lists it: a product name that the program's name holds, and the
// publisher that the program's publisher holds, so that a program of another maker with a like
// name is not taken for it. Both compared without regard to case.
struct BackupProduct {
  std::string_view name;
  std::string_view publisher;
};

constexpr BackupProduct kBackupProducts[] = {
    {"Veeam Agent", "Veeam"},
    {"Acronis", "Acronis"},
    {"Macrium Reflect", "Paramount Software"},
    {"EaseUS Todo Backup", "EaseUS"},
    {"AOMEI Backupper", "AOMEI"},
    {"Backblaze", "Backblaze"},
    {"Carbonite", "Carbonite"},
    {"CrashPlan", "Code42"},
    {"Datto", "Datto"},
    {"Iperius Backup", "Enter Srl"},
    {"Cobian", "Cobian"},
    {"Paragon Backup", "Paragon Software"},
    {"Active Backup for Business", "Synology"},
    {"Ashampoo Backup", "Ashampoo"},
    {"NovaBACKUP", "NovaStor"},
    {"Online Backup", "MSP360"},
    {"CloudBerry Backup", "CloudBerry"},
    {"Duplicati", "Duplicati"},
    {"IDrive", "IDrive"},
    {"Redstor", "Redstor"},
    {"Arcserve", "Arcserve"},
    {"Altaro", "Altaro"},
    {"Nakivo", "NAKIVO"},
    {"Backup Exec", "Veritas"},
};

bool holds(std::string_view text, std::string_view part) {
  return contains(toLower(text), toLower(part));
}

const BackupProduct* backupProduct(const Obj& program) {
  for (const BackupProduct& p : kBackupProducts) {
    if (holds(prop(program, "DisplayName"), p.name) &&
        holds(prop(program, "Publisher"), p.publisher)) {
      return &p;
    }
  }
  return nullptr;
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
//   WinStationExtensions, UserAuthentication. The group policy "Require user authentication for
//   remote connections by using Network Level Authentication" keeps UserAuthentication in
//   SOFTWARE\Policies\Microsoft\Windows NT\Terminal Services (1 enabled, 0 disabled) and wins when
//   configured: "If you do not configure this policy setting, the local setting on the target
//   computer will be enforced." Microsoft's Administrative Templates, TerminalServer.admx,
//   TS_USER_AUTHENTICATION_POLICY.
// - Automatic sign-in: AutoAdminLogon "1" in SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon
//   signs in with the password kept in plain text in DefaultPassword there, in a key that
//   Authenticated Users can read: the password stays readable there when automatic sign-in is
//   switched off again. support.microsoft.com, "Turn on automatic logon in Windows"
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
// - Old file sharing (SMB 1): SMB1 in SYSTEM\CurrentControlSet\Services\LanmanServer\Parameters,
//   0 disabled, 1 enabled, and enabled when absent ("Default: 1 = Enabled (No registry key is
//   created)"); the client's driver is the service mrxsmb10, disabled by Start 4; "SMB 1.0 isn't
//   installed by default in any edition of Windows 11 or Windows Server 2019 and later", and
//   then neither the driver's service nor the value is there. Microsoft Learn, "How to detect,
//   enable and disable SMBv1, SMBv2, and SMBv3 in Windows".
// - Screen lock: InactivityTimeoutSecs in
//   SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\System, seconds of inactivity after which
//   the session locks, 0 or no value never (Windows 8 and later). Microsoft Learn, "Interactive
//   logon: Machine inactivity limit". The signed-in user's screen saver: ScreenSaveActive,
//   ScreenSaverIsSecure (1 asks for the password) and ScreenSaveTimeOut (seconds) in HKCU\Control
//   Panel\Desktop, and the group policy's "Enable screen saver", "Password protect the screen
//   saver" and "Screen saver timeout" under the same names in
//   HKCU\Software\Policies\Microsoft\Windows\Control Panel\Desktop, which win when configured.
//   Microsoft Learn, Policy CSP - ADMX_ControlPanelDisplay, CPL_Personalization_EnableScreenSaver,
//   _ScreenSaverIsSecure, _ScreenSaverTimeOut.
// - Accounts without a password: Win32_UserAccount's LocalAccount, Disabled and PasswordRequired
//   (Microsoft Learn, Win32_UserAccount class).
// - Disk encryption: the shell property System.Volume.BitLockerProtection of the system drive,
//   which a standard user can read. Microsoft's page on shell verbs shows "Turn on BitLocker"
//   for System.Volume.BitlockerProtection:=2, that is for a drive without it (Microsoft Learn,
//   "Creating Context Menu Handlers", BitLocker verbs); 1 on, 3 encrypting and 4 decrypting are
//   not on a Microsoft page and were seen on PCs; every other value reads as unknown.
// - Backup: the installed programs (the "sw" records) against a table of backup products.
// Left out, for want of a Microsoft page that says so: whether File History is on for the user
// (Microsoft documents only its COM interface, IFhConfigMgr, which PowerShell cannot call), the
// pending-restart keys (Component Based
// Servicing\RebootPending, WindowsUpdate\Auto Update\RebootRequired), and Security Center's
// FirewallProduct class, so another firewall cannot be seen here.
void securitySection(const Raw& raw, Audit& audit) {
  SecuritySettings& s = audit.Security;
  if (const Obj* uac = section(raw, "uac")) s.UAC = onOff(prop(*uac, "EnableLUA"));
  if (const Obj* rdp = section(raw, "rdp")) {
    // The value denies connections: 1 is Remote Desktop off.
    s.RemoteDesktop = negate(byPolicy(*rdp, "PolicyDenyTSConnections", "fDenyTSConnections"));
    s.NLA = byPolicy(*rdp, "PolicyUserAuthentication", "UserAuthentication");
  }
  if (const Obj* logon = section(raw, "autologon")) {
    // Winlogon signs in by itself only for "1"; a value never set is automatic sign-in off.
    s.AutoSignIn = trimSpace(prop(*logon, "AutoAdminLogon")) == "1" ? Flag::kYes : Flag::kNo;
    s.PasswordStored = trueFalse(prop(*logon, "DefaultPassword"));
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
  if (const Obj* smb = section(raw, "smb1")) {
    // SMB 1 is installed where its client driver's service is (Windows 10 1709 and later install
    // it only when asked); no key is no driver, and 4 is the driver disabled.
    const std::string start(trimSpace(prop(*smb, "ClientStart")));
    const bool installed = !start.empty();
    if (!installed) {
      s.SMB1Client = Flag::kNo;
    } else if (const std::optional<int> n = number(start)) {
      s.SMB1Client = *n == 4 ? Flag::kNo : Flag::kYes;
    }
    // Where it is installed, the server's value is absent until someone sets it, and absent is on.
    const std::string server(trimSpace(prop(*smb, "Server")));
    if (!server.empty()) {
      s.SMB1Server = onOff(server);
    } else {
      s.SMB1Server = installed ? Flag::kYes : Flag::kNo;
    }
  }
  if (const Obj* lock = section(raw, "screenlock")) {
    s.MachineLockSeconds = seconds(prop(*lock, "InactivityTimeoutSecs"));
    // A screen saver never set is off; its password and wait, too.
    auto setting = [&](const char* policy, const char* local) {
      const std::string_view p = trimSpace(prop(*lock, policy));
      return std::string(p.empty() ? trimSpace(prop(*lock, local)) : p);
    };
    const std::string on = setting("PolicyScreenSaveActive", "ScreenSaveActive");
    const std::string locks = setting("PolicyScreenSaverIsSecure", "ScreenSaverIsSecure");
    s.ScreenSaverOn = on.empty() ? Flag::kNo : onOff(on);
    s.ScreenSaverLocks = locks.empty() ? Flag::kNo : onOff(locks);
    s.ScreenSaverSeconds = seconds(setting("PolicyScreenSaveTimeOut", "ScreenSaveTimeOut"));
  }
  if (const Obj* bl = section(raw, "bitlocker")) {
    if (const std::optional<int> n = number(prop(*bl, "Protection"))) s.BitLocker = *n;
  }
  if (const Obj* accounts = section(raw, "nopw")) {
    const std::optional<int> count = number(prop(*accounts, "Count"));
    std::vector<std::string> names;
    for (const Obj& user : records(raw, "nopwuser")) names.push_back(prop(user, "Name"));
    // The names must be all there are, or the page would name too few.
    if (count && static_cast<size_t>(*count) == names.size()) {
      s.PasswordlessAccounts = names.empty() ? Flag::kNo : Flag::kYes;
      s.PasswordlessNames = std::move(names);
    }
  }
  // The programs list has no marker of its own: a PC lists some, so none at all is not read.
  if (!records(raw, "sw").empty()) {
    s.BackupProgram = Flag::kNo;
    for (const Obj& program : records(raw, "sw")) {
      if (backupProduct(program) == nullptr) continue;
      s.BackupProgram = Flag::kYes;
      s.BackupPrograms.push_back(prop(program, "DisplayName"));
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

// The stored password is the risk, whether or not Windows signs in with it; automatic sign-in
// without one (a blank password, or one kept elsewhere) is shown as it is.
SecurityFinding storedPassword(const SecuritySettings& s) {
  if (s.PasswordStored == Flag::kUnknown) return {kUnread, Met::kUnknown, ""};
  if (s.PasswordStored == Flag::kYes) {
    switch (s.AutoSignIn) {
      case Flag::kYes:
        return {"On, with the password in the registry", Met::kNo, ""};
      case Flag::kNo:
        return {"Off, but the password is in the registry", Met::kNo, ""};
      case Flag::kUnknown:
        break;
    }
    return {"Password in the registry", Met::kNo, ""};
  }
  switch (s.AutoSignIn) {
    case Flag::kYes:
      return {"On, no password stored in the registry", Met::kYes, ""};
    case Flag::kNo:
      return {"Off, no password stored in the registry", Met::kYes, ""};
    case Flag::kUnknown:
      break;
  }
  return {"No password stored in the registry", Met::kYes, ""};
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
// before a program gets the administrator's rights; with it, working as one is still not in
// order, so it is shown for information.
SecurityFinding administrator(const SecuritySettings& s) {
  if (s.Admin == Flag::kNo) return {"Standard user", Met::kYes, ""};
  if (s.Admin == Flag::kUnknown) return {kUnread, Met::kUnknown, ""};
  SecurityFinding f{"Administrator", Met::kUnknown, ""};
  if (s.UAC == Flag::kYes) f.State = Met::kInfo;
  if (s.UAC == Flag::kNo) f.State = Met::kNo;
  return f;
}

SecurityFinding smb1(const SecuritySettings& s) {
  std::vector<std::string> on;
  if (s.SMB1Server == Flag::kYes) on.push_back("server");
  if (s.SMB1Client == Flag::kYes) on.push_back("client");
  if (!on.empty()) {
    const std::string sides = join(on, " and ");
    return {"On (" + sides + ")", Met::kNo, sides};
  }
  if (s.SMB1Server == Flag::kUnknown && s.SMB1Client == Flag::kUnknown) {
    return {kUnread, Met::kUnknown, ""};
  }
  if (s.SMB1Server == Flag::kUnknown || s.SMB1Client == Flag::kUnknown) {
    return {"Off, one side could not be read", Met::kUnknown, ""};
  }
  return {"Off", Met::kYes, ""};
}

std::string minutesText(int secs) {
  const int minutes = (secs + 59) / 60;
  return "Locks after " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

// The screen locks after the shorter of the machine's limit and the screen saver's wait when the
// screen saver asks for the password; a part that could not be read matters only when the other
// does not lock in time by itself.
SecurityFinding screenLock(const SecuritySettings& s) {
  const int limit = kScreenLockMinutes * 60;
  std::optional<int> lockAfter;
  if (s.MachineLockSeconds > 0) lockAfter = s.MachineLockSeconds;
  const bool saverKnown = s.ScreenSaverOn != Flag::kUnknown &&
                          s.ScreenSaverLocks != Flag::kUnknown && s.ScreenSaverSeconds >= 0;
  if (saverKnown && s.ScreenSaverOn == Flag::kYes && s.ScreenSaverLocks == Flag::kYes &&
      s.ScreenSaverSeconds > 0 && (!lockAfter || s.ScreenSaverSeconds < *lockAfter)) {
    lockAfter = s.ScreenSaverSeconds;
  }
  if (lockAfter && *lockAfter <= limit) return {minutesText(*lockAfter), Met::kYes, ""};
  const bool unknown = s.MachineLockSeconds < 0 || !saverKnown;
  if (unknown) {
    if (s.MachineLockSeconds < 0 && !saverKnown) return {kUnread, Met::kUnknown, ""};
    return {
        lockAfter ? minutesText(*lockAfter) + ", part could not be read" : "Part could not be read",
        Met::kUnknown, ""};
  }
  if (!lockAfter) return {"Never locks", Met::kNo, "never locks"};
  return {minutesText(*lockAfter), Met::kNo,
          "locks only after " + std::to_string((*lockAfter + 59) / 60) + " minutes"};
}

// The values of System.Volume.BitLockerProtection that are read; any other is unknown.
SecurityFinding bitLocker(const SecuritySettings& s) {
  switch (s.BitLocker) {
    case 1:
      return {"On", Met::kYes, ""};
    case 2:
      return {"Off", Met::kNo, ""};
    case 3:
      return {"Encryption in progress", Met::kInfo, ""};
    case 4:
      return {"Decryption in progress", Met::kInfo, ""};
    default:
      break;
  }
  if (s.BitLocker < 0) return {kUnread, Met::kUnknown, ""};
  return {"Not known (" + std::to_string(s.BitLocker) + ")", Met::kUnknown, ""};
}

SecurityFinding passwordless(const SecuritySettings& s) {
  switch (s.PasswordlessAccounts) {
    case Flag::kNo:
      return {"None", Met::kYes, ""};
    case Flag::kYes: {
      const std::string names = join(s.PasswordlessNames, ", ");
      return {names, Met::kNo, names};
    }
    case Flag::kUnknown:
      break;
  }
  return {kUnread, Met::kUnknown, ""};
}

// Kestrane cannot see whether a backup works: a program is a sign, and none is a question.
SecurityFinding backup(const SecuritySettings& s) {
  switch (s.BackupProgram) {
    case Flag::kYes:
      return {join(s.BackupPrograms, ", "), Met::kYes, ""};
    case Flag::kNo:
      return {kNoBackupFound, Met::kInfo, ""};
    case Flag::kUnknown:
      break;
  }
  return {kUnread, Met::kUnknown, ""};
}

constexpr SecuritySetting kUAC[] = {{"userAccountControl", &SecuritySettings::UAC}};
constexpr SecuritySetting kRemoteDesktop[] = {
    {"remoteDesktop", &SecuritySettings::RemoteDesktop},
    {"networkLevelAuthentication", &SecuritySettings::NLA}};
constexpr SecuritySetting kSignIn[] = {{"storedPassword", &SecuritySettings::PasswordStored},
                                       {"autoSignIn", &SecuritySettings::AutoSignIn}};
constexpr SecuritySetting kFirewall[] = {{"firewallDomain", &SecuritySettings::FirewallDomain},
                                         {"firewallPrivate", &SecuritySettings::FirewallPrivate},
                                         {"firewallPublic", &SecuritySettings::FirewallPublic}};
constexpr SecuritySetting kAdmin[] = {{"administrator", &SecuritySettings::Admin}};
constexpr SecuritySetting kUpdates[] = {{"windowsUpdate", &SecuritySettings::UpdatesOn}};
constexpr SecuritySetting kGuest[] = {{"guestAccount", &SecuritySettings::GuestOn}};
constexpr SecuritySetting kSMB1[] = {{"smb1Server", &SecuritySettings::SMB1Server},
                                     {"smb1Client", &SecuritySettings::SMB1Client}};
constexpr SecuritySetting kScreenLock[] = {
    {"machineLockSeconds", &SecuritySettings::MachineLockSeconds},
    {"screenSaver", &SecuritySettings::ScreenSaverOn},
    {"screenSaverLocks", &SecuritySettings::ScreenSaverLocks},
    {"screenSaverSeconds", &SecuritySettings::ScreenSaverSeconds}};
constexpr SecuritySetting kBitLocker[] = {{"bitLockerProtection", &SecuritySettings::BitLocker}};
constexpr SecuritySetting kPasswordless[] = {
    {"accountsWithoutPassword", &SecuritySettings::PasswordlessAccounts},
    {"accountsWithoutPasswordNames", &SecuritySettings::PasswordlessNames}};
constexpr SecuritySetting kBackup[] = {{"backupProgram", &SecuritySettings::BackupProgram},
                                       {"backupPrograms", &SecuritySettings::BackupPrograms}};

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
    {"storedPassword", kSignIn, "Automatic sign-in", storedPassword,
     "A sign-in password is stored in the registry in plain text, readable by anyone - remove "
     "the stored password.",
     "Sign-in password stored in the registry - remove the password"},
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
    {"smb1On", kSMB1, "Old file sharing (SMB 1)", smb1,
     "Old file sharing (SMB 1) is on ({}) - switch off SMB 1.0/CIFS File Sharing Support in "
     "Windows Features.",
     "Old file sharing (SMB 1) on - switch off SMB 1.0/CIFS File Sharing Support"},
    // The texts name the limit of thresholds.h.
    {"screenLockLate", kScreenLock, "Screen lock", screenLock,
     "The screen {} when nobody uses the PC - let it lock within 15 minutes.",
     "Screen does not lock within 15 minutes - set the screen saver with sign-in or the "
     "inactivity limit"},
    {"accountWithoutPassword", kPasswordless, "Accounts without a password", passwordless,
     "Local accounts without a password: {} - set a password or switch the account off.",
     "Local account without a password - set a password or switch it off"},
    {"diskNotEncrypted", kBitLocker, "Disk encryption (BitLocker)", bitLocker,
     "The system drive is not encrypted - the disk of a stolen PC can be read in any other PC.",
     "System drive not encrypted - switch on BitLocker or device encryption"},
    {"noBackupFound", kBackup, "Backup", backup, "", ""},
};

static_assert(kScreenLockMinutes == 15, "the screen lock's texts name the limit");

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

SecurityPosture securityPosture(const SecuritySettings& s, std::span<const SecurityRule> rules) {
  SecurityPosture p;
  for (const SecurityRule& rule : rules) {
    switch (rule.judge(s).State) {
      case Met::kYes:
        ++p.inOrder;
        ++p.judged;
        break;
      case Met::kNo:
        ++p.judged;
        break;
      case Met::kUnknown:
        ++p.unread;
        break;
      case Met::kInfo:
        break;
    }
  }
  return p;
}

std::string postureText(const SecurityPosture& p) {
  std::string text = std::to_string(p.inOrder) + " of " + std::to_string(p.judged) +
                     (p.judged == 1 ? " check in order" : " checks in order");
  if (p.unread > 0) text += ", " + std::to_string(p.unread) + " could not be read";
  return text;
}

RiskyPair riskyInBoth(const SecuritySettings& was, const SecuritySettings& now,
                      std::span<const SecurityRule> rules) {
  RiskyPair pair;
  for (const SecurityRule& rule : rules) {
    const Met before = rule.judge(was).State, after = rule.judge(now).State;
    const auto judged = [](Met m) { return m == Met::kYes || m == Met::kNo; };
    if (!judged(before) || !judged(after)) continue;
    pair.was += before == Met::kNo ? 1 : 0;
    pair.now += after == Met::kNo ? 1 : 0;
  }
  return pair;
}

}  // namespace kestrane
