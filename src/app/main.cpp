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
#include "audit/audit.h"
#include "base/sys.h"
#include "base/sys_win.h"
#include "collect/runner.h"
#include "report/generate.h"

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

// One audit into options.out. Nothing is shown, so the exit status is the answer: 0 for a report
// with its summary row, 2 for a report whose row could not be added, 1 for no report; the reason
// for anything but 0 goes to the error log.
int runAudit(const Options& options) {
  // Windows would otherwise ask about a missing drive or a crash in a dialog that nobody is there
  // to click, and an unattended run would wait for it for good.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  Audit audit = commandLineAudit(options, sys::getEnv("USERNAME"));
  std::string reportPath;
  Error summaryError;
  // Where the temporary folder cannot be written (the collection fails for it), the line goes
  // beside the program or into the report folder, where the technician looks next.
  const std::vector<std::string> logPaths = errorLogPaths(options.out);
  // A letterhead that cannot be used costs the report its look, not its facts: the audit runs
  // and the exit status says nothing of it; the log does.
  std::string note;
  const Letterhead letterhead = commandLineLetterhead(options, sys::exeFolder(), note);
  if (!note.empty()) appendLogLine(logPaths, note);
  // A failed or half-done run leaves its reason in the log, for the administrator who sees only
  // the exit status of a logon script. A fault must not end the run with a status nobody can
  // explain: the collector has removed its files on the way out, and the fault becomes the error.
  const Error err = runGuarded(
      [&] {
        Error failed = Generate(audit, options.out, /*progress=*/nullptr, reportPath, &summaryError,
                                letterhead);
        if (failed) appendLogLine(logPaths, failed.text());
        return failed;
      },
      logPaths);
  if (err) return 1;
  if (summaryError) {
    appendLogLine(logPaths, reportPath +
                                " was saved, but its row could not be added to the summary: " +
                                summaryError.text());
    return 2;
  }
  return 0;
}

// Everything runs on the thread that entered the program, which the window will need: Windows
// delivers a window's messages only to the thread that created it.
int run() {
  const std::vector<std::string> args = arguments();
  const Options options = parseOptions(args);
  setCollectionLimit(options.timeout);
  return options.out.empty() ? runWindowMode() : runAudit(options);
}

}  // namespace
}  // namespace kestrane

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
  return kestrane::run();
}
