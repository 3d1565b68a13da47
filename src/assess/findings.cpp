#include "assess/findings.h"

#include <string>
#include <vector>

#include "assess/rules.h"
#include "audit/lifecycle.h"
#include "audit/security.h"
#include "audit/thresholds.h"
#include "audit/values.h"
#include "base/text.h"

namespace kestrane {

namespace {

// The sentence of a Windows release with a last day of its own: an observation from six months
// before its end, a good point before that and for a release whose end is not known.
void releaseSupport(Audit& a, const SupportVerdict& v, const std::string& name, const char* good) {
  // A long-term edition gets no feature updates: its way on is another release.
  const char* advice = v.advice == SupportAdvice::kOtherRelease
                           ? ") - move to a supported Windows release."
                           : ") - install the latest feature update.";
  const std::string version = name + " version " + std::string(v.release);
  switch (v.state) {
    case Support::kEnded:
      a.Warn.push_back(version + " is no longer supported by Microsoft (since " +
                       dayText(v.lastDay) + advice);
      break;
    case Support::kEndingSoon:
      a.Warn.push_back(version + " is supported by Microsoft for less than six months (until " +
                       dayText(v.lastDay) + advice);
      break;
    case Support::kSupported:
    case Support::kUnknown:
      a.Good.push_back(good);
      break;
  }
}

void supportFinding(Audit& a) {
  const SupportVerdict v = windowsSupport(a, auditDay(a.Date));
  switch (v.advice) {
    case SupportAdvice::kNone:
      break;
    case SupportAdvice::kWindows11:
      // Its end is a generation's: said from the first audit on, so the upgrade can be planned.
      if (v.state == Support::kEnded) {
        a.Warn.push_back("Windows 10 support ended on " + dayText(v.lastDay) +
                         " (security updates only with paid ESU). Plan upgrade to Windows 11.");
      } else {
        a.Warn.push_back("Windows 10 support ends on " + dayText(v.lastDay) +
                         " (security updates after that only with paid ESU). Plan upgrade to "
                         "Windows 11.");
      }
      break;
    case SupportAdvice::kFeatureUpdate:
    case SupportAdvice::kOtherRelease:
      if (trimSpace(a.WinMajor) == "10") {
        releaseSupport(a, v, "Windows 10 Enterprise LTSC",
                       "Windows 10 Enterprise LTSC - currently supported by Microsoft.");
      } else {
        releaseSupport(a, v, "Windows 11", "Windows 11 - currently supported by Microsoft.");
      }
      break;
    case SupportAdvice::kUpgrade:
      a.Warn.push_back("Windows " + a.WinMajor +
                       " is no longer supported by Microsoft - no security updates. Upgrade "
                       "recommended.");
      break;
  }
}

// Only the requirements that decide the verdict are named: the unmet ones, or else the unknown.
void windows11Readiness(Audit& a) {
  std::vector<std::string> no, unknown;
  for (const Requirement& r : a.W11Checks) {
    if (r.State == Met::kNo) no.push_back(r.Why);
    if (r.State == Met::kUnknown) unknown.push_back(r.Why);
  }
  switch (a.W11Ready) {
    case Readiness::kNotReady:
      a.Warn.push_back("This PC cannot be upgraded to Windows 11: " + join(no, ", ") + ".");
      break;
    case Readiness::kReady:
      a.Good.push_back("This PC meets the Windows 11 requirements - it can be upgraded.");
      break;
    case Readiness::kUnknown:
      a.Warn.push_back("Windows 11 readiness could not be fully checked: " + join(unknown, ", ") +
                       ".");
      break;
    case Readiness::kNone:
      break;
  }
}

void windowsActivation(Audit& a) {
  switch (activation(a)) {
    case Activation::kActivated:
      a.Good.push_back("Windows is activated.");
      break;
    case Activation::kUnknown:
      a.Warn.push_back("Windows activation status could not be read.");
      break;
    case Activation::kNotActivated:
      a.Warn.push_back("Windows is NOT activated (" + a.WinLicStatus + ").");
      break;
  }
}

void memory(Audit& a) {
  const double g = a.RAMTotal / kGiB;
  if (!(g > 0)) return;  // also NaN
  if (g < kLowMemoryGiB) {
    a.Warn.push_back("RAM is only " + sizeText(a.RAMTotal) +
                     " - 8 GB or more recommended for smooth working.");
  } else {
    a.Good.push_back("RAM " + sizeText(a.RAMTotal) + ".");
  }
}

void memorySlots(Audit& a) {
  if (a.RAMSlotsUsed > 0 && a.RAMSlotsUsed < a.RAMSlots) {
    a.Good.push_back(std::to_string(a.RAMSlotsUsed) + " of " + std::to_string(a.RAMSlots) +
                     " RAM slots used - RAM can be upgraded.");
  }
}

void diskHealth(Audit& a) {
  for (const Disk& d : a.Disks) {
    if (d.Bad) {
      a.Warn.push_back("Disk \"" + d.Name + "\" health is " + d.Health +
                       " - back up data and replace the disk.");
    }
  }
}

void solidState(Audit& a) {
  if (a.Disks.empty()) return;
  if (a.hasSSD()) {
    a.Good.push_back("SSD storage installed.");
  } else {
    // Undetected and removable disks count against the machine too: only a known SSD clears it.
    a.Warn.push_back(
        "System uses a hard disk (HDD) - upgrading to SSD will make the computer much faster.");
  }
}

void driveSpace(Audit& a) {
  for (const Volume& v : a.Volumes) {
    if (lowFreeSpace(v)) {
      a.Warn.push_back("Drive " + v.Drive + " has only " + fixed(freePercent(v), 0) +
                       "% free space (" + sizeText(v.Free) + " free) - clean up or add storage.");
    }
  }
}

void antivirusState(Audit& a) {
  switch (antivirus(a)) {
    case Antivirus::kUnknown:
      a.Warn.push_back(
          "Antivirus status could not be read (Windows Security Center not available).");
      break;
    case Antivirus::kNone:
      a.Warn.push_back("No antivirus registered in Windows Security Center.");
      break;
    case Antivirus::kOn:
      a.Good.push_back("Antivirus active: " + join(a.AVOn, ", ") + ".");
      break;
    case Antivirus::kOff:
      a.Warn.push_back("Antivirus is OFF or OUT OF DATE (" + join(a.AVBad, ", ") + ").");
      break;
  }
}

void updates(Audit& a) {
  if (staleUpdates(a)) {
    a.Warn.push_back("Last Windows update was installed " + std::to_string(a.LastUpdateDays) +
                     " days ago (" + a.lastUpdateText() + ") - run Windows Update.");
  } else if (a.LastUpdateDays >= 0) {
    a.Good.push_back("Windows updates installed recently (" + a.lastUpdateText() + ").");
  }
}

void office(Audit& a) {
  if (a.OfficeInstalls.empty()) a.Warn.push_back("No Microsoft Office found.");
  // Licences left behind by an uninstalled Office are still worth a word.
  for (const Lic& l : a.OfficeLics) {
    if (!officeActivated(l)) a.Warn.push_back(l.Name + " is NOT activated (" + l.Status + ").");
  }
}

void battery(Audit& a) {
  if (wornBattery(a)) {
    a.Warn.push_back("Battery health is low (" + std::to_string(a.BatteryHealth) +
                     "%) - battery replacement recommended.");
  }
}

// No good point for each setting: one for them all, when every one was read and none is a risk.
void security(Audit& a) {
  bool allFine = true;
  for (const SecurityCheck& c : securityChecks(a.Security)) {
    if (c.State == Met::kNo) a.Warn.push_back(c.Warn);
    if (c.State != Met::kYes) allFine = false;
  }
  if (allFine) a.Good.push_back(kNoRiskySettings);
}

}  // namespace

void findings(Audit& audit) {
  supportFinding(audit);
  windows11Readiness(audit);
  windowsActivation(audit);
  memory(audit);
  memorySlots(audit);
  diskHealth(audit);
  solidState(audit);
  driveSpace(audit);
  antivirusState(audit);
  updates(audit);
  office(audit);
  battery(audit);
  security(audit);
}

}  // namespace kestrane
