#pragma once

#include <string>
#include <vector>

#include "assess/replacement.h"
#include "audit/audit.h"
#include "base/error.h"
#include "collect/parser.h"
#include "report/letterhead.h"
#include "run/overviews.h"

namespace kestrane {

// The progress step that follows the collection: from it on, the audit builds and saves its
// files.
inline constexpr char kCreatingReport[] = "Creating report";

// The start of the error of an audit that ran out of memory building or saving its files; the
// step it was at and ")" follow.
inline constexpr char kTooLarge[] = "This PC's data is too large to report (out of memory while ";

// What one audit left behind. The report stands when error is empty; the summary row and the
// site overview are written after it and never undo it.
struct AuditRun {
  Error error;             // why there is no report: the error of the step that failed
  std::string reportPath;  // the full path of the report written; empty without one
  Error summaryError;      // why the summary row was not appended; empty when it was
  Error overviewError;     // why the site overview was not written; empty when it was
  Error previousNote;      // why the report holds no comparison with a previous audit
  // The other customers this PC was audited for before, whose overviews were made anew without
  // it (from each, as its audit spells it).
  std::vector<MovedPc> moved;
};

// What an audit writes besides what it always writes.
struct AuditOptions {
  Letterhead letterhead;   // the report's and the site overview's letterhead; none when empty
  bool inventory = false;  // also the inventory file for GLPI (inventoryText)
  ReplacementAges ages;    // the ages at which the audit's PC is due for replacement
};

// Runs one whole audit: the report folder (created with its parents when missing, before
// anything else, so that a folder that cannot be made fails at once), collection, building,
// the HTML report in folder (on letterhead when that is set), beside it the data file of the same
// name ending in ".json", with options.inventory the inventory file for GLPI of the same name
// ending in ".inventory.json", and one row appended to folder's summary (kSummaryName). These
// files are made whole in memory and then appear together or not at all, so a failure to write
// any of them fails the audit; none replaces anything: when one of their names (auditStem) is
// taken, all take the next copy's, " (2)", " (3)", ... The audit carries the form values on entry
// and is filled in place. Progress, when present, receives the collector's step names and then
// kCreatingReport, on the calling thread.
//
// On success the result's reportPath holds the full path of the report written and its error is
// empty; a summary row that could not be appended does not fail the audit: its error goes to
// summaryError. Last, the site overview of the audit's customer is written anew
// (WriteOverview, judged at the audit's date); it does not fail the audit either: its error goes
// to overviewError. A PC audited before for another customer is on this customer's overview
// alone from now on: the other's overview is made anew too, and run.moved names it. On failure
// error is the error of the step that failed, unchanged (running out of memory after the
// collection: kTooLarge, the step and ")"), and the folder holds what it held before (a failed
// collection leaves the folder, empty when it was made for this audit).
//
// Before the files are made, the audit is compared with the previous audit of the same PC in
// folder (findPrevious), which fills audit.Previous and audit.Changes. That previous audit is
// outside input: when it cannot be used, the audit goes on without the comparison and the
// reason goes to previousNote.
AuditRun Generate(Audit& audit, const std::string& folder, const Progress& progress,
                  const AuditOptions& options = AuditOptions());

}  // namespace kestrane
