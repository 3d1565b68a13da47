#pragma once

// The one window of the desktop tool and its audit workflow: a fixed-size form for who and where
// the computer belongs to and the report folder, a button that runs one audit on a background
// worker with its progress in a status line, and the end of the audit in the status line, the
// browser and a message box.
//
// Windows-only: includes <windows.h> through the window layer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "app/win/window.h"
#include "audit/audit.h"
#include "base/datetime.h"
#include "base/error.h"

namespace kestrane {

// The main window's state. Lives on the user-interface thread from create until the message
// loop ends; not copyable or movable, because its handlers and queued closures hold `this`.
struct App {
  // Owned by the window layer's registry; valid until the window is destroyed.
  win::Window* w = nullptr;
  // The five form edit boxes by key: "customer", "location", "user", "asset", "auditor".
  std::map<std::string, HWND> fields;
  HWND folder = nullptr;
  HWND status = nullptr;
  HWND chkKey = nullptr;
  HWND btnGen = nullptr;
  int idChange = 0;
  int idGen = 0;
  int idOpen = 0;
  int idExit = 0;
  int idAbout = 0;
  // 1 while an audit runs, else 0: admits one audit at a time and arms the close guard.
  std::atomic<int32_t> busy{0};
  // The settings loaded at start-up, replaced at each audit start.
  Cfg cfg;

  App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Builds the form from cfg, installs the command handler and the close guard, and shows the
  // window with the focus in the customer box. Call once, on the user-interface thread.
  void create();

  // Begins an audit with the form's values unless one is running; returns at once, the audit
  // going on in a worker thread of its own.
  void start();

  // Ends an audit on the user-interface thread: the button is usable again and the outcome shows
  // in the status line and a message box (and the report in the browser). summaryError is the
  // failed append of the summary row, if any; it does not make the audit a failure.
  void done(const std::string& path, const Audit& audit, const Error& error,
            const Error& summaryError);
};

// Window mode: reads the DPI, initialises the common controls, loads the settings, shows the
// main window and runs the message loop on the calling thread until the window is destroyed.
// Returns the process's exit status (always 0); should an audit still be running then, the
// process ends right here instead, abandoning the worker and its PowerShell child.
int runWindowMode();

// The texts of the window, apart so that they can be checked without one.

// The footer: the maker's name, telephone, e-mail and web address, "  |  " between them.
std::string footerText();

// The About box's text, CR LF line breaks.
std::string aboutText();

// "Report saved: <file name>  (<count> observations)", the file name without its folder.
std::string savedStatus(std::string_view reportPath, size_t observations);

// The success message box's text; its last sentence tells whether the summary row was added.
std::string successMessage(std::string_view computer, std::string_view folder,
                           const Error& summaryError);

// The crash log's one line: local date and time with the fraction of a second, the zone offset
// and name, " unexpected error: " and the fault.
std::string crashLine(DateTime when, std::string_view fault);

// A line of the error log: the date and time as in crashLine, a blank and the text.
std::string logLine(DateTime when, std::string_view text);

// Appends logLine(now, text) and CR LF to the log at logPath, creating it when missing; a
// failure is ignored, as there is nowhere left to report it.
void appendLogLine(const std::string& logPath, std::string_view text);

// Runs body and returns its result; an exception escaping it becomes the error
// "unexpected error: <what>" and is logged with crashLine into logPath (created or replaced; a
// failed write is ignored).
Error runGuarded(const std::function<Error()>& body, const std::string& logPath);

}  // namespace kestrane
