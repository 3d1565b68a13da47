#include "report/json_read.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "audit/audit.h"
#include "audit/fields.h"
#include "audit/lifecycle.h"
#include "audit/thresholds.h"
#include "base/calendar.h"
#include "base/sys.h"
#include "base/text.h"
#include "report/json.h"

namespace kestrane {

namespace {

// A JSON value read from a data file. Not the library's document: freeing one of those needs
// memory of its own, so running out of memory while a data file is read would end the program
// instead of failing the read; freeing this tree only frees.
class Node {
 public:
  using Members = std::vector<std::pair<std::string, Node>>;

  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isInteger() const { return std::holds_alternative<int64_t>(v_); }
  bool isNumber() const { return isInteger() || std::holds_alternative<double>(v_); }
  bool isArray() const { return std::holds_alternative<std::vector<Node>>(v_); }
  bool isObject() const { return std::holds_alternative<Members>(v_); }

  // Each only for a value of its kind.
  const std::string& text() const { return std::get<std::string>(v_); }
  bool flag() const { return std::get<bool>(v_); }
  int64_t integer() const { return std::get<int64_t>(v_); }
  double number() const {
    return isInteger() ? static_cast<double>(integer()) : std::get<double>(v_);
  }
  const std::vector<Node>& elements() const { return std::get<std::vector<Node>>(v_); }

  // The value of the object's member of that name (the first, as the writer writes each once);
  // null for a value that is no object or has no such member.
  const Node* find(std::string_view name) const {
    if (!isObject()) return nullptr;
    for (const auto& [key, value] : std::get<Members>(v_)) {
      if (key == name) return &value;
    }
    return nullptr;
  }

 private:
  friend class TreeBuilder;
  // A whole number beyond int64 is kept as a float, as no field of the file is one.
  std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<Node>, Members> v_;
};

// Builds the tree from the library's reading events, within the limits on depth and values.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit TreeBuilder(Node& root) : root_(root) {}

  // Why the reading stopped, or "" when it did not.
  const std::string& reason() const { return reason_; }

  bool null() override { return add(std::monostate()); }
  bool boolean(bool b) override { return add(b); }
  bool number_integer(number_integer_t n) override { return add(int64_t{n}); }
  bool number_unsigned(number_unsigned_t n) override {
    if (n <= static_cast<uint64_t>(INT64_MAX)) return add(static_cast<int64_t>(n));
    return add(static_cast<double>(n));
  }
  bool number_float(number_float_t d, const string_t&) override { return add(double{d}); }
  bool string(string_t& t) override { return add(std::move(t)); }
  bool binary(binary_t&) override { return add(std::monostate()); }
  bool start_object(std::size_t) override { return open(Node::Members()); }
  bool key(string_t& name) override {
    key_ = std::move(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(std::vector<Node>()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    // 406: a number too large for a float.
    reason_ = e.id == 406 ? "not valid JSON (a number out of range)"
                          : "not valid JSON (at byte " + std::to_string(position) + ")";
    return false;
  }

 private:
  // The new value's place: the root, an array's next element or an object's member.
  template <class Value>
  Node* place(Value&& value) {
    Node* node = &root_;
    if (!open_.empty()) {
      auto& v = open_.back()->v_;
      if (auto* list = std::get_if<std::vector<Node>>(&v)) {
        node = &list->emplace_back();
      } else {
        node = &std::get<Node::Members>(v).emplace_back(std::move(key_), Node()).second;
      }
    }
    node->v_ = std::forward<Value>(value);
    return node;
  }
  template <class Value>
  bool add(Value&& value) {
    if (++values_ > kDataValueLimit) {
      reason_ = "more than " + std::to_string(kDataValueLimit) + " values";
      return false;
    }
    place(std::forward<Value>(value));
    return true;
  }
  template <class Container>
  bool open(Container&& empty) {
    if (static_cast<int>(open_.size()) >= kDataDepthLimit) {
      reason_ = "nested deeper than " + std::to_string(kDataDepthLimit) + " levels";
      return false;
    }
    if (!add(std::forward<Container>(empty))) return false;
    // The value just placed: while it is open, nothing is added to the container around it, so
    // the pointer stays good.
    Node* node = open_.empty() ? &root_ : lastPlaced();
    open_.push_back(node);
    return true;
  }
  Node* lastPlaced() {
    auto& v = open_.back()->v_;
    if (auto* list = std::get_if<std::vector<Node>>(&v)) return &list->back();
    return &std::get<Node::Members>(v).back().second;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Node& root_;
  std::vector<Node*> open_;
  std::string key_;
  size_t values_ = 0;
  std::string reason_;
};

// The reading counterpart of the data file's writer: takes each field that visitFields names
// from the object, in the writer's forms. A field of the wrong type or missing stays as the
// fresh record has it, which every reader of an audit takes for unknown.
class Reader {
 public:
  explicit Reader(const Node& object) : object_(object) {}

  template <class Member, class... Rest>
  void operator()(const char* key, Member&& member, Rest&&... rest) const {
    // A value the file derives from members (a share, a span) has nothing to be read into.
    if constexpr (std::is_lvalue_reference_v<Member> &&
                  !std::is_const_v<std::remove_reference_t<Member>>) {
      if (const Node* found = object_.find(key)) read(*found, member, rest...);
      asStored(key, member, rest...);
    }
  }

 private:
  // The date as the registry held it, where the writer kept it beside the day form.
  void asStored(const char* key, std::string& text, Form f) const {
    if (f != Form::kDayMonthYear) return;
    const Node* stored = object_.find(std::string(key) + kAsStored);
    if (stored && stored->isString()) text = stored->text();
  }
  void asStored(const char*, auto&&...) const {}

  static void read(const Node& j, std::string& text) {
    if (j.isString()) text = j.text();
  }
  static void read(const Node& j, std::string& text, Form f) {
    read(j, text);
    if (f == Form::kDayMonthYear) text = dayMonthYear(text);
  }
  static void read(const Node& j, bool& flag) {
    if (j.isBool()) flag = j.flag();
  }
  static void read(const Node& j, int& count, Form f = Form::kIfPositive) {
    if (j.isInteger() && j.integer() >= -kPlausibleCount && j.integer() <= kPlausibleCount) {
      count = static_cast<int>(j.integer());
    } else if (f == Form::kIfNotNegative) {
      count = -1;  // how the record says none
    }
  }
  static void read(const Node& j, double& size, Form = Form::kIfPositive) {
    if (j.isNumber() && j.number() >= 0 && j.number() <= kPlausibleBytes) size = j.number();
  }
  static void read(const Node& j, DateTime& time) {
    if (j.isString()) time = isoTime(j.text());
  }
  static void read(const Node& j, ServicingEnd& end) {
    CivilTime day;
    if (j.isString() && civilDate(j.text(), day)) end.lastDay = day;
  }
  static void read(const Node& j, CivilTime& day) {
    CivilTime read;
    if (j.isString() && civilDate(j.text(), read)) day = read;
  }
  static void read(const Node& j, Met& met) {
    if (!j.isString()) return;
    const std::string& t = j.text();
    met = t == "yes" ? Met::kYes : t == "no" ? Met::kNo : Met::kUnknown;
  }
  static void read(const Node& j, Flag& flag) {
    if (j.isBool()) flag = j.flag() ? Flag::kYes : Flag::kNo;
  }
  static void read(const Node& j, SecuritySettings& settings) {
    if (!j.isObject()) return;
    visitFields(settings, Reader(j));
    // Kestrane 1.2 kept one key for both: true was a stored password that Windows signs in with;
    // its false said nothing about a stored password.
    const Node* both = j.find("autoSignInWithStoredPassword");
    if (both && both->isBool() && both->flag() && settings.PasswordStored == Flag::kUnknown) {
      settings.PasswordStored = Flag::kYes;
      settings.AutoSignIn = Flag::kYes;
    }
  }
  static void read(const Node& j, std::vector<std::string>& texts) {
    if (!j.isArray()) return;
    for (const Node& e : j.elements()) {
      if (e.isString()) texts.push_back(e.text());
    }
  }
  template <class Record>
  static void read(const Node& j, std::vector<Record>& records) {
    if (!j.isArray()) return;
    for (const Node& e : j.elements()) {
      if (!e.isObject()) continue;
      visitFields(records.emplace_back(), Reader(e));
    }
  }
  template <class Record>
  static void read(const Node& j, std::optional<Record>& record) {
    if (!j.isObject()) return;
    visitFields(record.emplace(), Reader(j));
  }
  static void read(const Node& j, std::vector<Requirement>& checks, Readiness& verdict) {
    const Node* v = j.find("verdict");
    if (!v || !v->isString()) return;
    const std::string& t = v->text();
    verdict = t == "ready"       ? Readiness::kReady
              : t == "not ready" ? Readiness::kNotReady
                                 : Readiness::kUnknown;
    if (const Node* r = j.find("requirements")) read(*r, checks);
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

  const Node& object_;
};

// The reason the document is no data file this program reads, or none.
std::string refusal(const Node& document) {
  const Node* format = document.find("format");
  if (!format || !format->isString() || format->text() != kDataFormat) {
    return "not a Kestrane data file (no \"format\": \"" + std::string(kDataFormat) + "\")";
  }
  const Node* version = document.find("version");
  if (!version || !version->isInteger() || version->integer() < 1) {
    return "not a Kestrane data file (no \"version\" this program knows)";
  }
  if (version->integer() > kDataVersion) {
    return "written by a newer Kestrane (data file version " + std::to_string(version->integer()) +
           "; this one reads version " + std::to_string(kDataVersion) + ")";
  }
  return {};
}

// The document of a JSON text within the limits; the reason it is not one, or none.
std::string parseDocument(std::string_view text, Node& document) {
  try {
    TreeBuilder builder(document);
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return {};
    return builder.reason().empty() ? "not valid JSON" : builder.reason();
  } catch (const std::bad_alloc&) {
    return "too large to read (out of memory)";
  }
}

// Goes over a JSON text without building anything: whether it is one well-formed value nested
// no deeper than the limit, and where the values of the top-level object's members named skip
// lie. Far quicker than a parse that builds a document, for lists whose contents no reader wants.
class Skimmer {
 public:
  explicit Skimmer(std::string_view text) : t_(text) {}

  // Where the skim stopped, when it did (see run).
  const std::optional<size_t>& stop() const { return stop_; }

  // The reason the text is not, or "" with the spans (start, end) of the skipped values. With
  // needed given, the skim stops at the first member named skip once the top-level object had
  // every member of needed: stop() is then where that member's name starts, and what follows is
  // not even checked.
  std::string run(std::initializer_list<std::string_view> skip,
                  std::vector<std::pair<size_t, size_t>>& spans,
                  const std::vector<std::string_view>& needed = {}) {
    needed_ = &needed;
    seen_.assign(needed.size(), false);
    std::vector<char> open;  // '{' or '[' for each container the value is inside
    bool skipping = false;
    size_t start = 0;
    // A file saved by an editor as "UTF-8 with BOM" reads as it does for the parser.
    if (t_.starts_with("\xEF\xBB\xBF")) i_ = 3;
    space();
    for (;;) {
      // A value starts here.
      if (skipping && open.size() == 1) start = i_;
      if (i_ >= t_.size()) return invalid();
      const char c = t_[i_];
      bool ended = true;
      if (c == '{' || c == '[') {
        if (static_cast<int>(open.size()) >= kDataDepthLimit) {
          return "nested deeper than " + std::to_string(kDataDepthLimit) + " levels";
        }
        open.push_back(c);
        ++i_;
        space();
        if (i_ < t_.size() && t_[i_] == (c == '{' ? '}' : ']')) {
          ++i_;
          open.pop_back();
        } else if (c == '{') {
          if (!member(open.size() == 1, skip, skipping)) return invalid();
          if (stop_) return {};
          continue;
        } else {
          continue;
        }
      } else if (c == '"') {
        ended = string();
      } else if (c == 't') {
        ended = word("true");
      } else if (c == 'f') {
        ended = word("false");
      } else if (c == 'n') {
        ended = word("null");
      } else {
        ended = number();
      }
      if (!ended) return invalid();
      // A value ended here; so may the containers around it.
      for (;;) {
        if (skipping && open.size() == 1) {
          spans.emplace_back(start, i_);
          skipping = false;
        }
        space();
        // The parser ends the text at a NUL byte, as a C string ends: so does the skim.
        if (open.empty()) {
          return i_ == t_.size() || t_[i_] == '\0' ? std::string() : invalid();
        }
        if (i_ >= t_.size()) return invalid();
        if (t_[i_] == ',') {
          ++i_;
          space();
          if (open.back() == '{' && !member(open.size() == 1, skip, skipping)) return invalid();
          if (stop_) return {};
          break;
        }
        if (t_[i_] != (open.back() == '{' ? '}' : ']')) return invalid();
        ++i_;
        open.pop_back();
      }
    }
  }

 private:
  std::string invalid() const {
    return "not valid JSON (at byte " + std::to_string(std::min(i_ + 1, t_.size())) + ")";
  }

  void space() {
    while (i_ < t_.size() &&
           (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t')) {
      ++i_;
    }
  }

  // A member's name and colon, up to its value; a member of the top-level object sets skipping
  // to whether it is one to skip.
  bool member(bool top, std::initializer_list<std::string_view> skip, bool& skipping) {
    const size_t from = i_ + 1;
    if (i_ >= t_.size() || t_[i_] != '"' || !string()) return false;
    const std::string_view name = t_.substr(from, i_ - 1 - from);
    space();
    if (i_ >= t_.size() || t_[i_] != ':') return false;
    ++i_;
    space();
    if (!top) return true;
    skipping = std::find(skip.begin(), skip.end(), name) != skip.end();
    const auto need = std::find(needed_->begin(), needed_->end(), name);
    if (need != needed_->end()) seen_[static_cast<size_t>(need - needed_->begin())] = true;
    if (skipping && !needed_->empty() &&
        std::find(seen_.begin(), seen_.end(), false) == seen_.end()) {
      stop_ = from - 1;
    }
    return true;
  }

  bool string() {
    for (++i_; i_ < t_.size(); ++i_) {
      const auto c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (++i_ >= t_.size()) return false;
      if (t_[i_] == 'u') {
        for (int k = 0; k < 4; ++k) {
          if (++i_ >= t_.size() || !std::isxdigit(static_cast<unsigned char>(t_[i_]))) {
            return false;
          }
        }
      } else if (std::string_view("\"\\/bfnrt").find(t_[i_]) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  bool word(std::string_view w) {
    if (t_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }

  bool digits() {
    const size_t from = i_;
    while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
    return i_ > from;
  }

  bool number() {
    if (i_ < t_.size() && t_[i_] == '-') ++i_;
    if (i_ < t_.size() && t_[i_] == '0') {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    if (i_ < t_.size() && t_[i_] == '.' && (++i_, !digits())) return false;
    if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      ++i_;
      if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      if (!digits()) return false;
    }
    return true;
  }

  std::string_view t_;
  size_t i_ = 0;
  const std::vector<std::string_view>* needed_ = nullptr;
  std::vector<bool> seen_;
  std::optional<size_t> stop_;
};

// The top-level members parseAudit reads, but the lists of programs and updates.
std::vector<std::string_view> summaryKeys() {
  std::vector<std::string_view> keys = {"format", "version", "antivirusKnown"};
  Audit audit;
  visitFields(audit, [&](std::string_view key, auto&& member, auto&&...) {
    // As the reader: a value derived from members is not read.
    if constexpr (std::is_lvalue_reference_v<decltype(member)> &&
                  !std::is_const_v<std::remove_reference_t<decltype(member)>>) {
      if (key != "programs" && key != "updates") keys.push_back(key);
    }
  });
  return keys;
}

}  // namespace

Error parseAudit(std::string_view text, Audit& audit) {
  Node document;
  if (std::string reason = parseDocument(text, document); !reason.empty()) return Error(reason);
  if (std::string reason = refusal(document); !reason.empty()) return Error(reason);
  try {
    Audit read;
    visitFields(read, Reader(document));
    // The file says the opposite of the record: whether Security Center answered.
    if (const Node* known = document.find("antivirusKnown"); known && known->isBool()) {
      read.AVUnknown = !known->flag();
    }
    // The file keeps the last day of updates alone; the rest of the entry follows from the
    // Windows it names.
    read.WinServicing =
        servicingEndOn(read.WinMajor, read.WinRelease, read.Edition, read.WinServicing.lastDay);
    audit = std::move(read);
    return {};
  } catch (const std::bad_alloc&) {
    return Error("too large to read (out of memory)");
  }
}

Error parseAuditSummary(std::string_view text, Audit& audit) {
  static const std::vector<std::string_view> kNeeded = summaryKeys();
  std::vector<std::pair<size_t, size_t>> spans;
  Skimmer skim(text);
  if (std::string reason = skim.run({"programs", "updates"}, spans, kNeeded); !reason.empty()) {
    return Error(reason);
  }
  if (spans.empty() && !skim.stop()) return parseAudit(text, audit);
  try {
    std::string rest;
    size_t from = 0;
    for (const auto& [start, end] : spans) {
      rest.append(text, from, start - from).append("[]");
      from = end;
    }
    if (skim.stop()) {
      // The object closed before the member it stopped at, and the comma before that dropped.
      rest.append(text, from, *skim.stop() - from);
      while (!rest.empty() &&
             std::string_view(" \t\r\n").find(rest.back()) != std::string_view::npos) {
        rest.pop_back();
      }
      if (!rest.empty() && rest.back() == ',') rest.pop_back();
      rest.push_back('}');
    } else {
      rest.append(text, from);
    }
    return parseAudit(rest, audit);
  } catch (const std::bad_alloc&) {
    return Error("too large to read (out of memory)");
  }
}

bool claimsDataFile(std::string_view text, std::string& customer) {
  customer.clear();
  // A text that is no well-formed JSON is none, told without the library: out of memory in the
  // library's own path for a malformed text ended the 32-bit program instead of throwing, and the
  // files asked about here are the damaged ones.
  std::vector<std::pair<size_t, size_t>> spans;
  if (!Skimmer(text).run({}, spans).empty()) return false;
  Node document;
  if (!parseDocument(text, document).empty()) return false;
  const Node* format = document.find("format");
  if (!format || !format->isString() || format->text() != kDataFormat) return false;
  const Node* named = document.find("customer");
  if (named && named->isString()) customer = named->text();
  return true;
}

bool beginsAsDataFile(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::string format = "\"" + std::string(kDataFormat) + "\"";
  for (std::string_view token : {std::string_view("{"), std::string_view("\"format\""),
                                 std::string_view(":"), std::string_view(format)}) {
    while (!text.empty() &&
           (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n')) {
      text.remove_prefix(1);
    }
    if (!text.starts_with(token)) return false;
    text.remove_prefix(token.size());
  }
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
