#include "run/previous.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "audit/pc_identity.h"
#include "base/casemap.h"
#include "base/sys.h"
#include "base/text.h"
#include "base/zone.h"
#include "report/json_read.h"
#include "run/names.h"

namespace kestrane {

namespace {

using nlohmann::json;

// How much of a data file is read to learn whose it is: the form and the identity come first,
// in a few hundred bytes; the rest of a file can run to megabytes.
constexpr size_t kHeaderBytes = size_t{16} * 1024;

// The top-level members a header needs; the first of the facts after them ends the reading.
constexpr std::string_view kHeaderKeys[] = {"format",       "version", "date",  "computer",
                                            "manufacturer", "model",   "serial"};

// Collects the header's members as they stream past, and stops the parser once it has them all
// or the text breaks off: no document of the rest of the file is built.
class HeaderReader : public nlohmann::json_sax<json> {
 public:
  json header = json::object();

  bool complete() const { return header.size() == std::size(kHeaderKeys); }

  bool null() override { return scalar(nullptr); }
  bool boolean(bool b) override { return scalar(b); }
  bool number_integer(number_integer_t n) override { return scalar(n); }
  bool number_unsigned(number_unsigned_t n) override { return scalar(n); }
  bool number_float(number_float_t d, const string_t&) override { return scalar(d); }
  bool string(string_t& s) override { return scalar(s); }
  bool binary(binary_t&) override { return scalar(nullptr); }
  bool start_object(std::size_t) override { return open(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    if (depth_ == 1) {
      const bool wanted =
          std::find(std::begin(kHeaderKeys), std::end(kHeaderKeys), k) != std::end(kHeaderKeys);
      pending_ = wanted && !header.contains(k) ? k : std::string();
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  template <class T>
  bool scalar(T&& value) {
    if (depth_ == 1 && !pending_.empty()) header[pending_] = std::forward<T>(value);
    pending_.clear();
    return !complete();
  }
  bool open() {
    pending_.clear();
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  std::string pending_;
};

// A data file named as Generate names them, with the key its names sort by in time: the stamp,
// then the copy's number, zero-padded.
struct Named {
  std::string file;
  std::string stamp;
  AuditName name;
};

bool dataFileName(const std::string& file, Named& named) {
  AuditName name;
  if (!parseAuditName(file, name)) return false;
  char number[16];
  std::snprintf(number, sizeof number, "%06u", name.copy);
  named = {file, name.stamp + " " + number, std::move(name)};
  return true;
}

// The header of the file at path as a small audit (form, date and identity), or why it is none:
// the header's own refusal (another format, a newer version), else, when the start of the file
// does not hold a whole header, the reason of reading the whole file.
Error readHeader(const std::string& path, Audit& header, bool& whole) {
  std::string text;
  whole = false;
  if (Error err = sys::readFile(path, text, kHeaderBytes)) return err;
  HeaderReader reader;
  json::sax_parse(text, &reader, json::input_format_t::json, /*strict=*/false);
  if (!reader.complete()) {
    whole = true;
    return readAudit(path, header);
  }
  if (Error err = parseAudit(reader.header.dump(), header)) {
    return Error("read " + path + ": " + err.text());
  }
  return {};
}

// Whether the audit at the start of a data file is of the PC that pc describes: by pcIdentity,
// or by the computer's name alone when pc knows nothing more (nothing collected yet).
bool samePC(const Audit& header, const Audit& pc) {
  if (pc.Serial.empty() && pc.Maker.empty() && pc.Model.empty()) {
    const std::string name = toLower(trimSpace(pc.Computer));
    return !name.empty() && toLower(trimSpace(header.Computer)) == name;
  }
  const std::string identity = pcIdentity(pc);
  return !identity.empty() && pcIdentity(header) == identity;
}

}  // namespace

DateTime latestAuditSince(const std::string& folder, const Audit& pc, DateTime since) {
  std::vector<std::string> names;
  if (sys::listFiles(folder, names)) return {};
  // The names say the minute of each audit: only the files of the last minutes are opened.
  const std::string first = nameStamp(since);
  DateTime latest;
  for (const std::string& name : names) {
    Named named;
    if (!dataFileName(name, named) || named.stamp < first) continue;
    Audit header;
    bool whole = false;
    if (readHeader(sys::joinPath(folder, name), header, whole)) continue;
    if (header.Date >= since && (latest.isZero() || header.Date > latest) && samePC(header, pc)) {
      latest = header.Date;
    }
  }
  return latest;
}

Error findPrevious(const std::string& folder, const Audit& audit, Audit& previous,
                   std::string& file) {
  file.clear();
  const std::string identity = pcIdentity(audit);
  if (identity.empty()) return {};
  std::vector<std::string> names;
  if (Error err = sys::listFiles(folder, names)) return err;
  std::vector<Named> files;
  for (const std::string& name : names) {
    if (Named named; dataFileName(name, named)) files.push_back(std::move(named));
  }
  std::sort(files.begin(), files.end(),
            [](const Named& a, const Named& b) { return a.stamp > b.stamp; });

  // An audit of another PC by this name is no reason to stop: an older one of this PC may come
  // yet. It is the reason given when none does.
  Error otherPC;
  const std::string computer = toLower(trimSpace(audit.Computer));
  for (const Named& named : files) {
    const std::string path = sys::joinPath(folder, named.file);
    Audit header;
    bool whole = false;
    if (Error err = readHeader(path, header, whole)) {
      // Only a file named for this PC may be its newest audit; anything else is some other
      // file that happens to be in the folder.
      if (namedFor(named.name, audit.Computer)) return err;
      continue;
    }
    if (header.Date.isZero() || !(header.Date < audit.Date)) continue;
    if (pcIdentity(header) != identity) {
      if (!otherPC && !computer.empty() && toLower(trimSpace(header.Computer)) == computer) {
        otherPC = Error(path + " is an audit of another PC named " + header.Computer + " (serial " +
                        (header.Serial.empty() ? "unknown" : header.Serial) + ")");
      }
      continue;
    }
    if (!whole) {
      if (Error err = readAudit(path, header)) return err;
      // The header said this PC; the whole file must say so too.
      if (pcIdentity(header) != identity) continue;
    }
    previous = std::move(header);
    file = named.file;
    return {};
  }
  return otherPC;
}

}  // namespace kestrane
