#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "audit/security.h"
#include "base/calendar.h"
#include "base/datetime.h"

namespace kestrane {

// The rules that judge one audit, each once: the findings word them for the PC's report, the
// site overview gathers the PCs they hold for. Limits from audit/thresholds.h.

// How a PC's Windows stands with Microsoft's updates on a day.
enum class Support {
  kUnknown,     // the Windows is not known
  kSupported,   // updated beyond six months from the day, or its last day is not known
  kEndingSoon,  // its last day of updates falls within six months of the day
  kEnded,       // the day is after its last day of updates
};

// What a PC's owner is told to do about its Windows' support.
enum class SupportAdvice {
  kNone,           // the Windows is not known
  kFeatureUpdate,  // a general release: the latest feature update brings it back into support
  kOtherRelease,   // a long-term edition, which gets no feature updates: another release
  kWindows11,      // Windows 10 outside the long-term editions, which ends as a whole
  kUpgrade,        // Windows 8.1 and older, long ended: no day is kept for them
};

// The verdict on a PC's Windows on one day: the report's observation and its "Supported until",
// and the overview's glance, actions and cells word it; none of them judges again. The data
// file keeps the release's own last day, which is lastDay wherever the table knows it.
struct SupportVerdict {
  Support state = Support::kUnknown;
  CivilTime lastDay;         // its last day of updates; year 0 when not known
  std::string_view release;  // the servicing table's name of it, empty when not known; for good
  SupportAdvice advice = SupportAdvice::kNone;
};

// The support of the audit's Windows on day (a local calendar date; year 0 for an unknown day,
// on which no end has passed). Windows 11 and the long-term editions of Windows 10 end on their
// release's last day (WinServicing; not known: supported, no end is guessed); every other
// Windows 10 on the last day of its generation (lifecycle.h generationEnd); Windows 8.1 and
// older have ended whatever the day.
SupportVerdict windowsSupport(const Audit& a, const CivilTime& day);

// The audit's own calendar day where the audited computer is, the day its report judges on: a
// report dated before the end of servicing says "supported", whenever it is read. Year 0 for
// an audit without a date.
CivilTime auditDay(DateTime date);

// How Windows' activation reads.
enum class Activation { kActivated, kNotActivated, kUnknown };
Activation activation(const Audit& a);

// An Office licence that Office counts as activated.
bool officeActivated(const Lic& l);

// What Security Center says of the antivirus.
enum class Antivirus {
  kOn,       // at least one product on and up to date
  kOff,      // products registered, none of them on and up to date
  kNone,     // none registered
  kUnknown,  // Security Center could not be asked
};
Antivirus antivirus(const Audit& a);

// A drive with less free space than kLowFreePercent of a known size.
bool lowFreeSpace(const Volume& v);

// The drive C: (letter case aside), when the audit lists it with a known size.
const Volume* systemDrive(const Audit& a);

// More than kStaleUpdateDays since the newest update (as of the audit).
bool staleUpdates(const Audit& a);

// A battery at 1 to kWornBatteryPercent of its design capacity.
bool wornBattery(const Audit& a);

// A disk whose health calls for replacement.
bool failingDisk(const Audit& a);

// What a site's owner does about a PC, most urgent first.
enum class Urgency { kReplace, kUpgrade, kFix };

// One line of the site overview's action list: the PCs it holds for are named after text.
struct Action {
  Urgency urgency;
  std::string_view text;
  // now: the local calendar day the overview is made on.
  std::function<bool(const Audit& a, const CivilTime& now)> holds;
};

// Every action, in the order the overview lists them: a security check's comes from its row of
// checks (securityRules() unless given), bound to the check by its id.
std::vector<Action> actions(std::span<const SecurityRule> checks = securityRules());

// The heading of an urgency's group: "Replace", "Upgrade", "Fix".
std::string_view urgencyName(Urgency urgency);

}  // namespace kestrane
