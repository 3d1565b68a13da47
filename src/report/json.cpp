#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "audit/fields.h"
#include "base/calendar.h"
#include "base/text.h"
#include "base/zone.h"
#include "report/json_out.h"
#include "report/report.h"

namespace kestrane {

namespace {

// How many bytes from t[i] on form one well-formed UTF-8 character (Unicode's table 3-7); when
// they do not, how many lead up to the first byte that breaks it (at least one), as *bad.
size_t utf8Prefix(std::string_view t, size_t i, bool* bad) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char b = byte(i);
  *bad = false;
  if (b < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    *bad = true;
    return 1;
  }
  for (size_t k = 1; k < length; ++k) {
    const bool fits = i + k < t.size() && byte(i + k) >= (k == 1 ? low : 0x80) &&
                      byte(i + k) <= (k == 1 ? high : 0xBF);
    if (!fits) {
      *bad = true;
      return k;
    }
  }
  return length;
}

// A quoted text: quote, backslash and control characters escaped, everything else as it is;
// each piece that is not UTF-8 (the longest start of a character that breaks off, or a stray
// byte) becomes U+FFFD, so that every JSON reader takes the file.
}  // namespace

void JsonOut::text(std::string_view t) {
  out_ += '"';
  for (size_t i = 0; i < t.size();) {
    const char c = t[i];
    const char* escaped = c == '"'    ? "\\\""
                          : c == '\\' ? "\\\\"
                          : c == '\b' ? "\\b"
                          : c == '\f' ? "\\f"
                          : c == '\n' ? "\\n"
                          : c == '\r' ? "\\r"
                          : c == '\t' ? "\\t"
                                      : nullptr;
    if (escaped) {
      out_ += escaped;
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
      out_ += code;
      ++i;
    } else {
      bool bad = false;
      const size_t n = utf8Prefix(t, i, &bad);
      if (bad) {
        out_ += "\xEF\xBF\xBD";
      } else {
        out_.append(t.substr(i, n));
      }
      i += n;
    }
  }
  out_ += '"';
}

// The shortest digits that read back as d, with a decimal point, in exponent form only outside
// 0.0001 to 10^15; null for what JSON has no number for (infinity, NaN).
void JsonOut::value(double d) {
  startValue();
  if (!std::isfinite(d)) {
    out_ += "null";
    return;
  }
  const double size = std::fabs(d);
  const bool plain = size == 0 || (size >= 1e-4 && size < 1e15);
  char buf[64];
  const auto done = std::to_chars(buf, buf + sizeof buf, d,
                                  plain ? std::chars_format::fixed : std::chars_format::scientific);
  std::string_view digits(buf, static_cast<size_t>(done.ptr - buf));
  out_ += digits;
  if (plain && digits.find('.') == std::string_view::npos) out_ += ".0";
}

std::optional<std::string> isoDay(std::string_view text) {
  const auto digits = [&](size_t from, size_t count) {
    return allDigits(text.substr(from, count));
  };
  if (text.size() == 10 && digits(0, 2) && text[2] == '-' && digits(3, 2) && text[5] == '-' &&
      digits(6, 4)) {
    return std::string(text.substr(6, 4)) + "-" + std::string(text.substr(3, 2)) + "-" +
           std::string(text.substr(0, 2));
  }
  return std::nullopt;
}

namespace {

// "2024-05-23T10:15:30+02:00": the local time with its offset from UTC, so that a reader in
// another zone places it right; null for the zero time.
std::optional<std::string> isoTime(DateTime time) {
  if (time.isZero()) return std::nullopt;
  const int64_t seconds = time.unixSeconds();
  const CivilTime t = instantToLocal(seconds);
  const int64_t offset = (unixFromCivil(t) - seconds) / 60;
  const int64_t whole = offset < 0 ? -offset : offset;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, offset < 0 ? '-' : '+', static_cast<int>(whole / 60),
                static_cast<int>(whole % 60));
  return buf;
}

// A byte count as a whole number; null when the collector gave none that makes sense.
std::optional<int64_t> bytes(double value) {
  if (!(value >= 0) || value >= 9.0e18) return std::nullopt;
  return static_cast<int64_t>(std::llround(value));
}

// "2025-10-14", or null for a day the table does not know (year 0).
std::optional<std::string> calendarDate(const CivilTime& day) {
  if (day.year == 0) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
  return text;
}

// An installation date as the page shows it, "14-05-2024", as "2024-05-14"; anything else the
// registry held stays as it was, since its order of day and month cannot be known.
std::optional<std::string> installedDate(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (std::optional<std::string> day = isoDay(text)) return day;
  return text;
}

// Writes each field that visitFields names as a member of the object open in out, in the
// table's order.
class Writer {
 public:
  explicit Writer(JsonOut& out) : out_(out) {}

  template <class... Value>
  void operator()(const char* key, const Value&... value) const {
    if (key == kPageOnly) return;
    out_.key(key);
    write(value...);
  }

 private:
  void write(const std::string& text) const { out_.value(text); }
  void write(const std::string& text, Form f) const {
    if (f == Form::kDayMonthYear) {
      out_.value(installedDate(text));
    } else if (text.empty()) {
      out_.value(nullptr);
    } else {
      out_.value(text);
    }
  }
  void write(bool flag) const { out_.value(flag); }
  // Whether a number of that form stands for a value; NaN does not.
  static bool known(double value, Form f) {
    return f == Form::kIfPositive ? value > 0 : value >= 0;
  }
  void write(int count) const { out_.value(count); }
  void write(int count, Form f) const {
    if (known(count, f)) return out_.value(count);
    out_.value(nullptr);
  }
  // Every float of the audit is a byte count.
  void write(double size) const { out_.value(bytes(size)); }
  void write(double size, Form f) const {
    if (known(size, f)) return out_.value(bytes(size));
    out_.value(nullptr);
  }
  void write(DateTime time) const { out_.value(isoTime(time)); }
  void write(const Elapsed& span) const {
    if (span.from.isZero() || span.to.isZero()) return out_.value(nullptr);
    out_.value(span.to.unixSeconds() - span.from.unixSeconds());
  }
  // One decimal is what a drive's share needs; more would be noise.
  void write(Percent share) const { out_.value(std::round(share.value * 10) / 10); }
  void write(const ServicingEnd& end) const { out_.value(calendarDate(end.lastDay)); }
  void write(Met met) const {
    out_.value(met == Met::kYes ? "yes" : met == Met::kNo ? "no" : "unknown");
  }
  void write(Flag f) const {
    if (f == Flag::kUnknown) return out_.value(nullptr);
    out_.value(f == Flag::kYes);
  }
  void write(const SecuritySettings& settings) const {
    out_.begin('{');
    visitFields(settings, Writer(out_));
    out_.end();
  }
  void write(const std::vector<std::string>& texts) const { out_.value(texts); }
  template <class Record>
  void write(const std::vector<Record>& records) const {
    out_.begin('[');
    for (const Record& r : records) {
      out_.begin('{');
      visitFields(r, Writer(out_));
      out_.end();
    }
    out_.end();
  }
  // A record that may be absent: its object, or null.
  template <class Record>
  void write(const std::optional<Record>& record) const {
    if (!record) return out_.value(nullptr);
    out_.begin('{');
    visitFields(*record, Writer(out_));
    out_.end();
  }
  // The Windows 11 verdict with its requirements, or null for a PC that gets none.
  void write(const std::vector<Requirement>& checks, Readiness verdict) const {
    if (verdict == Readiness::kNone) return out_.value(nullptr);
    out_.begin('{');
    out_.field("verdict", verdict == Readiness::kReady      ? "ready"
                          : verdict == Readiness::kNotReady ? "not ready"
                                                            : "unknown");
    out_.key("requirements");
    write(checks);
    out_.end();
  }

  JsonOut& out_;
};

}  // namespace

std::string jsonText(const Audit& audit) {
  std::string text;
  JsonOut out(text);
  // Keys in the order written: a reader sees the form, then the facts in the page's order.
  out.begin('{');
  out.field("format", kDataFormat);
  out.field("version", kDataVersion);
  visitFields(audit, Writer(out));
  out.end();
  text += '\n';
  return text;
}

}  // namespace kestrane
