#include <algorithm>

#include "assess/findings.h"
#include "audit/audit.h"
#include "audit/casemap.h"
#include "audit/sections.h"
#include "audit/values.h"
#include "collect/text.h"

namespace kestrane {

namespace {

void sortSoftware(std::vector<Software>& list) {
  // Lower-case each name once rather than in every comparison.
  std::vector<std::pair<std::string, Software>> keyed;
  keyed.reserve(list.size());
  for (auto& s : list) keyed.emplace_back(toLower(s.Name), std::move(s));
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  list.clear();
  for (auto& k : keyed) list.push_back(std::move(k.second));
}

}  // namespace

void BuildAudit(const Raw& raw, Audit& audit) { buildAuditAt(raw, audit, nowTime()); }

void buildAuditAt(const Raw& raw, Audit& audit, DateTime now) {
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
  softwareSection(raw, audit);
  sortSoftware(audit.Software);
  findings(audit);
}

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

std::string Audit::avText() const { return AVs.empty() ? "None found" : join(AVs, ", "); }

bool Audit::hasSSD() const {
  return std::any_of(Disks.begin(), Disks.end(), [](const Disk& d) { return d.SSD; });
}

}  // namespace kestrane
