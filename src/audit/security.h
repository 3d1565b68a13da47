#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "audit/audit.h"
#include "collect/parser.h"

namespace kestrane {

// Fills Security from the collector's security sections; a section that is missing or that the
// collector could not read leaves its settings kUnknown. Never fails.
void securitySection(const Raw& raw, Audit& audit);

// One security setting as the data file keeps it: its key there and its member of the record
// (an int member is a count of which a negative value means not read).
struct SecuritySetting {
  const char* key;  // "firewallDomain"
  std::variant<Flag SecuritySettings::*, int SecuritySettings::*,
               std::vector<std::string> SecuritySettings::*>
      member;
};

// What a check finds on one PC.
struct SecurityFinding {
  std::string Have;  // this PC's setting in words
  // kYes fine, kNo an observation, kUnknown could not be read, kInfo shown for information
  Met State = Met::kUnknown;
  std::string Detail;  // for kNo, what the observation names ("Domain, Public"), if any
};

// One row of the table of security checks: the one place a check is defined. The page, the
// findings, the data file and the overview's actions walk the table; the overview finds a check
// by its id, never by its place, so a row can move or be added anywhere.
struct SecurityRule {
  std::string_view id;                        // stable and never shown: "remoteDesktopOpen"
  std::span<const SecuritySetting> settings;  // what it reads, in the data file's order
  std::string_view name;                      // on the page: "Remote Desktop"
  SecurityFinding (*judge)(const SecuritySettings& s);
  std::string_view observation;  // the report's text for kNo; "{}" stands for the Detail
  std::string_view action;       // the overview's line for the PCs where it is kNo; empty for a
                                 // check that is never kNo
};

// The table, in the page's order.
std::span<const SecurityRule> securityRules();

// One row of the security table as the page shows it and the findings judge it.
struct SecurityCheck {
  std::string Name;           // "User Account Control"
  std::string Have;           // this PC's setting in words
  Met State = Met::kUnknown;  // as SecurityFinding's
  std::string Warn;           // the observation, for kNo
  std::string_view Id;        // its rule's id
};

// Each rule's check of the settings, in the rules' order (the page's, for securityRules()).
std::vector<SecurityCheck> securityChecks(const SecuritySettings& s,
                                          std::span<const SecurityRule> rules = securityRules());

// Whether the check of rules with id is an observation for the settings; false for an id that
// none has.
bool securityRisk(const SecuritySettings& s, std::string_view id,
                  std::span<const SecurityRule> rules = securityRules());

// How many of a PC's checks are in order, of those that judged it either way; the checks that
// could not be read are counted apart, and a fact for information is neither.
struct SecurityPosture {
  int inOrder = 0;
  int judged = 0;  // in order or an observation
  int unread = 0;
  int risky() const { return judged - inOrder; }
};

SecurityPosture securityPosture(const SecuritySettings& s,
                                std::span<const SecurityRule> rules = securityRules());

// "9 of 11 checks in order", with ", 2 could not be read" when some could not.
std::string postureText(const SecurityPosture& p);

// The observations that both settings judged, in each: a check that one of them could not read,
// or that an older Kestrane did not make, is left out of both, so that the two compare.
struct RiskyPair {
  int was = 0;
  int now = 0;
};
RiskyPair riskyInBoth(const SecuritySettings& was, const SecuritySettings& now,
                      std::span<const SecurityRule> rules = securityRules());

// The backup check's words for a PC with no sign of a backup: a question, not a judgement.
inline constexpr const char* kNoBackupFound =
    "No backup found on this PC - ask how its data is backed up";

// The good point when every check was read and none is an observation (kInfo is no risk).
inline constexpr const char* kNoRiskySettings = "No risky security settings found.";

}  // namespace kestrane
