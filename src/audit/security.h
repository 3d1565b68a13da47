#pragma once

#include <string>
#include <vector>

#include "audit/audit.h"
#include "collect/parser.h"

namespace kestrane {

// Fills Security from the collector's security sections; a section that is missing or that the
// collector could not read leaves its settings kUnknown. Never fails.
void securitySection(const Raw& raw, Audit& audit);

// One row of the security table as the page shows it and the findings judge it.
struct SecurityCheck {
  std::string Name;           // "User Account Control"
  std::string Have;           // this PC's setting in words
  Met State = Met::kUnknown;  // kYes fine, kNo an observation, kUnknown could not be read
  std::string Warn;           // the observation, for kNo
};

// The checks in the page's order, one for each setting or group of settings that decide together.
std::vector<SecurityCheck> securityChecks(const SecuritySettings& s);

// The good point when every check was read and none is an observation.
inline constexpr const char* kNoRiskySettings = "No risky security settings found.";

}  // namespace kestrane
