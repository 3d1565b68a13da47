#pragma once

// The texts of the main window and the guard around its worker, apart from the window so that
// they build and are checked on every platform.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "base/error.h"

namespace kestrane {

// The footer: the maker's name, telephone, e-mail and web address, "  |  " between them.
std::string footerText();

// The About box's text, CR LF line breaks.
std::string aboutText();

// "Report saved: <file name>  (<count> observations)", the file name without its folder; when
// the summary row could not be added (summaryError set) or the site overview could not be
// written (overviewError set), "Report saved, but NOT added to the summary: ", "Report saved,
// but the site overview NOT written: " or both joined by " and " in front instead, the reasons
// being left to the message box.
std::string savedStatus(std::string_view reportPath, size_t observations,
                        const Error& summaryError = Error(), const Error& overviewError = Error());

// "Site overview saved: <file name>", the file name without its folder.
std::string overviewStatus(std::string_view overviewPath);
// The same with the data files that are on no overview after it, when there are any:
// "<status>  (not on any site overview, as they could not be read: a.json, b.json)".
std::string overviewStatus(std::string_view overviewPath, const std::vector<std::string>& unplaced);

// The success message box's text; its last sentence tells whether the summary row was added,
// and one more says why the site overview could not be written, when it could not.
std::string successMessage(std::string_view computer, std::string_view folder,
                           const Error& summaryError, const Error& overviewError = Error());

// The question before another audit of a PC that was audited into the same folder a short
// while ago: "This PC was audited at HH:MM into this folder. Audit it again?", the local time of
// that audit on the 24-hour clock.
std::string repeatQuestion(DateTime audited);

// The error log's line for a report written without its changes section because the previous
// audit could not be used: "<report> has no changes section: <reason>".
std::string noChangesLine(std::string_view reportPath, const Error& why);

// The technician's word that an audit took a PC off another customer's site overview, for the
// log and the status line (the customers' pages name no other customer): "<computer> is now on
// the site overview of "<to>" only; the overview of "<from>" no longer lists it".
std::string movedLine(std::string_view computer, std::string_view from, std::string_view to);

// What the letterhead dialog says of the logo file at path: "No logo" for none, the file's name
// when it can be used, else why it is left out (readLogo's error). Reads the file.
std::string logoStatus(const std::string& path);

// Why the reports go out without the letterhead: "Letterhead not used: " and the settings file's
// error ("read <path>: <reason>"), for the log and the status line alike.
std::string letterheadNotUsed(const Error& why);

// status with a note after it in brackets, two blanks between: "<status>  (<note>)"; status
// alone when note is empty.
std::string withNote(std::string status, std::string_view note);

// The crash log's one line: local date and time with the fraction of a second, the zone offset
// and name, " unexpected error: " and the fault.
std::string crashLine(DateTime when, std::string_view fault);

// The status line's text with the reason the settings could not be saved after it, when they
// could not: "<status>  (settings not saved: <reason>)".
std::string withSettingsNote(std::string status, const Error& settingsError);

// The error log both modes write to: "kestrane-error.log" in the temporary folder.
std::string errorLogPath();

// Where the error log goes, in the order tried: errorLogPath(); when the temporary folder cannot
// be written, "kestrane-error.log" beside the program; else in reportFolder. A technician finds
// the line in one of them.
std::vector<std::string> errorLogPaths(const std::string& reportFolder);

// A line of the error log: the date and time as in crashLine, a blank and the text, with every
// control character in it a blank, so that one entry is always one line.
std::string logLine(DateTime when, std::string_view text);

// Appends logLine(now, text) and CR LF to the log at logPath, creating it when missing; a
// failure is ignored, as there is nowhere left to report it.
void appendLogLine(const std::string& logPath, std::string_view text);

// The same to the first of logPaths that can be written; returns its path, or empty when none
// could be.
std::string appendLogLine(const std::vector<std::string>& logPaths, std::string_view text);

// Runs body and returns its result; an exception escaping it becomes the error
// "unexpected error: <what>" and its crashLine is appended to the first of logPaths that can be
// written, as appendLogLine does (a failed write is ignored).
Error runGuarded(const std::function<Error()>& body, const std::vector<std::string>& logPaths);

}  // namespace kestrane
