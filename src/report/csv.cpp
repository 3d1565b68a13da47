#include "report/csv.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "audit/values.h"
#include "base/casemap.h"
#include "base/sys.h"
#include "base/text.h"

namespace kestrane {

namespace {

constexpr size_t kBufferSize = 4096;

// As much of an existing summary as is read for its header: far more than any header a
// spreadsheet leaves, and little enough to read on every append to a summary of years.
constexpr size_t kHeadBytes = size_t{64} * 1024;

constexpr std::string_view kBOM = "\xEF\xBB\xBF";

// Gathers small writes into one file write per 4096 bytes. After the first failed write it
// writes nothing more and keeps that error, so a row is never continued behind a gap.
class BufferedWriter {
 public:
  explicit BufferedWriter(sys::AppendFile& file) : file_(file) { buffer_.reserve(kBufferSize); }

  void write(std::string_view data) {
    while (!error_ && data.size() > kBufferSize - buffer_.size()) {
      if (buffer_.empty()) {
        // Nothing to keep in order with: a large piece goes to the file directly.
        error_ = file_.write(data);
        return;
      }
      const size_t room = kBufferSize - buffer_.size();
      buffer_.append(data.substr(0, room));
      data.remove_prefix(room);
      flush();
    }
    if (!error_) buffer_.append(data);
  }

  void put(char c) { write(std::string_view(&c, 1)); }

  // The first error met by any write or flush so far.
  Error flush() {
    if (!error_ && !buffer_.empty()) error_ = file_.write(buffer_);
    buffer_.clear();
    return error_;
  }

 private:
  sys::AppendFile& file_;
  std::string buffer_;
  Error error_;
};

bool needsQuotes(std::string_view field) {
  if (field.empty()) return false;
  // A field of just \. would end the data in PostgreSQL's COPY.
  if (field == "\\.") return true;
  if (field.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  // Readers would take leading white space for padding; trimming moves the start only then.
  return trimSpace(field).data() != field.data();
}

void writeField(BufferedWriter& out, std::string_view field) {
  if (!needsQuotes(field)) {
    out.write(field);
    return;
  }
  out.put('"');
  while (!field.empty()) {
    const size_t special = field.find_first_of("\"\r\n");
    out.write(field.substr(0, special));
    if (special == std::string_view::npos) break;
    switch (field[special]) {
      case '"':
        out.write("\"\"");
        break;
      case '\n':
        out.write("\r\n");
        break;
      default:
        // A CR is dropped; one before an LF comes back with the LF's CR LF.
        break;
    }
    field.remove_prefix(special + 1);
  }
  out.put('"');
}

void writeRecord(BufferedWriter& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.put(',');
    // A spreadsheet program reads the whole file in one encoding, UTF-8 by the byte-order mark.
    writeField(out, validUtf8(fields[i]));
  }
  out.write("\r\n");
}

// A spreadsheet program takes a cell that starts with one of these for a formula. Tab and CR
// are not on the classic list but on OWASP's: some programs strip them and read what follows.
// A lone character is no formula, so a "-" for an unknown date stays readable.
void guardFormula(std::string& cell) {
  if (cell.size() >= 2 && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos) {
    cell.insert(0, 1, '\'');
  }
}

// The fields of the first record of head, the start of a summary, read as the writer above
// quotes them (a quoted field may hold commas, doubled quotes and line ends).
std::vector<std::string> firstRecord(std::string_view head) {
  if (head.starts_with(kBOM)) head.remove_prefix(kBOM.size());
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < head.size(); ++i) {
    const char c = head[i];
    if (c == '"') {
      // Inside quotes, a doubled quote is one quote of the text.
      if (quoted && i + 1 < head.size() && head[i + 1] == '"') {
        fields.back() += c;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && c == ',') {
      fields.emplace_back();
    } else if (!quoted && (c == '\r' || c == '\n')) {
      break;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::string readiness(Readiness r) {
  switch (r) {
    case Readiness::kReady:
      return "Yes";
    case Readiness::kNotReady:
      return "No";
    case Readiness::kUnknown:
      return "Unknown";
    case Readiness::kNone:
      break;
  }
  return "";
}

std::string cFree(const std::vector<Volume>& volumes) {
  std::string cell;
  for (const Volume& v : volumes) {
    if (v.Size > 0 && toLower(v.Drive) == "c:") {
      cell = sizeText(v.Free) + " (" + wholePercent(freePercent(v)) + ")";
    }
  }
  return cell;
}

// The address cells' adapter: only the first one's addresses fit the summary's two cells.
Adapter firstAdapter(const Audit& a) { return a.Adapters.empty() ? Adapter{} : a.Adapters.front(); }

struct SummaryColumn {
  std::string_view heading;
  std::string (*cell)(const Audit&);
};

// The summary's columns in their order: each heading with the cell that goes under it. The only
// place they are named; the header row, the matching of an existing summary's columns and the
// tools that read the summary all take them from here.
constexpr SummaryColumn kColumns[] = {
    {"Audit date", [](const Audit& a) { return fdate(a.Date, /*withTime=*/true); }},
    {"Computer", [](const Audit& a) { return a.Computer; }},
    {"Customer", [](const Audit& a) { return a.Customer; }},
    {"Location", [](const Audit& a) { return a.Location; }},
    {"User", [](const Audit& a) { return a.User; }},
    {"Asset tag", [](const Audit& a) { return a.Asset; }},
    {"Manufacturer", [](const Audit& a) { return a.Maker; }},
    {"Model", [](const Audit& a) { return a.Model; }},
    {"Serial number", [](const Audit& a) { return a.Serial; }},
    {"Type", [](const Audit& a) { return a.Type; }},
    {"Windows", [](const Audit& a) { return trimmed(a.OSName + " " + a.OSVersion); }},
    {"Windows licence", [](const Audit& a) { return a.WinLicStatus; }},
    {"Processor", [](const Audit& a) { return a.CPU; }},
    {"RAM", [](const Audit& a) { return a.ramText(); }},
    {"Storage", [](const Audit& a) { return a.diskText(); }},
    {"SSD", [](const Audit& a) { return std::string(a.hasSSD() ? "Yes" : "No"); }},
    {"C: free", [](const Audit& a) { return cFree(a.Volumes); }},
    {"MS Office", [](const Audit& a) { return a.officeText(); }},
    {"Antivirus", [](const Audit& a) { return a.avText(); }},
    {"IP address", [](const Audit& a) { return firstAdapter(a).IP; }},
    {"MAC address", [](const Audit& a) { return firstAdapter(a).MAC; }},
    {"Observations", [](const Audit& a) { return join(a.Warn, " | "); }},
    {"Windows 11 ready", [](const Audit& a) { return readiness(a.W11Ready); }},
};

constexpr size_t kUnknownColumn = SIZE_MAX;

// For each heading of the summary that begins with head, the index of the row cell that goes
// under it (kUnknownColumn for a heading Kestrane does not write, whose cell stays empty). A
// spreadsheet may have deleted, moved or added columns; headings are matched by name, blanks
// around them and the letter case aside. False when the summary is no Kestrane summary in UTF-8:
// UTF-16 (with its mark, or NUL bytes without it: Excel's "Unicode Text") or a first line with
// none of Kestrane's headings (another list separator, no header at all).
bool columnsOf(std::string_view head, std::vector<size_t>& columns) {
  columns.clear();
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF") ||
      head.find('\0') != std::string_view::npos) {
    return false;
  }
  bool known = false;
  for (const std::string& heading : firstRecord(head)) {
    size_t column = kUnknownColumn;
    for (size_t i = 0; i < std::size(kColumns); ++i) {
      if (equalsIgnoringAsciiCase(trimSpace(heading), kColumns[i].heading)) {
        column = i;
        known = true;
        break;
      }
    }
    columns.push_back(column);
  }
  return known;
}

}  // namespace

std::vector<std::string_view> summaryHeadings() {
  std::vector<std::string_view> headings;
  for (const SummaryColumn& column : kColumns) headings.push_back(column.heading);
  return headings;
}

std::vector<std::string> CSVRow(const Audit& audit) {
  std::vector<std::string> row;
  row.reserve(std::size(kColumns));
  for (const SummaryColumn& column : kColumns) row.push_back(column.cell(audit));
  return row;
}

Error AppendCSV(const Audit& audit, const std::string& path) {
  // Technicians run audits from a logon script on every computer of a site, all into one
  // summary on a network share. The file is held by this append alone until it is closed, so
  // rows from elsewhere wait their turn instead of tearing this one, and what the append finds
  // at the end of the file stays true while it writes.
  sys::AppendFile file;
  if (Error err = file.open(path)) return err;
  uint64_t size = 0;
  char last = '\0';
  if (Error err = file.end(size, last)) return err;
  // An existing summary keeps its columns, whether an earlier version began it (without the
  // readiness column) or a spreadsheet changed them: each value goes under its own heading. Read
  // while held, so the header is the one this row lands under.
  std::vector<std::string> row = CSVRow(audit);
  if (size > 0) {
    std::string head;
    if (Error err = sys::readFile(path, head, kHeadBytes)) return err;
    std::vector<size_t> columns;
    if (!columnsOf(head, columns)) {
      return Error(path + kNotASummary);
    }
    std::vector<std::string> placed;
    placed.reserve(columns.size());
    for (size_t column : columns) {
      placed.push_back(column == kUnknownColumn ? std::string() : row[column]);
    }
    row.swap(placed);
  }

  BufferedWriter out(file);
  if (size == 0) {
    // Also a file left empty by an append that failed: without the mark and the header, Excel
    // would read every later row in the wrong code page.
    out.write(kBOM);
    const std::vector<std::string_view> headings = summaryHeadings();
    writeRecord(out, std::vector<std::string>(headings.begin(), headings.end()));
  } else if (last != '\n') {
    // A row cut short by an older program, or a file saved by hand without a final line end:
    // this row must not be glued onto it.
    out.write("\r\n");
  }
  for (std::string& cell : row) guardFormula(cell);
  writeRecord(out, row);
  Error err = out.flush();
  // A row is whole or absent: part of one would merge with the next audit's. Should the cut
  // fail too, the write's error is the one worth reading.
  if (err) (void)file.cut(size);
  return err;
}

}  // namespace kestrane
