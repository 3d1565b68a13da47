#pragma once

// The security settings as the tests' tables write them: the first eleven settings in one row
// of flags, and the later checks' settings set all safe or all risky.

#include "audit/audit.h"

namespace kestrane {

struct FirstSettings {
  Flag uac, remoteDesktop, nla, autoSignIn, stored, firewallDomain, firewallPrivate, firewallPublic,
      admin, updatesOn, guestOn;
};

// The first eleven settings from the row; the others not read.
inline SecuritySettings settingsOf(const FirstSettings& f) {
  SecuritySettings s;
  s.UAC = f.uac;
  s.RemoteDesktop = f.remoteDesktop;
  s.NLA = f.nla;
  s.AutoSignIn = f.autoSignIn;
  s.PasswordStored = f.stored;
  s.FirewallDomain = f.firewallDomain;
  s.FirewallPrivate = f.firewallPrivate;
  s.FirewallPublic = f.firewallPublic;
  s.Admin = f.admin;
  s.UpdatesOn = f.updatesOn;
  s.GuestOn = f.guestOn;
  return s;
}

// The later checks' settings: old file sharing, screen lock, passwordless accounts, BitLocker
// and backup, each in order when safe and an observation when not (a PC with no backup program
// gets its question, not an observation).
inline SecuritySettings withLaterChecks(SecuritySettings s, bool safe) {
  const Flag on = safe ? Flag::kNo : Flag::kYes;
  s.SMB1Server = on;
  s.SMB1Client = on;
  s.MachineLockSeconds = safe ? 600 : 0;
  s.ScreenSaverOn = safe ? Flag::kYes : Flag::kNo;
  s.ScreenSaverLocks = safe ? Flag::kYes : Flag::kNo;
  s.ScreenSaverSeconds = safe ? 300 : 0;
  s.PasswordlessAccounts = on;
  s.PasswordlessNames = safe ? std::vector<std::string>{} : std::vector<std::string>{"Reception"};
  s.BitLocker = safe ? 1 : 2;
  s.BackupProgram = on == Flag::kNo ? Flag::kYes : Flag::kNo;
  s.BackupPrograms = safe ? std::vector<std::string>{"Veeam Agent for Microsoft Windows"}
                          : std::vector<std::string>{};
  return s;
}

}  // namespace kestrane
