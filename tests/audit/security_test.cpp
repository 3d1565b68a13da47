#include "audit/security.h"

#include <gtest/gtest.h>

#include <string>

#include "audit/audit.h"
#include "collect/parser.h"

namespace kestrane {
namespace {

const char* flagName(Flag f) { return f == Flag::kYes ? "yes" : f == Flag::kNo ? "no" : "?"; }

// Every setting in one line, in the record's order, so one comparison shows every setting.
std::string flags(const SecuritySettings& s) {
  std::string out;
  for (Flag f : {s.UAC, s.RemoteDesktop, s.NLA, s.AutoSignIn, s.FirewallDomain, s.FirewallPrivate,
                 s.FirewallPublic, s.Admin, s.UpdatesOn, s.GuestOn}) {
    out += std::string(out.empty() ? "" : " ") + flagName(f);
  }
  return out;
}

SecuritySettings read(const std::string& output) {
  Audit a;
  securitySection(ParseOutput(output), a);
  return a.Security;
}

// Each setting set, not set, overridden by its policy and unreadable, as the collector prints
// them. The column order: UAC, Remote Desktop, network-level authentication, automatic sign-in
// with a stored password, firewall domain, private, public, administrator, Windows Update on,
// guest on.
TEST(Security, SettingsAsRead) {
  struct Case {
    const char* name;
    const char* output;
    const char* flags;
  };
  const Case cases[] = {
      {"nothing printed: every setting unknown", "", "? ? ? ? ? ? ? ? ? ?"},
      {"every section refused",
       "@@ERR=uac\n@@ERR=rdp\n@@ERR=autologon\n@@ERR=firewall\n@@ERR=wuauserv\n@@ERR=admin\n"
       "@@ERR=guest\n",
       "? ? ? ? ? ? ? ? ? ?"},
      {"every value set safely",
       "@@uac\nEnableLUA=1\n@@rdp\nfDenyTSConnections=1\nPolicyDenyTSConnections=\n"
       "UserAuthentication=1\n@@autologon\nAutoAdminLogon=0\nDefaultPassword=False\n"
       "@@firewall\nDomain=1\nPrivate=1\nPublic=1\nPolicyDomain=\nPolicyPrivate=\nPolicyPublic=\n"
       "@@wuauserv\nStart=3\n@@admin\nAdministrator=False\n@@guest\nCount=1\nDisabled=True\n",
       "yes no yes no yes yes yes no yes no"},
      {"every value set riskily",
       "@@uac\nEnableLUA=0\n@@rdp\nfDenyTSConnections=0\nPolicyDenyTSConnections=\n"
       "UserAuthentication=0\n@@autologon\nAutoAdminLogon=1\nDefaultPassword=True\n"
       "@@firewall\nDomain=0\nPrivate=0\nPublic=0\nPolicyDomain=\nPolicyPrivate=\nPolicyPublic=\n"
       "@@wuauserv\nStart=4\n@@admin\nAdministrator=True\n@@guest\nCount=1\nDisabled=False\n",
       "no yes no yes no no no yes no yes"},
      {"policies win over the settings beneath them",
       "@@rdp\nfDenyTSConnections=0\nPolicyDenyTSConnections=1\nUserAuthentication=0\n"
       "@@firewall\nDomain=0\nPrivate=1\nPublic=1\nPolicyDomain=1\nPolicyPrivate=0\nPolicyPublic="
       "\n",
       "? no no ? yes no yes ? ? ?"},
      {"values not set: unknown, but a missing password or guest account is an answer",
       "@@uac\nEnableLUA=\n@@rdp\nfDenyTSConnections=\nPolicyDenyTSConnections=\n"
       "UserAuthentication=\n@@autologon\nAutoAdminLogon=\nDefaultPassword=False\n"
       "@@firewall\nDomain=\nPrivate=\nPublic=\nPolicyDomain=\nPolicyPrivate=\nPolicyPublic=\n"
       "@@wuauserv\nStart=\n@@guest\nCount=0\nDisabled=\n",
       "? ? ? no ? ? ? ? ? no"},
      {"automatic sign-in without a stored password",
       "@@autologon\nAutoAdminLogon=1\nDefaultPassword=False\n", "? ? ? no ? ? ? ? ? ?"},
      {"a stored password that Windows does not use",
       "@@autologon\nAutoAdminLogon=0\nDefaultPassword=True\n", "? ? ? no ? ? ? ? ? ?"},
      {"texts that are no numbers are unknown, not off",
       "@@uac\nEnableLUA=off\n@@wuauserv\nStart=-4\n@@admin\nAdministrator=yes\n"
       "@@guest\nCount=1\nDisabled=\n",
       "? ? ? ? ? ? ? ? ? ?"},
      {"any other number turns a switch on", "@@uac\nEnableLUA=2\n@@wuauserv\nStart=2\n",
       "yes ? ? ? ? ? ? ? yes ?"},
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
    SecuritySettings s;
    const char* states;  // one letter a check: y fine, n an observation, ? unknown
  };
  const Case cases[] = {
      {"nothing read", {}, "???????"},
      {"all safe", {Y, N, U, N, Y, Y, Y, N, Y, N}, "yyyyyyy"},
      {"all risky", {N, Y, N, Y, N, N, N, Y, N, Y}, "nnnnnnn"},
      {"Remote Desktop on with network-level authentication is a fact",
       {Y, Y, Y, N, Y, Y, Y, N, Y, N},
       "yyyyyyy"},
      {"Remote Desktop on, authentication unread", {Y, Y, U, N, Y, Y, Y, N, Y, N}, "y?yyyyy"},
      {"an administrator with User Account Control on is a fact",
       {Y, N, U, N, Y, Y, Y, Y, Y, N},
       "yyyyyyy"},
      {"an administrator, User Account Control unread", {U, N, U, N, Y, Y, Y, Y, Y, N}, "?yyy?yy"},
      {"one profile off is enough, whatever the others", {Y, N, U, N, U, Y, N, N, Y, N}, "yyynyyy"},
      {"one profile unread and the others on", {Y, N, U, N, U, Y, Y, N, Y, N}, "yyy?yyy"},
  };
  for (const Case& c : cases) {
    std::string states;
    for (const SecurityCheck& check : securityChecks(c.s)) {
      states += check.State == Met::kYes ? 'y' : check.State == Met::kNo ? 'n' : '?';
      EXPECT_EQ(check.Warn.empty(), check.State != Met::kNo) << c.name << ": " << check.Name;
      EXPECT_FALSE(check.Have.empty()) << c.name << ": " << check.Name;
    }
    EXPECT_EQ(states, c.states) << c.name;
  }
}

TEST(Security, WhatThePageSays) {
  const Flag Y = Flag::kYes, N = Flag::kNo, U = Flag::kUnknown;
  std::string page;
  for (const SecurityCheck& c : securityChecks({N, Y, N, Y, U, N, Y, Y, N, Y})) {
    page += c.Name + ": " + c.Have + "\n";
  }
  EXPECT_EQ(page,
            "User Account Control: Off\n"
            "Remote Desktop: On, without network-level authentication\n"
            "Automatic sign-in: On, with the password in the registry\n"
            "Windows Firewall: Domain unknown, Private off, Public on\n"
            "Signed-in user: Administrator\n"
            "Windows Update: Switched off\n"
            "Guest account: On\n");
  EXPECT_EQ(securityChecks({})[0].Have, "Could not be read");
}

}  // namespace
}  // namespace kestrane
