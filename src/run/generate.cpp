#include "run/generate.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assess/build.h"
#include "assess/replacement.h"
#include "assess/rules.h"
#include "assess/unchecked.h"
#include "audit/changes.h"
#include "audit/pc_identity.h"
#include "base/datetime.h"
#include "base/sys.h"
#include "base/text.h"
#include "base/zone.h"
#include "collect/runner.h"
#include "report/csv.h"
#include "report/html.h"
#include "report/inventory.h"
#include "report/json.h"
#include "report/overview.h"
#include "run/names.h"
#include "run/overviews.h"
#include "run/previous.h"

namespace kestrane {

namespace {

// Saves the page, the data file and, when there is one, the inventory file under the first free
// set of names, the audit's stem plus ".html", ".json" and ".inventory.json", then the second
// copy's, the third's, ...: an earlier report is never replaced, and a report and its files always
// share a name. All appear or none does. The path of the page on success.
Error saveSet(const std::string& folder, const Audit& audit, std::string_view page,
              std::string_view data, const std::optional<std::string>& inventory,
              std::string& pagePath) {
  for (unsigned n = 1;; ++n) {
    const std::string name =
        sys::joinPath(folder, auditStem(audit.Customer, audit.Computer, audit.Date, n));
    std::vector<sys::FileData> files = {{name + std::string(kPageExtension), page},
                                        {name + std::string(kDataExtension), data}};
    if (inventory) files.push_back({name + std::string(kInventoryExtension), *inventory});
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
void compareWithPrevious(Audit& audit, const std::string& folder, Error& note) {
  Error why;
  try {
    Audit previous;
    std::string file;
    why = findPrevious(folder, audit, previous, file);
    if (!why && !file.empty()) {
      audit.Changes = compareAudits(previous, audit);
      sortGoneObservations(previous, audit, *audit.Changes);
      audit.Previous = PreviousAudit{std::move(file), previous.Date};
    }
  } catch (const std::bad_alloc&) {
    audit.Changes.reset();
    why = Error("compare with the previous audit in " + folder + ": out of memory");
  }
  note = std::move(why);
}

// Everything up to the report standing in the folder: the folder, the collection, the audit,
// the comparison with the previous audit (its note into run) and the page with its files, whose
// path goes into run.
Error collectAndSave(Audit& audit, const std::string& folder, const Progress& progress,
                     const AuditOptions& options, AuditRun& run) {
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
  try {
    // The same instant is the audit's date and the "now" of its uptime and update age; to the
    // second, as the data file keeps it.
    const DateTime now = DateTime::fromUnix(nowTime().unixSeconds());
    audit.Date = now;
    BuildAudit(raw, audit, now);
    judgeReplacement(audit, options.ages, auditDay(audit.Date));
    // Everything the files need is in the audit now; the records go before the page is built,
    // so a long software list is not held twice.
    Raw().swap(raw);
    compareWithPrevious(audit, folder, run.previousNote);

    doing = "making the page";
    const std::string page = HTML(audit, options.letterhead);
    doing = "making the data file";
    const std::string data = jsonText(audit);
    std::optional<std::string> inventory;
    if (options.inventory) {
      doing = "making the inventory file";
      inventory = inventoryText(audit);
    }
    doing = "saving the report";
    // The data file belongs to the report: a report alone would look like a whole one.
    if (Error err = saveSet(folder, audit, page, data, inventory, run.reportPath)) return err;
  } catch (const std::bad_alloc&) {
    return Error(kTooLarge + std::string(doing) + ")");
  }
  return {};
}

}  // namespace

AuditRun Generate(Audit& audit, const std::string& folder, const Progress& progress,
                  const AuditOptions& options) {
  AuditRun run;
  run.error = collectAndSave(audit, folder, progress, options, run);
  if (run.error) return run;

  // The report stands even when the summary is held open elsewhere; the caller decides whether
  // to say so.
  try {
    run.summaryError = AppendCSV(audit, sys::joinPath(folder, kSummaryName));
  } catch (const std::bad_alloc&) {
    run.summaryError = Error(kTooLarge + std::string("adding the summary row)"));
  }

  // Last, so that it reads this audit's data file too; like the row, it never undoes the report.
  try {
    std::string overviewPath;
    std::vector<MovedPc> moved;
    run.overviewError = WriteOverview(folder, audit.Customer, audit.Date, overviewPath, nullptr,
                                      options.letterhead, &moved);
    // This PC's earlier customers lose it with this audit; others' moves were told before.
    const std::string identity = pcIdentity(audit);
    for (MovedPc& pc : moved) {
      if (identity.empty() || pc.identity != identity) continue;
      Error err =
          WriteOverview(folder, pc.from, audit.Date, overviewPath, nullptr, options.letterhead);
      if (!run.overviewError) run.overviewError = std::move(err);
      run.moved.push_back(std::move(pc));
    }
  } catch (const std::bad_alloc&) {
    run.overviewError = Error(kTooLarge + std::string("making the site overview)"));
  }
  return run;
}

}  // namespace kestrane
