#include "report/generate.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assess/build.h"
#include "audit/changes.h"
#include "base/datetime.h"
#include "base/sys.h"
#include "base/text.h"
#include "base/zone.h"
#include "collect/runner.h"
#include "report/inventory.h"
#include "report/overview.h"
#include "report/report.h"

namespace kestrane {

namespace {

constexpr size_t kNameBytes = 60;

// "2025-03-07 0915": sorts by time in a folder listing and holds no colon.
std::string datePart(DateTime date) {
  const CivilTime t = instantToLocal(date.unixSeconds());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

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

namespace {

// Saves the page, the data file and, when asked for, the inventory file under the first free set
// of names, stem plus ".html", ".json" and ".inventory.json", then stem plus " (2)", " (3)", ...:
// an earlier report is never replaced, and a report and its files always share a name. All
// appear or none does. The path of the page on success.
Error saveSet(const std::string& stem, std::string_view page, std::string_view data,
              const std::optional<std::string>& inventory, std::string& pagePath) {
  for (unsigned n = 1;; ++n) {
    const std::string name = n == 1 ? stem : stem + " (" + std::to_string(n) + ")";
    std::vector<sys::FileData> files = {{name + ".html", page}, {name + ".json", data}};
    if (inventory) files.push_back({name + kInventoryEnding, *inventory});
    const auto taken = [&] {
      return std::any_of(files.begin(), files.end(),
                         [](const sys::FileData& f) { return sys::exists(f.path); });
    };
    if (taken()) continue;
    // Copied before the files appear: once they are there, nothing may run out of memory.
    std::string chosen = files[0].path;
    Error err = sys::writeTogether(files);
    // Taken meanwhile, by another copy auditing the same PC in the same minute: the next name.
    if (err && taken()) continue;
    if (!err) pagePath.swap(chosen);
    return err;
  }
}

// Fills the audit's previous audit and changes, when folder holds an earlier audit of this PC.
// The comparison is an extra: whatever goes wrong with it leaves the audit without it, and the
// reason in *note, never the audit failed.
void compareWithPrevious(Audit& audit, const std::string& folder, Error* note) {
  Error why;
  try {
    Audit previous;
    std::string file;
    why = findPrevious(folder, audit, previous, file);
    if (!why && !file.empty()) {
      audit.Changes = compareAudits(previous, audit);
      audit.Previous = PreviousAudit{std::move(file), previous.Date};
    }
  } catch (const std::bad_alloc&) {
    audit.Changes.reset();
    why = Error("compare with the previous audit in " + folder + ": out of memory");
  }
  if (note) *note = std::move(why);
}

}  // namespace

Error Generate(Audit& audit, const std::string& folder, const Progress& progress,
               std::string& reportPath, Error* summaryError, Error* overviewError,
               Error* previousNote, const Letterhead& letterhead, bool withInventory) {
  reportPath.clear();
  if (summaryError) *summaryError = Error();
  if (overviewError) *overviewError = Error();
  if (previousNote) *previousNote = Error();

  // Before the minute of collection, not after it: a folder that cannot be made (a pen drive
  // pulled out, a path through a file) is known at once.
  if (Error err = sys::makeFolders(folder)) return err;
  Raw raw;
  if (Error err = RunCollection(raw, progress)) return err;
  if (progress) progress(kCreatingReport);

  // A PC with millions of programs can exhaust a 32-bit process's memory anywhere from here to
  // the files. Nothing reaches the folder before the page and the data file are both whole in
  // memory, so running out leaves the folder as it was; the unwinding frees the large texts, so
  // the error's own small one can still be made.
  const char* doing = "building the audit";
  std::string path;
  try {
    // The same instant is the audit's date and the "now" of its uptime and update age.
    const DateTime now = nowTime();
    audit.Date = now;
    buildAuditAt(raw, audit, now);
    // Everything the files need is in the audit now; the records go before the page is built,
    // so a long software list is not held twice.
    Raw().swap(raw);
    compareWithPrevious(audit, folder, previousNote);

    std::string name = SafeName(audit.Computer);
    // A customer of blanks still counts as given: it leaves an empty part, not no part.
    if (!audit.Customer.empty()) name = SafeName(audit.Customer) + " - " + name;
    const std::string stem =
        sys::joinPath(folder, "Audit - " + name + " - " + datePart(audit.Date));
    doing = "making the page";
    const std::string page = HTML(audit, letterhead);
    doing = "making the data file";
    const std::string data = jsonText(audit);
    std::optional<std::string> inventory;
    if (withInventory) {
      doing = "making the inventory file";
      inventory = InventoryJSON(audit);
    }
    doing = "saving the report";
    // The data file belongs to the report: a report alone would look like a whole one.
    if (Error err = saveSet(stem, page, data, inventory, path)) return err;
  } catch (const std::bad_alloc&) {
    return Error(kTooLarge + std::string(doing) + ")");
  }

  // The report stands even when the summary is held open elsewhere; the caller decides whether
  // to say so.
  Error appended;
  try {
    appended = AppendCSV(audit, sys::joinPath(folder, "Kestrane Summary.csv"));
  } catch (const std::bad_alloc&) {
    appended = Error(kTooLarge + std::string("adding the summary row)"));
  }
  if (summaryError) *summaryError = std::move(appended);

  // Last, so that it reads this audit's data file too; like the row, it never undoes the report.
  Error overview;
  try {
    std::string overviewPath;
    overview = WriteOverview(folder, audit.Customer, audit.Date, overviewPath, nullptr, letterhead);
  } catch (const std::bad_alloc&) {
    overview = Error(kTooLarge + std::string("making the site overview)"));
  }
  if (overviewError) *overviewError = std::move(overview);
  reportPath = std::move(path);
  return {};
}

}  // namespace kestrane
