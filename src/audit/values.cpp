#include "audit/values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "audit/thresholds.h"
#include "base/casemap.h"
#include "base/text.h"
#include "base/zone.h"

namespace kestrane {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// At least `width` digits, zero-filled, after a minus sign for a negative value.
std::string padded(int value, int width) {
  const bool negative = value < 0;
  const auto magnitude = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  std::string digits(buf, r.ptr);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// Exactly n digits at text[pos].
bool readFixed(std::string_view text, size_t pos, size_t n, int& out) {
  if (pos + n > text.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (!isDigit(text[i])) return false;
    v = v * 10 + (text[i] - '0');
  }
  out = v;
  return true;
}

DateTime fromLocal(const CivilTime& t) {
  int64_t seconds = 0;
  if (!localToInstant(t, seconds)) return DateTime();
  return DateTime::fromUnix(seconds);
}

// Reads `min` to `max` digits at text[pos], as many as there are; advances pos.
bool readDigits(std::string_view text, size_t& pos, size_t min, size_t max, int& out) {
  size_t n = 0;
  int v = 0;
  while (n < max && pos < text.size() && isDigit(text[pos])) {
    v = v * 10 + (text[pos] - '0');
    ++pos;
    ++n;
  }
  out = v;
  return n >= min;
}

// One layout of an update date. Letters stand for fields: M and D month and day in one or two
// digits, m and d in exactly two, Y a four-digit year, h an hour of the twelve-hour clock in one
// or two digits, i and s minutes and seconds in two, p "AM" or "PM"; anything else is literal.
// The layout must cover the whole text.
bool matchForm(std::string_view text, std::string_view form, CivilTime& out) {
  CivilTime t;
  int hour12 = -1;
  bool pm = false;
  size_t pos = 0;
  for (char f : form) {
    bool ok = true;
    switch (f) {
      case 'M':
        ok = readDigits(text, pos, 1, 2, t.month);
        break;
      case 'D':
        ok = readDigits(text, pos, 1, 2, t.day);
        break;
      case 'm':
        ok = readDigits(text, pos, 2, 2, t.month);
        break;
      case 'd':
        ok = readDigits(text, pos, 2, 2, t.day);
        break;
      case 'Y':
        ok = readDigits(text, pos, 4, 4, t.year);
        break;
      case 'h':
        ok = readDigits(text, pos, 1, 2, hour12);
        break;
      case 'i':
        ok = readDigits(text, pos, 2, 2, t.minute);
        break;
      case 's':
        ok = readDigits(text, pos, 2, 2, t.second);
        break;
      case 'p': {
        std::string_view word = text.substr(pos, 2);
        ok = word == "AM" || word == "PM";
        pm = word == "PM";
        pos += 2;
        break;
      }
      default:
        ok = pos < text.size() && text[pos] == f;
        ++pos;
    }
    if (!ok) return false;
  }
  if (pos != text.size()) return false;
  if (hour12 > 12) return false;
  if (hour12 >= 0) t.hour = hour12 % 12 + (pm ? 12 : 0);  // 12 AM is midnight, 12 PM noon
  if (!isValidCivil(t)) return false;
  out = t;
  return true;
}

constexpr std::string_view kHotfixForms[] = {
    "M/D/Y h:i:s p",  // 3/5/2024 2:07:00 PM
    "M/D/Y",          // 3/5/2024
    "m/d/Y",          // 03/05/2024
    "Y-m-d",          // 2024-03-05
    "d-m-Y",          // 05-03-2024
};

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An unsigned 64-bit hexadecimal number, digits only, no sign, no blanks.
bool readHex64(std::string_view text, uint64_t& out) {
  if (text.empty()) return false;
  uint64_t n = 0;
  for (char c : text) {
    const int v = hexValue(c);
    if (v < 0 || n >> 60 != 0) return false;
    n = n << 4 | static_cast<uint64_t>(v);
  }
  out = n;
  return true;
}

// 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000;

}  // namespace

std::string fixed(double value, int places) {
  char buf[400];  // DBL_MAX has 309 integer digits
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, places);
  return std::string(buf, r.ptr);
}

std::string wholePercent(double share) { return fixed(share, 0) + "%"; }

std::string clean(std::string_view text) {
  static constexpr std::string_view kPlaceholders[] = {
      "0",
      "none",
      "default string",
      "not applicable",
      "system manufacturer",
      "system product name",
      "system serial number",
      "to be filled by o.e.m.",
  };
  const std::string_view trimmed = trimSpace(text);
  const std::string lower = toLower(trimmed);
  for (std::string_view p : kPlaceholders) {
    if (lower == p) return std::string();
  }
  return std::string(trimmed);
}

double atof(std::string_view text) {
  std::string_view s = trimSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // from_chars would also take "inf", "nan" and a second '-'; decimal notation starts with a
  // digit or the point.
  if (s.empty() || !(isDigit(s[0]) || s[0] == '.')) return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  return negative ? -value : value;
}

int32_t atoi(std::string_view text) {
  std::string_view s = trimSpace(text);
  // from_chars knows '-' but not '+'; the '+' must be followed by a digit, or "+-5" would pass.
  if (s.size() >= 2 && s[0] == '+' && isDigit(s[1])) s.remove_prefix(1);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || end != s.data() + s.size()) return 0;
  if (ec == std::errc::result_out_of_range) {
    return s[0] == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  }
  return ec == std::errc() ? value : 0;
}

DateTime dmtf(std::string_view text) {
  // Counting bytes rather than characters reads the same: a multi-byte character in the first
  // 14 (or 8) bytes is a non-digit either way.
  CivilTime t;
  if (readFixed(text, 0, 4, t.year) && readFixed(text, 4, 2, t.month) &&
      readFixed(text, 6, 2, t.day)) {
    CivilTime full = t;
    if (readFixed(text, 8, 2, full.hour) && readFixed(text, 10, 2, full.minute) &&
        readFixed(text, 12, 2, full.second)) {
      if (DateTime d = fromLocal(full); !d.isZero()) return d;
    }
    return fromLocal(t);
  }
  return DateTime();
}

DateTime hotfixDate(std::string_view text) {
  const std::string_view s = trimSpace(text);
  for (std::string_view form : kHotfixForms) {
    CivilTime t;
    if (matchForm(s, form, t)) return fromLocal(t);
  }
  uint64_t n = 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && readHex64(s.substr(2), n) &&
      n != 0) {
    // Unsigned so that the wrap on absurd file times is defined; converting back to signed is
    // modular since C++20.
    const uint64_t ticks = n - kFileTimeUnixEpoch;
    return DateTime::fromUnixNanos(static_cast<int64_t>(ticks * 100));
  }
  return DateTime();
}

std::string fdate(DateTime time, bool withTime) {
  if (time.isZero()) return "-";
  const CivilTime c = instantToLocal(time.unixSeconds());
  std::string out = padded(c.day, 2) + "-" + padded(c.month, 2) + "-" + padded(c.year, 4);
  if (withTime) {
    const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    out += " " + padded(hour12, 2) + ":" + padded(c.minute, 2) + (c.hour < 12 ? " AM" : " PM");
  }
  return out;
}

std::string sizeText(double bytes) {
  const double g = bytes / kGiB;
  if (!(g > 0) || std::isinf(g)) return "-";
  if (g >= 1000) return fixed(g / 1024, 2) + " TB";
  if (g >= 10) return fixed(g, 0) + " GB";
  return fixed(g, 1) + " GB";
}

double byteCount(double bytes) {
  if (!(bytes >= 0) || bytes >= kByteCountLimit) return 0;
  return std::round(bytes);
}

std::string diskSize(double bytes) {
  const double g = bytes / 1000000000.0;
  if (!(g > 0) || std::isinf(g)) return "-";
  if (g >= 1000) return fixed(g / 1000, 1) + " TB";
  return fixed(g, 0) + " GB";
}

}  // namespace kestrane
