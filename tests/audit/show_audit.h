#pragma once

#include <charconv>
#include <cstdio>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "audit/audit.h"
#include "audit/fields.h"
#include "audit/lifecycle.h"
#include "audit/values.h"
#include "base/calendar.h"

namespace kestrane::test {

// One line per field of fields.h, lists' elements included, as "key: value" ("programs[2].name"),
// in the table's order. Numbers, flags and instants as they are held (instants in UTC), so that a
// value the data file leaves out or rounds is seen too. A field of a new type fails to compile
// here.
struct ShowFields {
  std::ostream& out;
  std::string at;  // "" or "programs[2]."

  void operator()(const char* key, const auto& value, auto&&... form) const {
    const std::string name = at + key;
    show(name, value, form...);
  }

  template <class T>
  void show(const std::string& name, const std::vector<T>& list, auto&&...) const {
    if (list.empty()) out << name << ": []\n";
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string element = name + "[" + std::to_string(i) + "]";
      if constexpr (std::is_same_v<T, std::string>) {
        out << element << ": " << list[i] << "\n";
      } else {
        visitFields(list[i], ShowFields{out, element + "."});
      }
    }
  }
  void show(const std::string& name, const std::vector<Requirement>& checks,
            Readiness verdict) const {
    out << name << ": "
        << (verdict == Readiness::kNone       ? "none"
            : verdict == Readiness::kReady    ? "ready"
            : verdict == Readiness::kNotReady ? "not ready"
                                              : "unknown")
        << "\n";
    show(name, checks);
  }
  void show(const std::string& name, const SecuritySettings& settings) const {
    visitFields(settings, ShowFields{out, name + "."});
  }
  template <class T>
  void show(const std::string& name, const std::optional<T>& record, auto&&...) const {
    if (!record) out << name << ": none\n";
    if (record) visitFields(*record, ShowFields{out, name + "."});
  }
  template <class T>
  void show(const std::string& name, const T& value, auto&&...) const {
    out << name << ": " << text(value) << "\n";
  }

  static std::string number(double value) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
  }
  static std::string instant(DateTime time) {
    if (time.isZero()) return "zero time";
    const CivilTime t = civilFromUnix(time.unixSeconds());
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d UTC", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    std::string shown = buf;
    // A fraction only where there is one, so that an instant the data file cuts is seen too.
    if (time.nanos() != 0) shown += " +" + std::to_string(time.nanos()) + " ns";
    return shown;
  }
  template <class T>
  static std::string text(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      return value;
    } else if constexpr (std::is_same_v<T, bool>) {
      return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int>) {
      return std::to_string(value);
    } else if constexpr (std::is_same_v<T, double>) {
      return number(value);
    } else if constexpr (std::is_same_v<T, Percent>) {
      return number(value.value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
      return instant(value);
    } else if constexpr (std::is_same_v<T, Elapsed>) {
      if (value.from.isZero() || value.to.isZero()) return "unknown";
      return std::to_string(value.to.unixSeconds() - value.from.unixSeconds());
    } else if constexpr (std::is_same_v<T, ServicingEnd>) {
      return dayText(value.lastDay) + " (" + std::string(value.release) +
             (value.longTerm ? ", long-term)" : ")");
    } else if constexpr (std::is_same_v<T, CivilTime>) {
      return dayText(value);
    } else if constexpr (std::is_same_v<T, Met>) {
      return value == Met::kYes ? "yes" : value == Met::kNo ? "no" : "unknown";
    } else if constexpr (std::is_same_v<T, Flag>) {
      return value == Flag::kYes ? "yes" : value == Flag::kNo ? "no" : "unknown";
    } else {
      static_assert(sizeof(T) == 0, "a field type that show() does not print yet");
    }
  }
};

// A whole built audit, so that one comparison covers every field: each field of the table,
// then the page's texts that are made from several fields.
inline std::string showAudit(const Audit& a) {
  std::ostringstream out;
  visitFields(a, ShowFields{out, ""});
  out << "page ramText: " << a.ramText() << "\n";
  out << "page diskText: " << a.diskText() << "\n";
  out << "page officeText: " << a.officeText() << "\n";
  out << "page installDateText: " << a.installDateText() << "\n";
  out << "page lastBootText: " << a.lastBootText() << "\n";
  out << "page uptimeText: " << a.uptimeText() << "\n";
  out << "page lastUpdateText: " << a.lastUpdateText() << "\n";
  out << "page coresText: " << a.coresText() << "\n";
  out << "page ramMaxText: " << a.ramMaxText() << "\n";
  for (size_t i = 0; i < a.RAM.size(); ++i) {
    out << "page memoryModules[" << i << "] size: " << sizeText(a.RAM[i].Bytes) << "\n";
  }
  for (size_t i = 0; i < a.Disks.size(); ++i) {
    out << "page disks[" << i << "] size: " << diskSize(a.Disks[i].Bytes) << "\n";
  }
  for (size_t i = 0; i < a.Volumes.size(); ++i) {
    out << "page drives[" << i << "] sizes: " << sizeText(a.Volumes[i].Size) << " | "
        << sizeText(a.Volumes[i].Free) << "\n";
  }
  return out.str();
}

}  // namespace kestrane::test
