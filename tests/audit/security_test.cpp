#include "audit/security.h"

#include <gtest/gtest.h>

#include <string>

#include "audit/audit.h"
#include "audit/security_rows.h"
#include "collect/parser.h"

namespace kestrane {
namespace {

const char* flagName(Flag f) { return f == Flag::kYes ? "yes" : f == Flag::kNo ? "no" : "?"; }

// Every setting in one line, in the record's order, so one comparison shows every setting.
std::string flags(const SecuritySettings& s) {
  std::string out;
  for (Flag f : {s.UAC, s.RemoteDesktop, s.NLA, s.AutoSignIn, s.PasswordStored, s.FirewallDomain,
                 s.FirewallPrivate, s.FirewallPublic, s.Admin, s.UpdatesOn, s.GuestOn}) {
    out += std::string(out.empty() ? "" : " ") + flagName(f);
  }
  return out;
}

// A check's state in one letter: y in order, n an observation, i for information, ? unknown.
char letter(Met state) {
  switch (state) {
    case Met::kYes:
      return 'y';
    case Met::kNo:
      return 'n';
    case Met::kInfo:
      return 'i';
    case Met::kUnknown:
      break;
  }
  return '?';
}

SecuritySettings read(const std::string& output) {
  Audit a;
  securitySection(ParseOutput(output), a);
  return a.Security;
}

// Each setting set, not set, overridden by its policy and unreadable, as the collector prints
// them. The column order: UAC, Remote Desktop, network-level authentication, automatic sign-in,
// a stored password, firewall domain, private, public, administrator, Windows Update on,
// guest on.
TEST(Security, SettingsAsRead) {
  struct Case {
    const char* name;
    const char* output;
    const char* flags;
  };
  const Case cases[] = {
      {"nothing printed: every setting unknown", "", "? ? ? ? ? ? ? ? ? ? ?"},
      {"every section refused",
       "@@ERR=uac\n@@ERR=rdp\n@@ERR=autologon\n@@ERR=firewall\n@@ERR=wuauserv\n@@ERR=admin\n"
       "@@ERR=guest\n",
       "? ? ? ? ? ? ? ? ? ? ?"},
      {"every value set safely",
       "@@uac\nEnableLUA=1\n@@rdp\nfDenyTSConnections=1\nPolicyDenyTSConnections=\n"
       "UserAuthentication=1\n@@autologon\nAutoAdminLogon=0\nDefaultPassword=False\n"
       "@@firewall\nDomain=1\nPrivate=1\nPublic=1\nPolicyDomain=\nPolicyPrivate=\nPolicyPublic=\n"
       "@@wuauserv\nStart=3\n@@admin\nAdministrator=False\n@@guest\nCount=1\nDisabled=True\n",
       "yes no yes no no yes yes yes no yes no"},
      {"every value set riskily",
       "@@uac\nEnableLUA=0\n@@rdp\nfDenyTSConnections=0\nPolicyDenyTSConnections=\n"
       "UserAuthentication=0\n@@autologon\nAutoAdminLogon=1\nDefaultPassword=True\n"
       "@@firewall\nDomain=0\nPrivate=0\nPublic=0\nPolicyDomain=\nPolicyPrivate=\nPolicyPublic=\n"
       "@@wuauserv\nStart=4\n@@admin\nAdministrator=True\n@@guest\nCount=1\nDisabled=False\n",
       "no yes no yes yes no no no yes no yes"},
      {"policies win over the settings beneath them",
       "@@rdp\nfDenyTSConnections=0\nPolicyDenyTSConnections=1\nUserAuthentication=0\n"
       "@@firewall\nDomain=0\nPrivate=1\nPublic=1\nPolicyDomain=1\nPolicyPrivate=0\nPolicyPublic="
       "\n",
       "? no no ? ? yes no yes ? ? ?"},
      // Network-level authentication required by group policy while the local value says no was
      // once reported as open without it.
      {"the policy on network-level authentication wins over the local value",
       "@@rdp\nfDenyTSConnections=0\nPolicyDenyTSConnections=\nUserAuthentication=0\n"
       "PolicyUserAuthentication=1\n",
       "? yes yes ? ? ? ? ? ? ? ?"},
      {"a policy that turns network-level authentication off wins too",
       "@@rdp\nfDenyTSConnections=0\nPolicyDenyTSConnections=\nUserAuthentication=1\n"
       "PolicyUserAuthentication=0\n",
       "? yes no ? ? ? ? ? ? ? ?"},
      {"no policy: the local value",
       "@@rdp\nfDenyTSConnections=0\nPolicyDenyTSConnections=\nUserAuthentication=1\n"
       "PolicyUserAuthentication=\n",
       "? yes yes ? ? ? ? ? ? ? ?"},
      {"values not set: unknown, but automatic sign-in, a missing password or guest account is an "
       "answer",
       "@@uac\nEnableLUA=\n@@rdp\nfDenyTSConnections=\nPolicyDenyTSConnections=\n"
       "UserAuthentication=\n@@autologon\nAutoAdminLogon=\nDefaultPassword=False\n"
       "@@firewall\nDomain=\nPrivate=\nPublic=\nPolicyDomain=\nPolicyPrivate=\nPolicyPublic=\n"
       "@@wuauserv\nStart=\n@@guest\nCount=0\nDisabled=\n",
       "? ? ? no no ? ? ? ? ? no"},
      {"automatic sign-in without a stored password",
       "@@autologon\nAutoAdminLogon=1\nDefaultPassword=False\n", "? ? ? yes no ? ? ? ? ? ?"},
      // Once read as no password at all: the password is stored all the same.
      {"a stored password that Windows does not use",
       "@@autologon\nAutoAdminLogon=0\nDefaultPassword=True\n", "? ? ? no yes ? ? ? ? ? ?"},
      {"texts that are no numbers are unknown, not off",
       "@@uac\nEnableLUA=off\n@@wuauserv\nStart=-4\n@@admin\nAdministrator=yes\n"
       "@@guest\nCount=1\nDisabled=\n",
       "? ? ? ? ? ? ? ? ? ? ?"},
      {"any other number turns a switch on", "@@uac\nEnableLUA=2\n@@wuauserv\nStart=2\n",
       "yes ? ? ? ? ? ? ? ? yes ?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flags(read(c.output)), c.flags) << c.name;
  }
}

// The checks the page shows and the findings judge: which settings together make a risk, and
// that an unread setting never passes for a fine one.
TEST(Security, Checks) {
  const Flag Y = Flag::kYes, N = Flag::kNo, U = Flag::kUnknown;
  struct Case {
    const char* name;
    FirstSettings s;
    // one letter a check: y fine, n an observation, ? unknown, i for information; the later
    // checks are not read here
    const char* states;
  };
  const Case cases[] = {
      {"nothing read", {U, U, U, U, U, U, U, U, U, U, U}, "????????????"},
      {"all safe", {Y, N, U, N, N, Y, Y, Y, N, Y, N}, "yyyyyyy?????"},
      {"all risky", {N, Y, N, Y, Y, N, N, N, Y, N, Y}, "nnnnnnn?????"},
      {"Remote Desktop on with network-level authentication is a fact",
       {Y, Y, Y, N, N, Y, Y, Y, N, Y, N},
       "yyyyyyy?????"},
      {"Remote Desktop on, authentication unread",
       {Y, Y, U, N, N, Y, Y, Y, N, Y, N},
       "y?yyyyy?????"},
      // Once a tick, as if in order.
      {"an administrator with User Account Control on is for information",
       {Y, N, U, N, N, Y, Y, Y, Y, Y, N},
       "yyyyiyy?????"},
      {"an administrator, User Account Control unread",
       {U, N, U, N, N, Y, Y, Y, Y, Y, N},
       "?yyy?yy?????"},
      {"one profile off is enough, whatever the others",
       {Y, N, U, N, N, U, Y, N, N, Y, N},
       "yyynyyy?????"},
      {"a stored password is an observation with automatic sign-in off",
       {Y, N, U, N, Y, Y, Y, Y, N, Y, N},
       "yynyyyy?????"},
      {"automatic sign-in without a stored password is a fact",
       {Y, N, U, Y, N, Y, Y, Y, N, Y, N},
       "yyyyyyy?????"},
      {"one profile unread and the others on", {Y, N, U, N, N, U, Y, Y, N, Y, N}, "yyy?yyy?????"},
  };
  for (const Case& c : cases) {
    std::string states;
    for (const SecurityCheck& check : securityChecks(settingsOf(c.s))) {
      states += letter(check.State);
      EXPECT_EQ(check.Warn.empty(), check.State != Met::kNo) << c.name << ": " << check.Name;
      EXPECT_FALSE(check.Have.empty()) << c.name << ": " << check.Name;
    }
    EXPECT_EQ(states, c.states) << c.name;
  }
}

// The later checks from the collector's output, one row a state: safe, risky, missing, unreadable
// and, where there is one, the policy over the local value. Each row gives the page's words and
// the check's state (y in order, n an observation, ? not read, i for information).
TEST(Security, LaterChecksAsRead) {
  struct Case {
    const char* name;
    const char* output;
    const char* check;
    const char* have;
    char state;
  };
  const char* kSmb = "Old file sharing (SMB 1)";
  const char* kLock = "Screen lock";
  const char* kAccounts = "Accounts without a password";
  const char* kDisk = "Disk encryption (BitLocker)";
  const char* kBackup = "Backup";
  const Case cases[] = {
      {"SMB 1 off on both sides", "@@smb1\nServer=0\nClientStart=4\n", kSmb, "Off", 'y'},
      {"SMB 1 installed, server value never set: on", "@@smb1\nServer=\nClientStart=4\n", kSmb,
       "On (server)", 'n'},
      {"SMB 1 not installed: neither driver nor value", "@@smb1\nServer=\nClientStart=\n", kSmb,
       "Off", 'y'},
      {"SMB 1 server switched on by its value", "@@smb1\nServer=1\nClientStart=\n", kSmb,
       "On (server)", 'n'},
      {"SMB 1 client driver enabled", "@@smb1\nServer=0\nClientStart=3\n", kSmb, "On (client)",
       'n'},
      {"no SMB 1 client driver at all", "@@smb1\nServer=0\nClientStart=\n", kSmb, "Off", 'y'},
      {"SMB 1 client start that is no number", "@@smb1\nServer=0\nClientStart=x\n", kSmb,
       "Off, one side could not be read", '?'},
      {"SMB 1 missing", "", kSmb, "Could not be read", '?'},
      {"SMB 1 unreadable", "@@ERR=smb1\n", kSmb, "Could not be read", '?'},
      {"machine limit within 15 minutes", "@@screenlock\nInactivityTimeoutSecs=900\n", kLock,
       "Locks after 15 minutes", 'y'},
      {"machine limit longer", "@@screenlock\nInactivityTimeoutSecs=1800\n", kLock,
       "Locks after 30 minutes", 'n'},
      {"nothing set: never locks", "@@screenlock\nInactivityTimeoutSecs=\n", kLock, "Never locks",
       'n'},
      {"screen saver with password",
       "@@screenlock\nScreenSaveActive=1\nScreenSaverIsSecure=1\nScreenSaveTimeOut=600\n", kLock,
       "Locks after 10 minutes", 'y'},
      {"screen saver without password does not lock",
       "@@screenlock\nScreenSaveActive=1\nScreenSaverIsSecure=0\nScreenSaveTimeOut=600\n", kLock,
       "Never locks", 'n'},
      {"policy overrides the user's screen saver",
       "@@screenlock\nScreenSaveActive=1\nScreenSaverIsSecure=1\nScreenSaveTimeOut=600\n"
       "PolicyScreenSaverIsSecure=0\n",
       kLock, "Never locks", 'n'},
      {"policy sets a shorter wait",
       "@@screenlock\nScreenSaveActive=1\nScreenSaverIsSecure=1\nScreenSaveTimeOut=3600\n"
       "PolicyScreenSaveTimeOut=300\n",
       kLock, "Locks after 5 minutes", 'y'},
      {"the shorter of the two",
       "@@screenlock\nInactivityTimeoutSecs=3600\nScreenSaveActive=1\n"
       "ScreenSaverIsSecure=1\nScreenSaveTimeOut=120\n",
       kLock, "Locks after 2 minutes", 'y'},
      {"a wait that is no number", "@@screenlock\nInactivityTimeoutSecs=soon\n", kLock,
       "Part could not be read", '?'},
      {"screen lock missing", "", kLock, "Could not be read", '?'},
      {"screen lock unreadable", "@@ERR=screenlock\n", kLock, "Could not be read", '?'},
      {"no account without a password", "@@nopw\nCount=0\n", kAccounts, "None", 'y'},
      {"accounts without a password, named",
       "@@nopw\nCount=2\n@@nopwuser\nName=Reception\n@@nopwuser\nName=Anna\n", kAccounts,
       "Reception, Anna", 'n'},
      {"a list cut short is not read", "@@nopw\nCount=2\n@@nopwuser\nName=Reception\n", kAccounts,
       "Could not be read", '?'},
      {"accounts unreadable", "@@ERR=nopw\n", kAccounts, "Could not be read", '?'},
      {"BitLocker on", "@@bitlocker\nDrive=C:\nProtection=1\n", kDisk, "On", 'y'},
      {"BitLocker off", "@@bitlocker\nDrive=C:\nProtection=2\n", kDisk, "Off", 'n'},
      {"BitLocker encrypting", "@@bitlocker\nDrive=C:\nProtection=3\n", kDisk,
       "Encryption in progress", 'i'},
      {"a value of no known meaning", "@@bitlocker\nDrive=C:\nProtection=8\n", kDisk,
       "Not known (8)", '?'},
      {"an edition without the property", "@@bitlocker\nDrive=C:\nProtection=\n", kDisk,
       "Could not be read", '?'},
      {"no COM object (Constrained Language Mode)", "@@ERR=bitlocker\n", kDisk, "Could not be read",
       '?'},
      {"a backup program by name and publisher",
       "@@sw\nDisplayName=Macrium Reflect Free\nPublisher=Paramount Software (UK) Ltd.\n", kBackup,
       "Macrium Reflect Free", 'y'},
      {"a like name of another maker is no backup program",
       "@@sw\nDisplayName=Acronis Toolbar\nPublisher=Someone Else\n@@sw\nDisplayName=Notepad++\n"
       "Publisher=Notepad++ Team\n",
       kBackup, "No backup found on this PC - ask how its data is backed up", 'i'},
      {"no programs listed at all", "", kBackup, "Could not be read", '?'},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const SecurityCheck& check : securityChecks(read(c.output))) {
      if (check.Name != c.check) continue;
      found = true;
      const char state = letter(check.State);
      EXPECT_EQ(check.Have, c.have) << c.name;
      EXPECT_EQ(state, c.state) << c.name;
    }
    EXPECT_TRUE(found) << c.name;
  }
}

TEST(Security, WhatThePageSays) {
  const Flag Y = Flag::kYes, N = Flag::kNo, U = Flag::kUnknown;
  std::string page;
  for (const SecurityCheck& c : securityChecks(settingsOf({N, Y, N, Y, Y, U, N, Y, Y, N, Y}))) {
    page += c.Name + ": " + c.Have + "\n";
  }
  EXPECT_EQ(page,
            "User Account Control: Off\n"
            "Remote Desktop: On, without network-level authentication\n"
            "Automatic sign-in: On, with the password in the registry\n"
            "Windows Firewall: Domain unknown, Private off, Public on\n"
            "Signed-in user: Administrator\n"
            "Windows Update: Switched off\n"
            "Guest account: On\n"
            "Old file sharing (SMB 1): Could not be read\n"
            "Screen lock: Could not be read\n"
            "Accounts without a password: Could not be read\n"
            "Disk encryption (BitLocker): Could not be read\n"
            "Backup: Could not be read\n");
  EXPECT_EQ(securityChecks({})[0].Have, "Could not be read");
  const struct {
    Flag autoSignIn, stored;
    const char* have;
  } signIn[] = {
      {Y, Y, "On, with the password in the registry"},
      {N, Y, "Off, but the password is in the registry"},
      {U, Y, "Password in the registry"},
      {Y, N, "On, no password stored in the registry"},
      {N, N, "Off, no password stored in the registry"},
      {U, N, "No password stored in the registry"},
      {Y, U, "Could not be read"},
  };
  for (const auto& row : signIn) {
    SecuritySettings s;
    s.AutoSignIn = row.autoSignIn;
    s.PasswordStored = row.stored;
    EXPECT_EQ(securityChecks(s)[2].Have, row.have) << row.have;
  }
}

}  // namespace
}  // namespace kestrane
