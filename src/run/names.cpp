#include "run/names.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/casemap.h"
#include "base/text.h"
#include "base/zone.h"

namespace kestrane {

namespace {

constexpr size_t kNameBytes = 60;
constexpr std::string_view kAuditPrefix = "Audit - ";
constexpr std::string_view kPart = " - ";
constexpr size_t kStampBytes = 15;  // "2025-03-07 0915"

// Where to cut text to at most max bytes without leaving the first bytes of a character behind.
// Bytes that are not UTF-8 anyway are cut where the limit falls.
size_t cutPoint(std::string_view text, size_t max) {
  if (text.size() <= max) return text.size();
  size_t start = max;
  while (start > 0 && max - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  char32_t cp = 0;
  if (start < max && max - start < utf8Sequence(text, start, cp)) return start;
  return max;
}

bool stampShaped(std::string_view date) {
  return date.size() == kStampBytes && allDigits(date.substr(0, 4)) && date[4] == '-' &&
         allDigits(date.substr(5, 2)) && date[7] == '-' && allDigits(date.substr(8, 2)) &&
         date[10] == ' ' && allDigits(date.substr(11, 4));
}

}  // namespace

std::string SafeName(std::string_view text) {
  std::string name(trimSpace(text));
  // Byte by byte is safe: no byte of a multi-byte UTF-8 character is below 128.
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 32 ||
        std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  name.resize(cutPoint(name, kNameBytes));
  return name;
}

std::string nameStamp(DateTime date) {
  const CivilTime t = instantToLocal(date.unixSeconds());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

std::string auditStem(std::string_view customer, std::string_view computer, DateTime date,
                      unsigned copy) {
  std::string name = SafeName(computer);
  if (!customer.empty()) name = SafeName(customer) + std::string(kPart) + name;
  std::string stem = std::string(kAuditPrefix) + name + std::string(kPart) + nameStamp(date);
  if (copy > 1) stem += " (" + std::to_string(copy) + ")";
  return stem;
}

bool auditNamed(std::string_view file) { return file.starts_with(kAuditPrefix); }

bool isDataFileName(std::string_view file) {
  const auto endsWith = [file](std::string_view end) {
    return file.size() >= end.size() &&
           equalsIgnoringAsciiCase(file.substr(file.size() - end.size()), end);
  };
  return endsWith(kDataExtension) && !endsWith(kInventoryExtension);
}

std::string pageNameOf(std::string_view dataFile) {
  return std::string(dataFile.substr(0, dataFile.size() - kDataExtension.size())) +
         std::string(kPageExtension);
}

bool parseAuditName(std::string_view file, AuditName& name) {
  if (!isDataFileName(file) || !file.starts_with(kAuditPrefix)) return false;
  std::string_view rest = file.substr(0, file.size() - kDataExtension.size());
  unsigned copy = 1;
  if (rest.ends_with(")")) {
    const size_t open = rest.rfind(" (");
    if (open == std::string_view::npos) return false;
    const std::string_view digits = rest.substr(open + 2, rest.size() - open - 3);
    if (digits.empty() || digits.size() > 6 || !allDigits(digits)) return false;
    copy = static_cast<unsigned>(std::stoul(std::string(digits)));
    rest = rest.substr(0, open);
  }
  if (rest.size() < kAuditPrefix.size() + kPart.size() + kStampBytes) return false;
  const std::string_view stamp = rest.substr(rest.size() - kStampBytes);
  rest.remove_suffix(kStampBytes);
  if (!stampShaped(stamp) || !rest.ends_with(kPart)) return false;
  rest.remove_suffix(kPart.size());
  // "Audit -  - PC": the prefix and the separator of an empty customer share a blank.
  const std::string_view who = rest.substr(std::min(rest.size(), kAuditPrefix.size()));
  const size_t last = who.rfind(kPart);
  name.who = std::string(who);
  name.customer = last == std::string_view::npos ? std::string() : std::string(who.substr(0, last));
  name.computer =
      std::string(last == std::string_view::npos ? who : who.substr(last + kPart.size()));
  name.stamp = std::string(stamp);
  name.copy = copy;
  return true;
}

bool namedFor(const AuditName& name, std::string_view computer) {
  const std::string safe = SafeName(computer);
  return name.who == safe || name.who.ends_with(std::string(kPart) + safe);
}

std::string OverviewName(std::string_view customer) {
  // Customers are told apart trimmed, so one of blanks is no customer.
  if (trimSpace(customer).empty()) return "Site Overview.html";
  return "Site Overview - " + SafeName(customer) + std::string(kPageExtension);
}

}  // namespace kestrane
