#pragma once

#include <string>

#include "audit/audit.h"
#include "base/error.h"
#include "collect/parser.h"

namespace kestrane {

// Runs one whole audit: the report folder (created with its parents when missing, before
// anything else, so that a folder that cannot be made fails at once), collection, building,
// the HTML report in folder, beside it the data file of the same name ending in ".json", and one
// row appended to folder's "Kestrane Summary.csv". The audit carries the form values on entry
// and is filled in place. Progress, when present, receives the collector's step names and then
// "Creating report", on the calling thread.
//
// On success reportPath holds the full path of the report written and the result is no error;
// a summary row that could not be appended does not fail the audit: its error goes to
// *summaryError when that is given (and is cleared there on a successful append). On failure the
// error of the step that failed is returned unchanged and neither report nor data file exists (a
// failed collection leaves the folder, empty when it was made for this audit).
Error Generate(Audit& audit, const std::string& folder, const Progress& progress,
               std::string& reportPath, Error* summaryError = nullptr);

// A customer or computer name made safe as part of a file name: trimmed, control characters and
// < > : " / \ | ? * replaced by "_", and cut to at most 60 bytes without splitting a character.
std::string SafeName(std::string_view text);

}  // namespace kestrane
