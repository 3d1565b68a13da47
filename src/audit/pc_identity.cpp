#include "audit/pc_identity.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "base/casemap.h"
#include "base/text.h"

namespace kestrane {

namespace {

// Texts firmware makers ship in the serial number and UUID fields when the PC's maker never
// filled them in (board vendors' defaults, tool templates, OEM leftovers), as key() leaves them:
// lower case, letters and digits alone. One character repeated and ascending digits need no
// entry.
constexpr std::string_view kPlaceholders[] = {
    "tobefilledbyoem",
    "defaultstring",
    "systemserialnumber",
    "chassisserialnumber",
    "baseboardserialnumber",
    "notspecified",
    "notapplicable",
    "notavailable",
    "none",
    "na",
    "serialnumber",
    "sernum",
    "invalid",
    "oem",
    "unknown",
    "default",
    "empty",
    "noassetinformation",
    "systemmanufacturer",
    "systemproductname",
    // The UUID that many boards of one firmware vendor's reference design ship with.
    "03000200040005000006000700080009",
};

// The text with letter case, blanks and punctuation taken out: its letters and digits, lower
// case. Characters beyond ASCII are kept as they are, lower-cased.
std::string key(std::string_view text) {
  std::string out;
  for (char c : toLower(text)) {
    const auto u = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || u >= 0x80) out += c;
  }
  return out;
}

// Digits each one more than the one before, 9 followed by 0: "2345678", "1234567890".
bool ascendingDigits(std::string_view k) {
  if (k.size() < 4) return false;
  for (size_t i = 0; i < k.size(); ++i) {
    if (k[i] < '0' || k[i] > '9') return false;
    if (i > 0 && k[i] != (k[i - 1] == '9' ? '0' : k[i - 1] + 1)) return false;
  }
  return true;
}

std::string folded(std::string_view text) { return toLower(trimSpace(text)); }

}  // namespace

bool placeholderSerial(std::string_view serial) {
  const std::string k = key(serial);
  if (k.empty()) return true;
  if (std::all_of(k.begin(), k.end(), [&](char c) { return c == k.front(); })) return true;
  if (ascendingDigits(k)) return true;
  return std::find(std::begin(kPlaceholders), std::end(kPlaceholders), k) !=
         std::end(kPlaceholders);
}

std::string pcIdentity(const Audit& audit) {
  // Unit separators keep the parts apart: no maker and model can run into each other.
  if (!placeholderSerial(audit.Serial)) {
    return "serial\x1f" + folded(audit.Serial) + "\x1f" + folded(audit.Maker) + "\x1f" +
           folded(audit.Model);
  }
  if (!placeholderSerial(audit.UUID)) return "uuid\x1f" + key(audit.UUID);
  const std::string name = folded(audit.Computer);
  if (name.empty()) return {};
  return "name\x1f" + name;
}

bool isSamePC(const Audit& a, const Audit& b) {
  const std::string identity = pcIdentity(a);
  if (identity.empty() || pcIdentity(b) != identity) return false;
  if (folded(a.Computer) == folded(b.Computer)) return true;
  for (const Disk& x : a.Disks) {
    if (placeholderSerial(x.Serial)) continue;
    for (const Disk& y : b.Disks) {
      if (folded(x.Serial) == folded(y.Serial)) return true;
    }
  }
  return false;
}

}  // namespace kestrane
