#include "assess/rules.h"

#include <string>
#include <vector>

#include "audit/lifecycle.h"
#include "audit/security.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/text.h"
#include "base/zone.h"

namespace kestrane {

namespace {

// Six calendar months after day, the day of the month kept (a day that month lacks runs into
// the next, which a comparison by days takes as it is).
int64_t sixMonthsAfter(const CivilTime& day) {
  const int months = day.month - 1 + 6;
  return daysFromCivil(day.year + months / 12, months % 12 + 1, 1) + (day.day - 1);
}

SupportVerdict supportUntil(const CivilTime& lastDay, std::string_view release,
                            SupportAdvice advice, const CivilTime& day) {
  SupportVerdict v{Support::kSupported, lastDay, release, advice};
  if (lastDay.year == 0 || day.year == 0) return v;
  const int64_t last = daysFromCivil(lastDay.year, lastDay.month, lastDay.day);
  if (pastServicing(day, lastDay)) {
    v.state = Support::kEnded;
  } else if (last <= sixMonthsAfter(day)) {
    v.state = Support::kEndingSoon;
  }
  return v;
}

// A Windows past its end whose way on is the advice given.
bool endedWith(const Audit& a, const CivilTime& now, SupportAdvice advice) {
  const SupportVerdict v = windowsSupport(a, now);
  return v.state == Support::kEnded && v.advice == advice;
}

// A Windows past its end whose way on is Windows 11: Windows 10 and the older ones.
bool endedBeforeWindows11(const Audit& a, const CivilTime& now) {
  return endedWith(a, now, SupportAdvice::kWindows11) || endedWith(a, now, SupportAdvice::kUpgrade);
}

bool replaceComputer(const Audit& a, const CivilTime& now) {
  return a.W11Ready == Readiness::kNotReady && endedBeforeWindows11(a, now);
}

bool replaceDisk(const Audit& a, const CivilTime&) { return failingDisk(a); }

bool upgradeWindows(const Audit& a, const CivilTime& now) {
  return a.W11Ready == Readiness::kReady && endedBeforeWindows11(a, now);
}

// Neither ready nor not ready: the requirements that could not be read decide.
bool checkReadiness(const Audit& a, const CivilTime& now) {
  return a.W11Ready != Readiness::kReady && a.W11Ready != Readiness::kNotReady &&
         endedBeforeWindows11(a, now);
}

bool featureUpdate(const Audit& a, const CivilTime& now) {
  return endedWith(a, now, SupportAdvice::kFeatureUpdate);
}

bool otherRelease(const Audit& a, const CivilTime& now) {
  return endedWith(a, now, SupportAdvice::kOtherRelease);
}

bool serverEnded(const Audit& a, const CivilTime& now) {
  return endedWith(a, now, SupportAdvice::kServer);
}

bool endingSoon(const Audit& a, const CivilTime& now) {
  const SupportVerdict v = windowsSupport(a, now);
  return v.state == Support::kEndingSoon && v.advice != SupportAdvice::kServer;
}

bool serverEndingSoon(const Audit& a, const CivilTime& now) {
  const SupportVerdict v = windowsSupport(a, now);
  return v.state == Support::kEndingSoon && v.advice == SupportAdvice::kServer;
}

bool fixAntivirus(const Audit& a, const CivilTime&) { return antivirus(a) != Antivirus::kOn; }

bool fixActivation(const Audit& a, const CivilTime&) {
  return activation(a) == Activation::kNotActivated;
}

bool fixUpdates(const Audit& a, const CivilTime&) { return staleUpdates(a); }

bool fixSystemDrive(const Audit& a, const CivilTime&) {
  const Volume* c = systemDrive(a);
  return c && lowFreeSpace(*c);
}

bool fixBattery(const Audit& a, const CivilTime&) { return wornBattery(a); }

}  // namespace

SupportVerdict windowsSupport(const Audit& a, const CivilTime& day) {
  const std::string_view major = trimSpace(a.WinMajor);
  const ServicingEnd& end = a.WinServicing;
  if (major.empty()) return {};
  // Every Windows Server release has an end of its own, whatever generation its build is of.
  if (a.Server) return supportUntil(end.lastDay, end.release, SupportAdvice::kServer, day);
  if (major != "10" && major != "11") return {Support::kEnded, {}, {}, SupportAdvice::kUpgrade};
  // A data file keeps the last day but not the edition's kind; the edition tells it again.
  const bool longTerm = end.longTerm || servicingEnd(major, {}, a.Edition, 0).longTerm;
  if (major == "10" && !longTerm) {
    SupportVerdict v =
        supportUntil(generationEnd(major), end.release, SupportAdvice::kWindows11, day);
    // Its page shows the release's own last day, long past for the releases before 22H2.
    if (end.lastDay.year != 0) v.lastDay = end.lastDay;
    return v;
  }
  // A long-term edition gets no feature updates: its way on is another release.
  const SupportAdvice advice =
      longTerm ? SupportAdvice::kOtherRelease : SupportAdvice::kFeatureUpdate;
  return supportUntil(end.lastDay, end.release, advice, day);
}

CivilTime auditDay(DateTime date) {
  if (date.isZero()) return CivilTime{};
  return instantToLocal(date.unixSeconds());
}

Activation activation(const Audit& a) {
  if (a.WinLicStatus == "Activated") return Activation::kActivated;
  if (a.WinLicStatus == "Unknown") return Activation::kUnknown;
  // Any other status, the empty one too, is one that Windows does not count as activated.
  return Activation::kNotActivated;
}

bool officeActivated(const Lic& l) { return l.Status == "Activated"; }

Antivirus antivirus(const Audit& a) {
  if (a.AVs.empty()) return a.AVUnknown ? Antivirus::kUnknown : Antivirus::kNone;
  return a.AVOn.empty() ? Antivirus::kOff : Antivirus::kOn;
}

bool lowFreeSpace(const Volume& v) { return v.Size > 0 && freePercent(v) < kLowFreePercent; }

const Volume* systemDrive(const Audit& a) {
  const Volume* found = nullptr;
  for (const Volume& v : a.Volumes) {
    if (v.Size > 0 && toLower(trimSpace(v.Drive)) == "c:") found = &v;
  }
  return found;
}

bool staleUpdates(const Audit& a) { return a.LastUpdateDays > kStaleUpdateDays; }

bool wornBattery(const Audit& a) {
  return a.BatteryHealth >= 1 && a.BatteryHealth <= kWornBatteryPercent;
}

bool failingDisk(const Audit& a) {
  for (const Disk& d : a.Disks) {
    if (d.Bad) return true;
  }
  return false;
}

bool hardDiskSystem(const Audit& a) {
  for (const Disk& d : a.Disks) {
    if (d.System) return d.Type == "HDD" && !d.SSD;
  }
  return false;
}

std::vector<Action> actions(std::span<const SecurityRule> checks) {
  static const std::string kUpdates = "No Windows update for more than " +
                                      std::to_string(kStaleUpdateDays) +
                                      " days - run Windows Update";
  static const std::string kSpace = "Less than " + fixed(kLowFreePercent, 0) +
                                    "% free space on drive C: - clean up or add storage";
  static const std::string kBattery = "Battery worn (" + std::to_string(kWornBatteryPercent) +
                                      "% of its capacity or less) - replace the battery";
  std::vector<Action> list = {
      {Urgency::kReplace,
       "Cannot be upgraded to Windows 11 and its Windows is no longer supported - replace the PC",
       replaceComputer},
      {Urgency::kReplace, "Disk failing - back up the data and replace the disk", replaceDisk},
      {Urgency::kUpgrade,
       "Windows no longer supported, but the PC meets the Windows 11 "
       "requirements - upgrade to Windows 11",
       upgradeWindows},
      {Urgency::kUpgrade,
       "Windows no longer supported and Windows 11 readiness unknown - check the requirements, "
       "then upgrade or replace the PC",
       checkReadiness},
      {Urgency::kUpgrade, "Windows version no longer supported - install the latest feature update",
       featureUpdate},
      {Urgency::kUpgrade,
       "Windows version no longer supported - move to a supported Windows release", otherRelease},
      {Urgency::kUpgrade,
       "Windows Server no longer supported - move to a supported Windows Server release",
       serverEnded},
      {Urgency::kUpgrade,
       "Windows support ends within 6 months - plan the move to a supported release before",
       endingSoon, true},
      {Urgency::kUpgrade,
       "Windows Server support ends within 6 months - plan the move to a supported Windows "
       "Server release before",
       serverEndingSoon, true},
      {Urgency::kFix, "Antivirus off, out of date, unknown or missing", fixAntivirus},
      {Urgency::kFix, "Windows not activated", fixActivation},
      {Urgency::kFix, kUpdates, fixUpdates},
      {Urgency::kFix, kSpace, fixSystemDrive},
      {Urgency::kFix, kBattery, fixBattery},
  };
  for (const SecurityRule& check : checks) {
    // A check that only ever asks has no line.
    if (check.action.empty()) continue;
    const std::string_view id = check.id;
    list.push_back({Urgency::kFix, check.action, [id, checks](const Audit& a, const CivilTime&) {
                      return securityRisk(a.Security, id, checks);
                    }});
  }
  return list;
}

std::string_view urgencyName(Urgency urgency) {
  switch (urgency) {
    case Urgency::kReplace:
      return "Replace";
    case Urgency::kUpgrade:
      return "Upgrade";
    case Urgency::kFix:
      break;
  }
  return "Fix";
}

}  // namespace kestrane
