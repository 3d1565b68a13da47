// The program's entry point: one audit from the command line into a folder, or the window.
// A GUI-subsystem program: there is no console, and nothing is printed in either mode.
#include <windows.h>
// windows.h first: shellapi.h depends on it.
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/main_window_win.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/settings.h"
#include "audit/audit.h"
#include "base/datetime.h"
#include "base/sys.h"
#include "base/sys_win.h"
#include "base/text.h"
#include "collect/runner.h"
#include "report/overview.h"
#include "run/generate.h"
#include "run/overviews.h"

namespace kestrane {
namespace {

// The arguments after the program's own path, in UTF-8. The wide command line is split here
// because the C runtime's narrow argv is in the ANSI code page and loses every other character.
std::vector<std::string> arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(sys::narrow(argv[i]));
  LocalFree(argv);
  return args;
}

// Windows would otherwise ask about a missing drive or a crash in a dialog that nobody is there
// to click, and an unattended run would wait for it for good.
void unattended() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

// One audit into options.out. Nothing is shown, so the exit status is the answer: 0 for a report
// with its summary row and site overview, 2 for a report whose row could not be added, whose
// overview could not be written or that could not wear the letterhead /letterhead= asked for, 1
// for no report; the reason for anything but 0 goes to the error log.
int runAudit(const Options& options) {
  unattended();
  Audit audit = commandLineAudit(options, sys::getEnv("USERNAME"));
  AuditRun run;
  // Where the temporary folder cannot be written (the collection fails for it), the line goes
  // beside the program or into the report folder, where the technician looks next.
  const std::vector<std::string> logPaths = errorLogPaths(options.out);
  // A letterhead that cannot be used costs the report its look, not its facts: the audit runs,
  // and the log says why. One asked for by name and not used is a report the script must not
  // hand over unseen: the exit status says so too.
  std::string note;
  ReplacementAges ages;
  const Letterhead letterhead = commandLineLetterhead(options, sys::exeFolder(), note, &ages);
  if (!note.empty()) appendLogLine(logPaths, note);
  const bool missed = letterheadMissed(options, note);
  // A failed or half-done run leaves its reason in the log, for the administrator who sees only
  // the exit status of a logon script. A fault must not end the run with a status nobody can
  // explain: the collector has removed its files on the way out, and the fault becomes the error.
  const Error err = runGuarded(
      [&] {
        run = Generate(audit, options.out, /*progress=*/nullptr,
                       AuditOptions{letterhead, options.inventory, ages});
        if (run.error) appendLogLine(logPaths, run.error.text());
        // The report stands; the log says why it shows no changes since the last visit.
        if (!run.error && run.previousNote)
          appendLogLine(logPaths, noChangesLine(run.reportPath, run.previousNote));
        return run.error;
      },
      logPaths);
  if (err) return 1;
  for (const MovedPc& pc : run.moved) {
    appendLogLine(logPaths, movedLine(pc.computer, pc.from, trimSpace(audit.Customer)));
  }
  if (run.summaryError) {
    appendLogLine(logPaths, run.reportPath +
                                " was saved, but its row could not be added to the summary: " +
                                run.summaryError.text());
  }
  if (run.overviewError) {
    appendLogLine(logPaths, run.reportPath +
                                " was saved, but its site overview could not be written: " +
                                run.overviewError.text());
  }
  return run.summaryError || run.overviewError || missed ? 2 : 0;
}

// The site overview of every customer in the report folder, built anew from its data files;
// nothing is audited. The folder is options.out, or without one the folder the window would
// save into (the window's settings are read, never written). The exit status: 0 when every
// overview was written (also when the folder holds no data file); 2 when one or more were not,
// or when a data file that could not be read is on none of them, so that nothing is left out
// unseen, or when the letterhead /letterhead= asked for could not be used; 1 when the folder
// could not be listed. Each reason goes to the error log.
int runOverviews(const Options& options) {
  unattended();
  std::string folder = options.out;
  if (folder.empty()) {
    folder = loadCfgFor(sys::exeFolder()).Folder;
    if (folder.empty()) folder = defaultFolder();
  }
  const std::vector<std::string> logPaths = errorLogPaths(folder);
  // Under the same letterhead as the reports, which an unusable one does not stop; one asked for
  // by name and not used ends with status 2, as an audit does.
  std::string note;
  const Letterhead letterhead = commandLineLetterhead(options, sys::exeFolder(), note);
  if (!note.empty()) appendLogLine(logPaths, note);
  std::vector<OverviewResult> results;
  std::vector<UnplacedFile> unplaced;
  const Error err = runGuarded(
      [&] {
        Error failed = WriteOverviews(folder, nowTime(), results, &unplaced, letterhead);
        if (failed) appendLogLine(logPaths, failed.text());
        return failed;
      },
      logPaths);
  if (err) return 1;
  int status = letterheadMissed(options, note) ? 2 : 0;
  for (const OverviewResult& result : results) {
    if (!result.error) continue;
    const std::string whose = trimSpace(result.customer).empty() ? "audits without a customer"
                                                                 : "\"" + result.customer + "\"";
    appendLogLine(logPaths, "The site overview of " + whose +
                                " could not be written: " + result.error.text());
    status = 2;
  }
  for (const UnplacedFile& file : unplaced) {
    appendLogLine(logPaths, sys::joinPath(folder, file.name) +
                                " is on no site overview, as it could not be read: " + file.reason);
    status = 2;
  }
  return status;
}

// Everything runs on the thread that entered the program, which the window will need: Windows
// delivers a window's messages only to the thread that created it.
int run() {
  const std::vector<std::string> args = arguments();
  const Options options = parseOptions(args);
  setCollectionLimit(options.timeout);
  if (options.overview) return runOverviews(options);
  return options.out.empty() ? runWindowMode() : runAudit(options);
}

}  // namespace
}  // namespace kestrane

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
  return kestrane::run();
}
