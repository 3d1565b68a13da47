#include <cstdint>
#include <cstdio>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "audit/audit.h"
#include "audit/fields.h"
#include "base/calendar.h"
#include "base/sys.h"
#include "base/text.h"
#include "report/report.h"

namespace kestrane {

namespace {

using nlohmann::json;

// Thrown out of the parser when the text goes past a limit: the parser then frees what it built.
struct TooMuch {
  std::string reason;
};

// The reading counterpart of the data file's writer: takes each field that visitFields names
// from the object, in the writer's forms. A field of the wrong type or missing stays as the
// fresh record has it, which every reader of an audit takes for unknown.
class Reader {
 public:
  explicit Reader(const json& object) : object_(object) {}

  template <class Member, class... Rest>
  void operator()(const char* key, Member&& member, Rest&&... rest) const {
    if (key == kPageOnly) return;
    // A value the file derives from members (a share, a span) has nothing to be read into.
    if constexpr (std::is_lvalue_reference_v<Member> &&
                  !std::is_const_v<std::remove_reference_t<Member>>) {
      const auto found = object_.find(key);
      if (found != object_.end()) read(*found, member, rest...);
    }
  }

 private:
  static void read(const json& j, std::string& text) {
    if (j.is_string()) text = j.get_ref<const std::string&>();
  }
  static void read(const json& j, std::string& text, Form f) {
    read(j, text);
    if (f == Form::kDayMonthYear) text = dayMonthYear(text);
  }
  static void read(const json& j, bool& flag) {
    if (j.is_boolean()) flag = j.get<bool>();
  }
  static void read(const json& j, int& count, Form f = Form::kIfPositive) {
    if (j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX) {
      count = static_cast<int>(j.get<int64_t>());
    } else if (f == Form::kIfNotNegative) {
      count = -1;  // how the record says none
    }
  }
  static void read(const json& j, double& size, Form = Form::kIfPositive) {
    if (j.is_number() && j.get<double>() >= 0) size = j.get<double>();
  }
  static void read(const json& j, DateTime& time) {
    if (j.is_string()) time = isoTime(j.get_ref<const std::string&>());
  }
  static void read(const json& j, ServicingEnd& end) {
    CivilTime day;
    if (j.is_string() && civilDate(j.get_ref<const std::string&>(), day)) end.lastDay = day;
  }
  static void read(const json& j, Met& met) {
    if (!j.is_string()) return;
    const std::string& t = j.get_ref<const std::string&>();
    met = t == "yes" ? Met::kYes : t == "no" ? Met::kNo : Met::kUnknown;
  }
  static void read(const json& j, Flag& flag) {
    if (j.is_boolean()) flag = j.get<bool>() ? Flag::kYes : Flag::kNo;
  }
  static void read(const json& j, SecuritySettings& settings) {
    if (j.is_object()) visitFields(settings, Reader(j));
  }
  static void read(const json& j, std::vector<std::string>& texts) {
    if (!j.is_array()) return;
    for (const json& e : j) {
      if (e.is_string()) texts.push_back(e.get_ref<const std::string&>());
    }
  }
  template <class Record>
  static void read(const json& j, std::vector<Record>& records) {
    if (!j.is_array()) return;
    for (const json& e : j) {
      if (!e.is_object()) continue;
      visitFields(records.emplace_back(), Reader(e));
    }
  }
  static void read(const json& j, std::vector<Requirement>& checks, Readiness& verdict) {
    if (!j.is_object()) return;
    const auto v = j.find("verdict");
    if (v == j.end() || !v->is_string()) return;
    const std::string& t = v->get_ref<const std::string&>();
    verdict = t == "ready"       ? Readiness::kReady
              : t == "not ready" ? Readiness::kNotReady
                                 : Readiness::kUnknown;
    if (const auto r = j.find("requirements"); r != j.end()) read(*r, checks);
  }

  // "2024-05-14" as the page writes it, "14-05-2024"; anything else as it is.
  static std::string dayMonthYear(const std::string& text) {
    CivilTime day;
    if (!civilDate(text, day) || text.size() != 10) return text;
    return text.substr(8, 2) + "-" + text.substr(5, 2) + "-" + text.substr(0, 4);
  }

  // "2025-10-14" and nothing more, a day that exists.
  static bool civilDate(std::string_view t, CivilTime& day) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    if (!allDigits(t.substr(0, 4)) || !allDigits(t.substr(5, 2)) || !allDigits(t.substr(8, 2))) {
      return false;
    }
    const auto number = [&](size_t from, size_t count) {
      int n = 0;
      for (char c : t.substr(from, count)) n = n * 10 + (c - '0');
      return n;
    };
    CivilTime read{number(0, 4), number(5, 2), number(8, 2)};
    if (!isValidCivil(read)) return false;
    day = read;
    return true;
  }

  // "2024-05-23T10:15:30+02:00" (or "Z" for UTC) as the instant it names; the zero time for
  // anything else.
  static DateTime isoTime(std::string_view t) {
    CivilTime at;
    if (t.size() < 20 || t[10] != 'T' || t[13] != ':' || t[16] != ':' ||
        !civilDate(t.substr(0, 10), at)) {
      return {};
    }
    const auto two = [&](size_t from, int& n) {
      if (!allDigits(t.substr(from, 2))) return false;
      n = (t[from] - '0') * 10 + (t[from + 1] - '0');
      return true;
    };
    if (!two(11, at.hour) || !two(14, at.minute) || !two(17, at.second) || !isValidCivil(at)) {
      return {};
    }
    int64_t offset = 0;
    const std::string_view zone = t.substr(19);
    if (zone != "Z") {
      int hours = 0, minutes = 0;
      if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
          !two(20, hours) || !two(23, minutes) || hours > 23 || minutes > 59) {
        return {};
      }
      offset = int64_t{hours * 60 + minutes} * 60 * (zone[0] == '-' ? -1 : 1);
    }
    return DateTime::fromUnix(unixFromCivil(at) - offset);
  }

  const json& object_;
};

// The reason the document is no data file this program reads, or none.
std::string refusal(const json& document) {
  const auto format = document.is_object() ? document.find("format") : document.end();
  if (!document.is_object() || format == document.end() || *format != kDataFormat) {
    return "not a Kestrane data file (no \"format\": \"" + std::string(kDataFormat) + "\")";
  }
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number_integer() || version->get<int64_t>() < 1) {
    return "not a Kestrane data file (no \"version\" this program knows)";
  }
  if (version->get<int64_t>() > kDataVersion) {
    return "written by a newer Kestrane (data file version " +
           std::to_string(version->get<int64_t>()) + "; this one reads version " +
           std::to_string(kDataVersion) + ")";
  }
  return {};
}

// The document of a JSON text within the limits; the reason it is not one, or none.
std::string parseDocument(std::string_view text, json& document) {
  try {
    size_t values = 0;
    const json::parser_callback_t limits = [&](int depth, json::parse_event_t event, json&) {
      // depth counts the objects and arrays around the one that starts.
      const bool starts =
          event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
      if (starts && depth >= kDataDepthLimit) {
        throw TooMuch{"nested deeper than " + std::to_string(kDataDepthLimit) + " levels"};
      }
      if (event == json::parse_event_t::value && ++values > kDataValueLimit) {
        throw TooMuch{"more than " + std::to_string(kDataValueLimit) + " values"};
      }
      return true;
    };
    document = json::parse(text.begin(), text.end(), limits);
    return {};
  } catch (const TooMuch& e) {
    return e.reason;
  } catch (const json::parse_error& e) {
    return "not valid JSON (at byte " + std::to_string(e.byte) + ")";
  } catch (const json::out_of_range&) {
    return "not valid JSON (a number out of range)";
  } catch (const std::bad_alloc&) {
    return "too large to read (out of memory)";
  }
}

}  // namespace

Error parseAudit(std::string_view text, Audit& audit) {
  json document;
  if (std::string reason = parseDocument(text, document); !reason.empty()) return Error(reason);
  if (std::string reason = refusal(document); !reason.empty()) return Error(reason);
  try {
    Audit read;
    visitFields(read, Reader(document));
    // The file says the opposite of the record: whether Security Center answered.
    if (const auto known = document.find("antivirusKnown");
        known != document.end() && known->is_boolean()) {
      read.AVUnknown = !known->get<bool>();
    }
    audit = std::move(read);
    return {};
  } catch (const std::bad_alloc&) {
    return Error("too large to read (out of memory)");
  }
}

bool claimsDataFile(std::string_view text, std::string& customer) {
  customer.clear();
  json document;
  if (!parseDocument(text, document).empty() || !document.is_object()) return false;
  const auto format = document.find("format");
  if (format == document.end() || *format != kDataFormat) return false;
  const auto named = document.find("customer");
  if (named != document.end() && named->is_string()) customer = named->get<std::string>();
  return true;
}

Error readAudit(const std::string& path, Audit& audit) {
  std::string text;
  if (Error err = sys::readFile(path, text, kDataFileLimit + 1)) return err;
  if (text.size() > kDataFileLimit) {
    return Error("read " + path + ": larger than " + std::to_string(kDataFileLimit >> 20) + " MB");
  }
  if (Error err = parseAudit(text, audit)) return Error("read " + path + ": " + err.text());
  return {};
}

}  // namespace kestrane
