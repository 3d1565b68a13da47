// The program's entry point: one audit from the command line into a folder, or the window.
// A GUI-subsystem program: there is no console, and nothing is printed in either mode.
#include <windows.h>
// windows.h first: shellapi.h depends on it.
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/main_window_win.h"
#include "app/options.h"
#include "audit/audit.h"
#include "base/sys.h"
#include "base/sys_win.h"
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

// One audit into options.out. Its error text is deliberately dropped: in this mode the exit
// status is the only answer, and a summary row that failed is not an error.
int runAudit(const Options& options) {
  Audit audit = commandLineAudit(options, sys::getEnv("USERNAME"));
  std::string reportPath;
  Error err = Generate(audit, options.out, /*progress=*/nullptr, reportPath);
  return err ? 1 : 0;
}

// Everything runs on the thread that entered the program, which the window will need: Windows
// delivers a window's messages only to the thread that created it.
int run() {
  const std::vector<std::string> args = arguments();
  const Options options = parseOptions(args);
  return options.out.empty() ? runWindowMode() : runAudit(options);
}

}  // namespace
}  // namespace kestrane

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
  return kestrane::run();
}
