// Display, network, antivirus, battery and update steps of BuildAudit.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "audit/sections.h"
#include "audit/values.h"
#include "base/text.h"

namespace kestrane {

namespace {

// The first IPv4 address of an adapter's address list. IPv6 addresses carry no dots, so three
// dots are enough to pick the IPv4 one.
std::string_view firstIPv4(std::string_view addresses) {
  for (std::string_view piece : splitAt(addresses, ",")) {
    piece = trimSpace(piece);
    if (std::count(piece.begin(), piece.end(), '.') == 3) return piece;
  }
  return {};
}

std::string gpuPiece(const Obj& rec) {
  std::string piece = prop(rec, "Name");
  const double memory = atof(prop(rec, "AdapterRAM"));
  if (memory > 0) piece += " (" + sizeText(memory) + ")";
  const std::string& width = prop(rec, "CurrentHorizontalResolution");
  if (!width.empty()) piece += " - " + width + " x " + prop(rec, "CurrentVerticalResolution");
  return piece;
}

std::string monitorPiece(const Obj& rec) {
  std::string piece(trimSpace(prop(rec, "Maker") + " " + prop(rec, "Name")));
  const std::string_view serial = trimSpace(prop(rec, "Serial"));
  // Monitors without a serial in their EDID report "0".
  if (!serial.empty() && serial != "0") piece += " (S/N " + std::string(serial) + ")";
  return piece;
}

Adapter adapter(const Obj& rec) {
  std::string_view gateway = trimSpace(splitAt(prop(rec, "DefaultIPGateway"), ",").front());
  if (gateway.empty()) gateway = "-";
  return {prop(rec, "Description"), std::string(firstIPv4(prop(rec, "IPAddress"))),
          prop(rec, "MACAddress"), std::string(gateway)};
}

}  // namespace

std::string adapterLine(const Adapter& adapter) {
  return adapter.Description + " | IP " + adapter.IP + " | MAC " + adapter.MAC + " | Gateway " +
         adapter.Gateway;
}

void displayNetworkSection(const Raw& raw, Audit& audit) {
  std::vector<std::string> gpus;
  for (const Obj& rec : records(raw, "gpu")) gpus.push_back(gpuPiece(rec));
  audit.GPU = join(gpus, "; ");

  std::vector<std::string> monitors;
  for (const Obj& rec : records(raw, "mon")) {
    std::string piece = monitorPiece(rec);
    if (!piece.empty()) monitors.push_back(std::move(piece));
  }
  audit.Monitors = join(monitors, "; ");

  for (const Obj& rec : records(raw, "net")) audit.Adapters.push_back(adapter(rec));
}

void antivirusSection(const Raw& raw, Audit& audit) {
  audit.AVUnknown = failed(raw, "av");
  for (const Obj& rec : records(raw, "av")) {
    const std::string& name = prop(rec, "displayName");
    audit.AVs.push_back(name);
    // Security Center's productState packs nibbles: bits 12-15 say enabled (1), bits 4-7 say
    // whether the signatures are current (0). The nibbles are read from the value's 32-bit
    // two's-complement pattern, unsigned, so a negative (nonsense) state is still well defined:
    // -1 has every bit set and counts as neither on nor current.
    const auto state = static_cast<uint32_t>(atoi(prop(rec, "productState")));
    const bool on = ((state >> 12) & 0xF) == 1;
    const bool current = ((state >> 4) & 0xF) == 0;
    (on && current ? audit.AVOn : audit.AVBad).push_back(name);
  }
}

void batterySection(const Raw& raw, Audit& audit) {
  if (records(raw, "bat").empty()) return;
  const Obj& bat = first(raw, "bat");
  audit.Battery = std::string(trimSpace(prop(bat, "Name")));
  const std::string& charge = prop(bat, "EstimatedChargeRemaining");
  if (!charge.empty()) audit.Battery += ", Charge " + charge + "%";

  const double full = atof(prop(first(raw, "batfull"), "FullChargedCapacity"));
  const double design = atof(prop(first(raw, "batdesign"), "DesignedCapacity"));
  if (full > 0 && design > 0) {
    const double ratio = full / design * 100;
    // Capped while still a double: a tiny design capacity gives ratios (even infinity) that no
    // int can hold, and converting those is undefined.
    const int health = ratio >= 100 ? 100 : static_cast<int>(ratio);
    audit.BatteryHealth = health;
    audit.Battery += ", health " + std::to_string(health) + "% of original capacity";
  }
}

void updatesSection(const Raw& raw, Audit& audit, DateTime now) {
  // Dates this far ahead are wrong clocks, not updates; a little slack allows for zone mix-ups.
  const DateTime limit = now.plusSeconds(int64_t{48} * 3600);
  DateTime best;
  for (const Obj& rec : records(raw, "hotfix")) {
    DateTime t = hotfixDate(prop(rec, "InstalledOn"));
    // To the second, as the data file keeps it: a file time's fraction says nothing of the day.
    if (!t.isZero()) t = DateTime::fromUnix(t.unixSeconds());
    audit.Updates.push_back({prop(rec, "HotFixID"), t});
    if (t > best && t < limit) best = t;
  }
  if (best.isZero()) {
    audit.LastUpdateDays = -1;
    return;
  }
  audit.LastUpdateTime = best;
  const double days = hoursBetween(best, now) / 24;
  // hotfixDate's instants lie within a few centuries of 1970, but now is a caller's value.
  constexpr double kLimit = std::numeric_limits<int32_t>::max();
  audit.LastUpdateDays = static_cast<int>(std::clamp(days, -kLimit, kLimit));
}

}  // namespace kestrane
