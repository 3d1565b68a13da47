#pragma once

#include <string>
#include <string_view>

#include "audit/audit.h"
#include "base/calendar.h"
#include "collect/parser.h"

namespace kestrane {

// The year a processor's generation was first sold, from its CPUID signature as the Windows 11
// readiness check reads it (readCaption); 0 for a processor the table does not know. Each row of
// the table names where its year was taken from.
int launchYear(std::string_view caption, std::string_view manufacturer);

// The PC's age estimated from the raw records: the processor's launch year where the table knows
// it (the PC is hardly older than that), else the year of the firmware's release date (a lower
// bound, since a firmware update makes that date newer than the PC), else none. Years is counted
// to day's year (the audit's local day). Never fails.
std::optional<AgeEstimate> estimateAge(const Raw& raw, const CivilTime& day);

// The age as the pages word it: "about 9 years (processor from 2016)", "at least 3 years
// (firmware from 2021)"; "unknown" without an estimate or for one a data file holds that makes
// no sense (a basis not known, a year before 1970 or after the audit).
std::string ageText(const std::optional<AgeEstimate>& age);

// Whether the estimate is one the age text and the replacement rule can use: a known basis and a
// year from 1970 to 2100 with a years count of 0 to 130.
bool usableAge(const std::optional<AgeEstimate>& age);

}  // namespace kestrane
