#include "app/messages.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>

#include "base/calendar.h"
#include "base/maker.h"
#include "base/sys.h"
#include "base/text.h"
#include "base/zone.h"
#include "report/csv.h"
#include "report/letterhead.h"

namespace kestrane {
namespace {

// The file name at the end of a path, after its last separator of either kind.
std::string_view baseName(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string footerText() {
  return KESTRANE_MAKER "  |  " KESTRANE_MAKER_PHONE "  |  " KESTRANE_MAKER_EMAIL
                        "  |  " KESTRANE_MAKER_WEB;
}

std::string aboutText() {
  std::string text = KESTRANE_PRODUCT "\r\nVersion " KESTRANE_VERSION;
  text += "\r\n\r\nMade by " KESTRANE_MAKER "\r\n";
  text += KESTRANE_MAKER_STREET "\r\n" KESTRANE_MAKER_TOWN "\r\n\r\n";
  text += "Telephone: " KESTRANE_MAKER_PHONE "\r\n";
  text += "E-mail: " KESTRANE_MAKER_EMAIL "\r\n";
  text += "Web: " KESTRANE_MAKER_WEB "\r\n\r\n";
  text += "\xC2\xA9 " KESTRANE_COPYRIGHT_YEAR " " KESTRANE_MAKER ". All rights reserved.";
  return text;
}

std::string savedStatus(std::string_view reportPath, size_t observations, const Error& summaryError,
                        const Error& overviewError) {
  // A gap in the site's table or an overview of the day before must not pass for a full success
  // at a glance. Each text whole, as the guide quotes it.
  const char* saved = "Report saved: ";
  if (summaryError && overviewError) {
    saved = "Report saved, but NOT added to the summary and the site overview NOT written: ";
  } else if (summaryError) {
    saved = "Report saved, but NOT added to the summary: ";
  } else if (overviewError) {
    saved = "Report saved, but the site overview NOT written: ";
  }
  return saved + std::string(baseName(reportPath)) + "  (" + std::to_string(observations) +
         " observations)";
}

std::string overviewStatus(std::string_view overviewPath) {
  return "Site overview saved: " + std::string(baseName(overviewPath));
}

std::string overviewStatus(std::string_view overviewPath,
                           const std::vector<std::string>& unplaced) {
  std::string status = overviewStatus(overviewPath);
  if (unplaced.empty()) return status;
  status += "  (not on any site overview, as they could not be read: ";
  for (size_t i = 0; i < unplaced.size(); ++i) status += (i ? ", " : "") + unplaced[i];
  return status + ")";
}

namespace {

// A system's reason ends with a full stop of its own; the sentence around it brings one.
std::string_view withoutFullStop(std::string_view reason) {
  if (reason.ends_with('.')) reason.remove_suffix(1);
  return reason;
}

}  // namespace

std::string successMessage(std::string_view computer, std::string_view folder,
                           const Error& summaryError, const Error& overviewError) {
  std::string text = "Audit report created for " + std::string(computer) +
                     ".\n\nIt is now open in your browser - use Print > Save as PDF to make a "
                     "PDF.\n\nFolder: " +
                     std::string(folder) + "\n";
  // A summary held open in a spreadsheet is locked; saying the row was added would hide a gap
  // in the site's table.
  if (summaryError) {
    const std::string_view reason = withoutFullStop(summaryError.text());
    text += "This PC could NOT be added to 'Kestrane Summary.csv': " + std::string(reason) + ".";
    // A file that is no summary of ours stays refused however often it is closed.
    if (!reason.ends_with(kNotASummary))
      text += " Close the file if it is open in Excel, then audit again.";
  } else {
    text += "This PC was also added to 'Kestrane Summary.csv' (opens in Excel).";
  }
  if (overviewError) {
    text += "\nThe site overview could NOT be written: " +
            std::string(withoutFullStop(overviewError.text())) + ".";
  }
  return text;
}

std::string letterheadNotUsed(const Error& why) { return "Letterhead not used: " + why.text(); }

std::string withNote(std::string status, std::string_view note) {
  if (!note.empty()) status += "  (" + std::string(note) + ")";
  return status;
}

std::string repeatQuestion(DateTime audited) {
  const CivilTime t = instantToLocal(audited.unixSeconds());
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d", t.hour, t.minute);
  return "This PC was audited at " + std::string(clock) + " into this folder. Audit it again?";
}

std::string noChangesLine(std::string_view reportPath, const Error& why) {
  return std::string(reportPath) + " has no changes section: " + why.text();
}

std::string movedLine(std::string_view computer, std::string_view from, std::string_view to) {
  return std::string(computer) + " is now on the site overview of \"" + std::string(to) +
         "\" only; the overview of \"" + std::string(from) + "\" no longer lists it";
}

std::string withSettingsNote(std::string status, const Error& settingsError) {
  if (!settingsError) return status;
  return withNote(std::move(status), "settings not saved: " + settingsError.text());
}

std::string logoStatus(const std::string& path) {
  if (path.empty()) return "No logo";
  Letterhead probe;
  if (Error err = readLogo(path, probe)) return err.text();
  return std::string(baseName(path));
}

std::string crashLine(DateTime when, std::string_view fault) {
  return logLine(when, "unexpected error: " + std::string(fault));
}

namespace {

constexpr char kErrorLog[] = "kestrane-error.log";

// Appends line and CR LF to the first log of logPaths that can be opened, creating it when
// missing; returns its path, or empty when none could be opened.
std::string appendLine(const std::vector<std::string>& logPaths, const std::string& line) {
  for (const std::string& path : logPaths) {
    sys::AppendFile log;
    if (log.open(path)) continue;
    // A fault's text may hold any bytes; the log is read as UTF-8.
    (void)log.write(validUtf8(line + "\r\n"));
    return path;
  }
  return {};
}

}  // namespace

std::string errorLogPath() { return sys::joinPath(sys::tempFolder(), kErrorLog); }

std::vector<std::string> errorLogPaths(const std::string& reportFolder) {
  std::vector<std::string> paths{errorLogPath()};
  // Beside the program: on the technician's pen drive. An unknown folder would give a path
  // relative to the current folder, which nobody would look in.
  if (const std::string exe = sys::exeFolder(); !exe.empty()) {
    paths.push_back(sys::joinPath(exe, kErrorLog));
  }
  if (!reportFolder.empty()) paths.push_back(sys::joinPath(reportFolder, kErrorLog));
  return paths;
}

void appendLogLine(const std::string& logPath, std::string_view text) {
  appendLine({logPath}, logLine(nowTime(), text));
}

std::string appendLogLine(const std::vector<std::string>& logPaths, std::string_view text) {
  return appendLine(logPaths, logLine(nowTime(), text));
}

std::string logLine(DateTime when, std::string_view text) {
  const int64_t seconds = when.unixSeconds();
  const CivilTime local = instantToLocal(seconds);
  const int64_t offsetMinutes = (unixFromCivil(local) - seconds) / 60;
  const int64_t offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d %c%02d%02d ", local.year,
                local.month, local.day, local.hour, local.minute, local.second,
                static_cast<int>(when.nanos() / 1000000), offsetMinutes < 0 ? '-' : '+',
                static_cast<int>(offset / 60), static_cast<int>(offset % 60));
  // A CR or LF in a reason (PowerShell's words, a system message of two sentences) would start
  // a line that looks like an entry of its own.
  return stamp + zoneName() + " " + oneLine(text);
}

Error runGuarded(const std::function<Error()>& body, const std::vector<std::string>& logPaths) {
  std::string fault;
  try {
    return body();
  } catch (const std::exception& e) {
    fault = e.what();
  } catch (...) {
    fault = "unknown exception";
  }
  // Appended, not replaced: the command line's earlier lines share the log. Best effort: a log
  // that cannot be written must not hide the error itself.
  appendLine(logPaths, crashLine(nowTime(), fault));
  return Error("unexpected error: " + fault);
}

}  // namespace kestrane
