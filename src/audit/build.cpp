#include <algorithm>
#include <numeric>

#include "audit/audit.h"
#include "audit/readiness.h"
#include "audit/sections.h"
#include "audit/security.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/text.h"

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

}  // namespace

void buildFacts(const Raw& raw, Audit& audit, DateTime now) {
  identitySection(raw, audit);
  windowsSection(raw, audit, now);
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
    if (d.Type != "USB / Removable") parts.push_back(d.Size + " " + d.Type);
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

}  // namespace kestrane
