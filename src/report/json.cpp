#include "report/json.h"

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
#include "audit/values.h"
#include "base/calendar.h"
#include "base/json_out.h"
#include "base/text.h"
#include "base/zone.h"

namespace kestrane {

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
  if (!(value >= 0) || value >= kByteCountLimit) return std::nullopt;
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

// Whether a reader gives the day form of an installation date back: it turns every real day
// "YYYY-MM-DD" into "DD-MM-YYYY", so a text the registry held as "2024-05-14" itself, or a
// "31-02-2024" that is no day, would come back otherwise.
bool readsBackAs(const std::string& text) {
  const std::optional<std::string> written = installedDate(text);
  if (!written) return true;
  const std::string& w = *written;
  const auto number = [&](size_t from, size_t count) {
    int n = 0;
    for (char c : std::string_view(w).substr(from, count)) n = n * 10 + (c - '0');
    return n;
  };
  const std::string_view v = w;
  const bool realDay = v.size() == 10 && allDigits(v.substr(0, 4)) && v[4] == '-' &&
                       allDigits(v.substr(5, 2)) && v[7] == '-' && allDigits(v.substr(8, 2)) &&
                       isValidCivil(CivilTime{number(0, 4), number(5, 2), number(8, 2)});
  if (!realDay) return w == text;
  return w.substr(8, 2) + "-" + w.substr(5, 2) + "-" + w.substr(0, 4) == text;
}

// Writes each field that visitFields names as a member of the object open in out, in the
// table's order.
class Writer {
 public:
  explicit Writer(JsonOut& out) : out_(out) {}

  template <class... Value>
  void operator()(const char* key, const Value&... value) const {
    out_.key(key);
    write(value...);
    asStored(key, value...);
  }

 private:
  // An installation date that the day form would not give back follows as it was stored, under
  // the key with "AsStored" after it.
  void asStored(const char* key, const std::string& text, Form f) const {
    if (f != Form::kDayMonthYear || readsBackAs(text)) return;
    out_.field(std::string(key) + kAsStored, text);
  }
  void asStored(const char*, const auto&...) const {}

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
  void write(const CivilTime& day) const { out_.value(calendarDate(day)); }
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
