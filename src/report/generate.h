#pragma once

#include <string>

#include "audit/audit.h"
#include "base/error.h"
#include "collect/parser.h"
#include "report/letterhead.h"

namespace kestrane {

// The progress step that follows the collection: from it on, the audit builds and saves its
// files.
inline constexpr char kCreatingReport[] = "Creating report";

// The start of the error of an audit that ran out of memory building or saving its files; the
// step it was at and ")" follow.
inline constexpr char kTooLarge[] = "This PC's data is too large to report (out of memory while ";

// How the inventory file's name ends, after the stem it shares with the report.
inline constexpr char kInventoryEnding[] = ".inventory.json";

// Runs one whole audit: the report folder (created with its parents when missing, before
// anything else, so that a folder that cannot be made fails at once), collection, building,
// the HTML report in folder (on letterhead when that is set), beside it the data file of the same
// name ending in ".json", and one row appended to folder's "Kestrane Summary.csv". With
// withInventory, the inventory file for GLPI (InventoryJSON) joins the report and the data file,
// named as the report with kInventoryEnding in place of ".html". These files are made whole in
// memory and then appear together or not at all; none replaces anything: when "Audit - ... -
// <date>.html" or its ".json" (or ".inventory.json", when asked for) is taken, all take " (2)"
// (then " (3)", ...) before the extension. A failure to write any of them fails the audit. The
// audit carries the form values on entry and is filled in place. Progress, when present,
// receives the collector's step names and then kCreatingReport, on the calling thread.
//
// On success reportPath holds the full path of the report written and the result is no error;
// a summary row that could not be appended does not fail the audit: its error goes to
// *summaryError when that is given (and is cleared there on a successful append). Last, the site
// overview of the audit's customer is written anew (WriteOverview, judged at the audit's date);
// it does not fail the audit either: its error goes to *overviewError when that is given (cleared
// there on success). On failure the
// error of the step that failed is returned unchanged (running out of memory after the
// collection: kTooLarge, the step and ")") and the folder holds what it held before
// (a failed collection leaves the folder, empty when it was made for this audit).
//
// Before the files are made, the audit is compared with the previous audit of the same PC in
// folder (findPrevious), which fills audit.Previous and audit.Changes. That previous audit is
// outside input: when it cannot be used, the audit goes on without the comparison and the
// reason goes to *previousNote when that is given (cleared there otherwise).
Error Generate(Audit& audit, const std::string& folder, const Progress& progress,
               std::string& reportPath, Error* summaryError = nullptr,
               Error* overviewError = nullptr, Error* previousNote = nullptr,
               const Letterhead& letterhead = Letterhead(), bool withInventory = false);

// A customer or computer name made safe as part of a file name: trimmed, control characters and
// < > : " / \ | ? * replaced by "_", and cut to at most 60 bytes without splitting a character.
std::string SafeName(std::string_view text);

}  // namespace kestrane
