#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "collect/parser.h"

namespace kestrane {

// Fills Security from the collector's security sections; a section that is missing or that the
// collector could not read leaves its settings kUnknown. Never fails.
void securitySection(const Raw& raw, Audit& audit);

// One security setting as the data file keeps it: its key there and its member of the record.
struct SecuritySetting {
  const char* key;  // "firewallDomain"
  Flag SecuritySettings::*member;
};

// What a check finds on one PC.
struct SecurityFinding {
  std::string Have;           // this PC's setting in words
  Met State = Met::kUnknown;  // kYes fine, kNo an observation, kUnknown could not be read
  std::string Detail;         // for kNo, what the observation names ("Domain, Public"), if any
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
  std::string_view action;       // the overview's line for the PCs where it is kNo
};

// The table, in the page's order.
std::span<const SecurityRule> securityRules();

// One row of the security table as the page shows it and the findings judge it.
struct SecurityCheck {
  std::string Name;           // "User Account Control"
  std::string Have;           // this PC's setting in words
  Met State = Met::kUnknown;  // kYes fine, kNo an observation, kUnknown could not be read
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

// The good point when every check was read and none is an observation.
inline constexpr const char* kNoRiskySettings = "No risky security settings found.";

}  // namespace kestrane
