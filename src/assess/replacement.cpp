#include "assess/replacement.h"

#include <string>

#include "assess/rules.h"
#include "audit/age.h"
#include "audit/lifecycle.h"
#include "base/text.h"

namespace kestrane {

namespace {

bool before(const CivilTime& a, const CivilTime& b) {
  return daysFromCivil(a.year, a.month, a.day) < daysFromCivil(b.year, b.month, b.day);
}

// The last day of updates of the Windows a PC that cannot run Windows 11 stays on; year 0 when
// it may move on or its end is not known.
CivilTime windowsEnd(const Audit& a, const CivilTime& day) {
  if (a.W11Ready != Readiness::kNotReady) return {};
  const SupportVerdict v = windowsSupport(a, day);
  switch (v.advice) {
    case SupportAdvice::kUpgrade:  // 8.1 and older: ended long ago
      return day;
    case SupportAdvice::kWindows11:
      // Any release of Windows 10 may take the last feature update: the generation's end is its.
      return generationEnd("10");
    case SupportAdvice::kOtherRelease:
      // The later long-term editions are of Windows 11, which this PC cannot run.
      return v.lastDay;
    default:
      return {};
  }
}

}  // namespace

bool notebook(const Audit& a) {
  static constexpr std::string_view kMobile[] = {
      "Portable", "Laptop",      "Notebook",   "Hand Held",       "Sub Notebook",
      "Tablet",   "Convertible", "Detachable", "Laptop / Mobile",
  };
  for (std::string_view type : kMobile) {
    if (a.Type == type) return true;
  }
  return false;
}

void judgeReplacement(Audit& a, const ReplacementAges& ages, const CivilTime& day) {
  a.ReplaceBy = {};
  a.ReplaceReason.clear();
  a.Upgrades.clear();
  const auto earliest = [&](const CivilTime& by, std::string_view reason) {
    if (by.year == 0) return;
    if (a.ReplaceBy.year == 0 || before(by, a.ReplaceBy)) {
      a.ReplaceBy = by;
      a.ReplaceReason = reason;
    }
  };
  if (failingDisk(a) && day.year != 0) earliest(day, kReplaceDisk);
  earliest(windowsEnd(a, day), kReplaceWindows);
  if (usableAge(a.Age)) {
    const int years = notebook(a) ? ages.notebook : ages.desktop;
    // The age counts from a year: the PC reaches it in the middle of that year, give or take.
    earliest({a.Age->Year + years, 7, 1}, kReplaceAge);
  }

  if (a.ReplaceBy.year != 0 && day.year != 0) {
    const int months = day.month - 1 + kNoUpgradeMonths;
    const CivilTime horizon{day.year + months / 12, months % 12 + 1, day.day};
    if (!before(horizon, a.ReplaceBy)) return;
  }
  if (hardDiskSystem(a)) a.Upgrades.emplace_back(kUpgradeSsd);
  if (a.RAMTotal > 0 && a.RAMTotal < kLowMemoryGiB * kGiB && a.RAMMaxBytes > a.RAMTotal) {
    a.Upgrades.emplace_back(kUpgradeMemory);
  }
  if (wornBattery(a)) a.Upgrades.emplace_back(kUpgradeBattery);
}

std::string quarterName(const CivilTime& day) {
  if (day.year == 0) return "";
  return "Q" + std::to_string((day.month + 2) / 3) + " " + std::to_string(day.year);
}

std::string replaceByText(const Audit& a) {
  if (a.ReplaceBy.year == 0) return "";
  std::string text = dayText(a.ReplaceBy) + " (" + quarterName(a.ReplaceBy) + ")";
  const std::string_view reason = replaceReasonText(a.ReplaceReason);
  if (!reason.empty()) text += ": " + std::string(reason);
  return text;
}

std::string upgradesText(const Audit& a) {
  std::vector<std::string> words;
  for (const std::string& u : a.Upgrades) {
    const std::string_view text = upgradeText(u);
    if (!text.empty()) words.emplace_back(text);
  }
  return join(words, ", ");
}

std::string_view replaceReasonText(std::string_view reason) {
  if (reason == kReplaceDisk) return "failing disk";
  if (reason == kReplaceWindows) return "Windows support ends and it cannot run Windows 11";
  if (reason == kReplaceAge) return "replacement age";
  return "";
}

std::string_view upgradeText(std::string_view upgrade) {
  if (upgrade == kUpgradeSsd) return "SSD for the hard disk";
  if (upgrade == kUpgradeMemory) return "more memory";
  if (upgrade == kUpgradeBattery) return "new battery";
  return "";
}

}  // namespace kestrane
