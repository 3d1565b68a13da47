#pragma once

// The one window of the desktop tool and its audit workflow: a fixed-size form for who and where
// the computer belongs to and the report folder, a button that runs one audit on a background
// worker with its progress in a status line, and the end of the audit in the status line, the
// browser and a message box.
//
// Windows-only: includes <windows.h> through the window layer.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/win/window.h"
#include "audit/audit.h"
#include "base/error.h"
#include "run/overviews.h"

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
  HWND chkInventory = nullptr;
  HWND btnGen = nullptr;
  // What the audit is doing, one of the values below: admits one audit at a time and tells the
  // close guard what a close would cost. Changed with atomic exchanges, so that the worker and
  // the close guard cannot both act on one state.
  std::atomic<int32_t> busy{0};
  static constexpr int32_t kIdle = 0;
  // Reading the computer: a close ends the process at once, leaving nothing behind.
  static constexpr int32_t kCollecting = 1;
  // Building and saving the report: a close waits for the end, so that no half set is left.
  static constexpr int32_t kSaving = 2;
  // Closed during the collection: the process is ending, and the worker must write nothing.
  static constexpr int32_t kAbandoned = 3;
  // Set by a close that came while saving: done closes the window instead of showing the result.
  bool closeWhenDone = false;
  // The settings loaded at start-up, replaced at each audit start.
  Cfg cfg;
  // Why the settings could not be saved at the start of the running or last audit, if so.
  Error settingsError;
  // Why the running or last audit's report was made without the letterhead's logo, if so.
  Error logoError;
  // Why none of the settings read at start-up could be used, so that the reports go out without
  // the letterhead; cleared once an audit has saved the settings whole again.
  Error cfgUnusable;
  // Where the keyboard focus was when the running audit started; it goes back there at the end.
  HWND focusBefore = nullptr;
  // This PC as the window's last audit found it: its computer name, maker, model and serial
  // (nothing else is kept); empty before the first audit.
  Audit thisPC;

  App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // A status text with what its page's letterhead missed after it: the settings that could not
  // be used (cfgUnusable), then the logo left out (logo), each when it happened.
  std::string withLetterheadNotes(std::string text, const Error& logo) const;

  // Builds the form from cfg, installs the command handler and the close guard, and shows the
  // window with the focus in the customer box. Call once, on the user-interface thread.
  void create();

  // Begins an audit with the form's values unless one is running; returns at once, the audit
  // going on in a worker thread of its own. When the chosen folder holds an audit of this PC
  // from the last 30 minutes, asks first, and does nothing unless the answer is Yes.
  void start();

  // The report folder in the form, trimmed; when the box is empty, defaultFolder(), which is
  // then written into the box.
  std::string reportFolder();

  // Builds the site overview of the customer in the form from the data files in the form's
  // folder, then opens it in the browser as a report is opened; the status line says which file
  // it is, or the status line and an error box say why it could not be written.
  void openOverview();

  // Whether to audit this PC into reports: yes when the folder holds no audit of it from the last
  // 30 minutes, else the technician's answer to the question, whose default is No. This PC is
  // the one the window's last audit described; before any, the computer named as the system
  // names it, which is the name the collector reads too.
  bool confirmRepeat(const std::string& reports);

  // Makes "Generate Audit Report" the button Enter presses (on true), or no button at all: after
  // an audit, until the form changes or the technician moves to the button, a stray Enter must
  // not start another audit. Off also moves the focus from the button to the first box.
  void armGenerate(bool on);

  // Called by the worker, on its thread, when the collection is over and the saving begins; it
  // does not return when the window was closed during the collection (the process is ending).
  void beginSaving();

  // Ends an audit on the user-interface thread: the button is usable again and the outcome shows
  // in the status line and a message box (and the report in the browser); or, when the window
  // was closed while saving, the window closes. summaryError is the failed append of the summary
  // row and overviewError the site overview that could not be written, if any; neither makes
  // the audit a failure. moved names the PC's earlier customers, whose overviews no longer show
  // it: the status line says so.
  void done(const std::string& path, const Audit& audit, const Error& error,
            const Error& summaryError, const Error& overviewError,
            const std::vector<MovedPc>& moved);

  // Disables (on false) or enables again the form's labels, boxes, "Change...", the check box,
  // "Letterhead..." and the generate button: an audit reads the form only at its start. A focus
  // that would be left on a disabled control goes to the window, and comes back where it was when
  // the form is enabled again.
  void setFormEnabled(bool on);
};

// Window mode: reads the DPI, initialises the common controls, loads the settings, shows the
// main window and runs the message loop on the calling thread until the window is destroyed.
// Returns the process's exit status (always 0); should the window have been closed during a
// collection, the process ends right here instead, abandoning the worker and its PowerShell
// child.
int runWindowMode();

}  // namespace kestrane
