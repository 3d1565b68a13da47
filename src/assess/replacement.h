#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "audit/thresholds.h"
#include "base/calendar.h"

namespace kestrane {

// When a PC is to be replaced and what would keep it going meanwhile: judged once as the audit is
// made (judgeReplacement), kept in the audit and its data file; the pages word what is kept.

// The ages in whole years at which PCs are due for replacement (thresholds.h unless the
// technician set others).
struct ReplacementAges {
  int desktop = kDesktopReplaceYears;
  int notebook = kNotebookReplaceYears;
};

// A notebook, tablet or convertible by its enclosure, which is replaced at the notebook age;
// everything else (an unknown enclosure too) is a desktop.
bool notebook(const Audit& a);

// Why a PC is to be replaced, as the audit's ReplaceReason keeps it.
inline constexpr std::string_view kReplaceDisk = "disk";        // a failing disk: now
inline constexpr std::string_view kReplaceWindows = "windows";  // no supported Windows after
inline constexpr std::string_view kReplaceAge = "age";          // reaches the replacement age

// What an upgrade is, as the audit's Upgrades keeps it.
inline constexpr std::string_view kUpgradeSsd = "ssd";          // an SSD for the hard disk
inline constexpr std::string_view kUpgradeMemory = "memory";    // more memory, which it takes
inline constexpr std::string_view kUpgradeBattery = "battery";  // a new battery for a worn one

// Fills the audit's ReplaceBy, ReplaceReason and Upgrades, judged on day (the audit's local
// day). The replace-by day is the earliest of: day itself for a failing disk; its Windows'
// last day of updates for a PC not ready for Windows 11 on Windows 10 or older (8.1 and older
// ended: day); the middle of the year it reaches its replacement age (its estimated age counts
// from a year, not a day). None when none of them is known. A PC not due within
// kNoUpgradeMonths of day gets the upgrades that would help it: an SSD for a hard-disk system
// drive, memory below kLowMemoryGiB where the board takes more, a worn battery.
void judgeReplacement(Audit& a, const ReplacementAges& ages, const CivilTime& day);

// "Q3 2030", the calendar quarter of a day; empty for year 0.
std::string quarterName(const CivilTime& day);

// The replace-by day as a PC's report words it, "01-07-2030 (Q3 2030): replacement age"; empty
// without a day.
std::string replaceByText(const Audit& a);

// The upgrades as a PC's report words them, "SSD for the hard disk, new battery"; empty without.
std::string upgradesText(const Audit& a);

// The page's words for a kept reason ("failing disk"); empty for none or one it does not know
// (a data file is outside input).
std::string_view replaceReasonText(std::string_view reason);

// The page's words for a kept upgrade: "SSD for the hard disk"; empty for one it does not know.
std::string_view upgradeText(std::string_view upgrade);

}  // namespace kestrane
