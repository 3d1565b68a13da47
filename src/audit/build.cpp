#include <algorithm>
#include <numeric>

#include "audit/age.h"
#include "audit/audit.h"
#include "audit/fields.h"
#include "audit/readiness.h"
#include "audit/sections.h"
#include "audit/security.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/text.h"
#include "base/zone.h"

namespace kestrane {

namespace {

void sortSoftware(std::vector<Software>& list) {
  // Each name is lower-cased once rather than in every comparison, and the programs are moved
  // into their places within the list: with tens of thousands of them, a sorted copy beside
  // the list would be the largest thing the audit ever holds.
  const size_t n = list.size();
  std::vector<std::string> keys;
  keys.reserve(n);
  for (const Software& s : list) keys.push_back(toLower(s.Name));
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
  keys = {};
  // Place i takes the program at order[i]; each cycle of the permutation is walked once.
  for (size_t start = 0; start < n; ++start) {
    if (order[start] == start) continue;
    Software held = std::move(list[start]);
    size_t at = start;
    while (order[at] != start) {
      const size_t from = order[at];
      list[at] = std::move(list[from]);
      order[at] = at;
      at = from;
    }
    list[at] = std::move(held);
    order[at] = at;
  }
}

// Replaces what is not UTF-8 in every text of a record (validUtf8), lists' elements included.
struct ValidTexts {
  void operator()(const char*, std::string& text, auto&&...) const {
    text = validUtf8(std::move(text));
  }
  void operator()(const char*, std::vector<std::string>& texts, auto&&...) const {
    for (std::string& text : texts) text = validUtf8(std::move(text));
  }
  template <class Record>
  void operator()(const char*, std::vector<Record>& records, auto&&...) const {
    for (Record& record : records) visitFields(record, *this);
  }
  void operator()(const char*, auto&&...) const {}
};

}  // namespace

void buildFacts(const Raw& raw, Audit& audit, DateTime now) {
  identitySection(raw, audit);
  windowsSection(raw, audit);
  licenceSection(raw, audit);
  productKeySection(raw, audit);
  officeSection(raw, audit);
  processorMemorySection(raw, audit);
  storageSection(raw, audit);
  std::sort(audit.Volumes.begin(), audit.Volumes.end(),
            [](const Volume& a, const Volume& b) { return a.Drive < b.Drive; });
  displayNetworkSection(raw, audit);
  antivirusSection(raw, audit);
  batterySection(raw, audit);
  updatesSection(raw, audit, now);
  securitySection(raw, audit);
  softwareSection(raw, audit);
  sortSoftware(audit.Software);
  readinessSection(raw, audit);
  audit.Age = estimateAge(raw, now.isZero() ? CivilTime{} : instantToLocal(now.unixSeconds()));
  // The collector's output is UTF-8 by the time the program reads it, but the record is what
  // every file is written from: each text is made UTF-8 here, once, so that the page, the
  // summary and the data file show the same replacement for a stray byte, and the data file
  // reads back as the record.
  visitFields(audit, ValidTexts{});
}

double freePercent(const Volume& v) { return v.Size > 0 ? v.Free / v.Size * 100 : 0; }

std::string Audit::ramText() const {
  std::string text = sizeText(RAMTotal);
  if (RAMSlots > 0) {
    text +=
        "  (" + std::to_string(RAMSlotsUsed) + " of " + std::to_string(RAMSlots) + " slots used)";
  }
  return text;
}

std::string Audit::diskText() const {
  std::vector<std::string> parts;
  for (const auto& d : Disks) {
    if (d.Type != "USB / Removable") parts.push_back(diskSize(d.Bytes) + " " + d.Type);
  }
  return join(parts, " + ");
}

std::string Audit::officeText() const {
  return OfficeInstalls.empty() ? "Not installed" : join(OfficeInstalls, "; ");
}

std::string Audit::avText() const {
  if (AVs.empty()) return AVUnknown ? "Unknown" : "None found";
  return join(AVs, ", ");
}

bool Audit::hasSSD() const {
  return std::any_of(Disks.begin(), Disks.end(), [](const Disk& d) { return d.SSD; });
}

std::string Audit::installDateText() const { return fdate(InstallTime, false); }

std::string Audit::lastBootText() const { return fdate(BootTime, true); }

// hoursBetween stays within about 2.6e15 hours, so the truncating cast cannot overflow.
std::string Audit::uptimeText() const {
  if (BootTime.isZero() || Date.isZero()) return "";
  const int64_t hours = static_cast<int64_t>(hoursBetween(BootTime, Date));
  return std::to_string(hours / 24) + " days " + std::to_string(hours % 24) + " hrs";
}

std::string Audit::lastUpdateText() const {
  return LastUpdateTime.isZero() ? "" : fdate(LastUpdateTime, false);
}

std::string Audit::coresText() const {
  if (CoreCount <= 0) return "";
  return std::to_string(CoreCount) + " cores / " + std::to_string(ThreadCount) + " threads";
}

std::string Audit::ramMaxText() const { return RAMMaxBytes > 0 ? sizeText(RAMMaxBytes) : ""; }

std::string Audit::boardText() const { return trimmed(BoardMaker + " " + BoardModel); }

std::string Audit::biosText() const {
  std::string text = trimmed(BIOSMaker + " " + BIOSVersion);
  // After the trimming, so that a date alone keeps the blank before it.
  if (!BIOSDate.isZero()) text += " (" + fdate(BIOSDate, false) + ")";
  return text;
}

}  // namespace kestrane
