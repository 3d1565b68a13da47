// Licence, product key, office suite and installed software steps of BuildAudit.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/codes.h"
#include "audit/sections.h"
#include "audit/values.h"
#include "base/calendar.h"
#include "base/casemap.h"
#include "base/text.h"

namespace kestrane {

namespace {

constexpr std::string_view kWindowsApplicationId = "55c92734-d682-4d71-983e-d6ec3f16059f";
constexpr std::string_view kKeyAlphabet = "BCDFGHJKMPQRTVWXY2346789";
constexpr std::string_view kKeyMask = "XXXXX-XXXXX-XXXXX-XXXXX-";
constexpr size_t kKeyLength = 29;  // five groups of five and four hyphens
constexpr size_t kMaskedPrefix = kKeyMask.size();
constexpr size_t kVisible = kKeyLength - kMaskedPrefix;  // the last group

std::string statusName(const std::string& code) {
  const std::string& name = lookup(licenceStatus(), code);
  return name.empty() ? "Unknown" : name;
}

// Bytes taken by the character at text[pos]: a well-formed UTF-8 sequence, or one byte for a
// byte that does not begin one. Counting this way, a cut between characters never splits a
// well-formed sequence, and ill-formed input gets no worse.
size_t charLength(std::string_view text, size_t pos) {
  char32_t cp = 0;
  return std::max<size_t>(1, utf8Sequence(text, pos, cp));
}

// A firmware key's description may be in any script, so the mask counts characters, not bytes:
// with a byte count a description could turn a short key into a "long" one, and the cut could
// fall inside a multi-byte character.
std::string maskKey(const std::string& key) {
  // Where each character starts, up to the key's length: enough to tell a key's form from a
  // shorter text.
  std::vector<size_t> starts;
  for (size_t pos = 0; pos < key.size() && starts.size() < kKeyLength;
       pos += charLength(key, pos)) {
    starts.push_back(pos);
  }
  if (starts.size() == kKeyLength) return std::string(kKeyMask) + key.substr(starts[kMaskedPrefix]);
  // No key, nothing to hide; "XXXXX" would claim one.
  if (key.empty()) return key;
  // Any other form, such as a firmware key without hyphens, is a secret all the same: only the
  // last five characters show, and a text of five or fewer shows none.
  if (starts.size() <= kVisible) return std::string(kVisible, 'X');
  const size_t shown = starts[starts.size() - kVisible];
  std::string masked;
  for (size_t pos = 0; pos < shown; pos += charLength(key, pos)) {
    masked += key[pos] == '-' ? '-' : 'X';
  }
  return masked + key.substr(shown);
}

// The registry's bytes as the collector prints them, "164,0,0,...". Pieces that are not numbers
// read as 0, like every unreadable number.
std::vector<unsigned char> parseBytes(std::string_view text) {
  std::vector<unsigned char> bytes;
  size_t pos = 0;
  while (true) {
    const size_t comma = text.find(',', pos);
    const std::string_view piece = text.substr(pos, comma == text.npos ? text.npos : comma - pos);
    bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(atoi(piece)) & 0xFF));
    if (comma == text.npos) break;
    pos = comma + 1;
  }
  return bytes;
}

// "20240305" to "05-03-2024" when it is a real date; anything else as stored. The date is
// rearranged, not converted to a time, so a midnight that a zone skips cannot lose it.
std::string installedDate(const std::string& text) {
  if (text.size() != 8 || !allDigits(text)) return text;
  const int year = atoi(std::string_view(text).substr(0, 4));
  const int month = atoi(std::string_view(text).substr(4, 2));
  const int day = atoi(std::string_view(text).substr(6, 2));
  if (!isValidCivil(CivilTime{year, month, day, 0, 0, 0})) return text;
  return text.substr(6, 2) + "-" + text.substr(4, 2) + "-" + text.substr(0, 4);
}

}  // namespace

void licenceSection(const Raw& raw, Audit& audit) {
  audit.WinLicStatus = "Unknown";
  for (const Obj& record : records(raw, "lic")) {
    const std::string status = statusName(prop(record, "LicenseStatus"));
    const std::string& name = prop(record, "Name");
    if (equalsIgnoringAsciiCase(prop(record, "ApplicationID"), kWindowsApplicationId)) {
      // Windows lists several licence products; an activated one wins over the first one seen.
      if (!audit.WinKey5.empty() && status != "Activated") continue;
      audit.WinLicStatus = status;
      audit.WinLicType =
          licenceChannel(prop(record, "ProductKeyChannel"), prop(record, "Description"));
      audit.WinKey5 = prop(record, "PartialProductKey");
    } else if (contains(toLower(name), "office")) {
      constexpr std::string_view kEdition = " edition";
      Lic lic;
      lic.Name = name.ends_with(kEdition) ? name.substr(0, name.size() - kEdition.size()) : name;
      lic.Status = status;
      lic.Type = licenceChannel(prop(record, "ProductKeyChannel"), prop(record, "Description"));
      lic.Key = prop(record, "PartialProductKey");
      audit.OfficeLics.push_back(std::move(lic));
    }
  }
  audit.ProductID = prop(first(raw, "os"), "SerialNumber");
}

void productKeySection(const Raw& raw, Audit& audit) {
  const Obj& oa3 = first(raw, "oa3");
  const std::string_view key = trimSpace(prop(oa3, "Key"));
  if (!key.empty()) {
    audit.OEMKey = std::string(key);
    const std::string_view desc = trimSpace(prop(oa3, "Desc"));
    if (!desc.empty()) audit.OEMKey += " (" + std::string(desc) + ")";
  }

  const std::string& bytes = prop(first(raw, "dpid"), "Bytes");
  if (!bytes.empty()) audit.InstalledKey = DecodeProductKey(parseBytes(bytes));

  if (!audit.FullKey) {
    audit.InstalledKey = maskKey(audit.InstalledKey);
    audit.OEMKey = maskKey(audit.OEMKey);
  }
}

void officeSection(const Raw& raw, Audit& audit) {
  std::set<std::string, std::less<>> taken;
  for (const Obj& record : records(raw, "sw")) {
    const std::string& name = prop(record, "DisplayName");
    if (!isOffice(name) || !taken.insert(name).second) continue;
    audit.OfficeInstalls.emplace_back(trimSpace(name + " " + prop(record, "DisplayVersion")));
  }

  const Obj& c2r = first(raw, "c2r");
  const std::string& ids = prop(c2r, "ProductReleaseIds");
  if (ids.empty()) return;
  const char* bits = contains(prop(c2r, "Platform"), "64") ? "64-bit" : "32-bit";
  audit.OfficeInstalls.push_back("Click-to-Run: " + ids + ", " + bits + ", version " +
                                 prop(c2r, "VersionToReport"));
  if (contains(toLower(ids), "o365")) audit.Office365 = true;
}

void softwareSection(const Raw& raw, Audit& audit) {
  // A pair, not "name|version": a "|" inside a name must not make two programs one. Views into
  // raw, which outlives the loop, rather than copies of every name.
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const Obj& record : records(raw, "sw")) {
    const std::string& name = prop(record, "DisplayName");
    const std::string& version = prop(record, "DisplayVersion");
    if (name.empty() || !seen.emplace(name, version).second) continue;
    audit.Software.push_back(Software{
        .Name = name,
        .Version = version,
        .Publisher = prop(record, "Publisher"),
        .Installed = installedDate(prop(record, "InstallDate")),
    });
  }
}

std::string licenceChannel(std::string_view channel, std::string_view description) {
  std::string text(channel);
  text += ' ';
  text += description;
  const std::string u = toUpper(text);
  if (contains(u, "OEM")) return "OEM";
  if (contains(u, "RETAIL")) return "Retail";
  if (contains(u, "VOLUME") || contains(u, "KMS") || contains(u, "MAK")) return "Volume";
  return std::string(trimSpace(channel));
}

std::string DecodeProductKey(const std::vector<unsigned char>& bytes) {
  constexpr size_t kFirst = 52;
  constexpr size_t kCount = 15;
  if (bytes.size() < kFirst + kCount) return "";
  std::array<unsigned, kCount> w{};
  for (size_t i = 0; i < kCount; ++i) w[i] = bytes[kFirst + i];

  // Windows 8 and later keys hold an "N", marked in the top byte. The mark is read by dividing
  // by 6, not by testing bit 3: that is the established decoding, and its keys are the ones
  // technicians compare against.
  const bool flag = ((w[14] / 6) & 1) != 0;
  w[14] &= 0xF7;

  // w is a little-endian number; peel off its base-24 digits, least significant last in the key.
  std::string key(25, ' ');
  unsigned last = 0;
  for (int i = 24; i >= 0; --i) {
    unsigned r = 0;
    for (int j = static_cast<int>(kCount) - 1; j >= 0; --j) {
      r = r * 256 + w[j];
      w[j] = r / 24;
      r %= 24;
    }
    key[i] = kKeyAlphabet[r];
    last = r;
  }

  if (flag) {
    // The leading digit says where the "N" goes among the 24 characters that follow it.
    key.erase(0, 1);
    key.insert(last, "N");
  }
  if (key.find_first_not_of('B') == std::string::npos) return "";

  std::string grouped;
  for (size_t i = 0; i < key.size(); i += 5) {
    if (i > 0) grouped += '-';
    grouped += key.substr(i, 5);
  }
  return grouped;
}

bool isOffice(std::string_view name) {
  static constexpr std::string_view kExcluded[] = {
      "runtime",        "language pack", "proofing",     "shared",
      "web components", "validation",    "click-to-run", "mui"};
  static constexpr std::string_view kSuites[] = {
      "microsoft office", "microsoft 365", "office 16 ", "microsoft project",
      "microsoft visio",  "wps office",    "libreoffice"};
  const std::string n = toLower(name);
  for (std::string_view word : kExcluded) {
    if (contains(n, word)) return false;
  }
  for (std::string_view word : kSuites) {
    if (contains(n, word)) return true;
  }
  return false;
}

}  // namespace kestrane
