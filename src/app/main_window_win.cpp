#include "app/main_window_win.h"

// windows.h (through the header) first: commctrl.h depends on it.
#include <commctrl.h>

#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/control_ids.h"
#include "app/letterhead_dialog_win.h"
#include "app/messages.h"
#include "base/datetime.h"
#include "base/maker.h"
#include "base/sys.h"
#include "base/sys_win.h"
#include "base/text.h"
#include "collect/runner.h"
#include "report/overview.h"
#include "run/generate.h"
#include "run/overviews.h"
#include "run/previous.h"

namespace kestrane {
namespace {

constexpr char kClassName[] = "KestraneWnd";
constexpr char kTitle[] = KESTRANE_PRODUCT " - made by " KESTRANE_MAKER;
constexpr char kCaption[] = KESTRANE_PRODUCT;
// "&": the access key, Alt with the letter after it.
constexpr char kGenerate[] = "&Generate Audit Report";
constexpr COLORREF kBackground = RGB(250, 251, 253);

constexpr DWORD kEditStyle = WS_TABSTOP | ES_AUTOHSCROLL;

// An audit of this PC into the same folder less than this long ago (seconds) is most likely the
// one just made: another is asked for, not assumed.
constexpr int64_t kRepeatSeconds = int64_t{30} * 60;

struct Row {
  const char* key;
  const char* label;
  ctl::Id labelId;
  ctl::Id editId;
};
// What an audit reads at its start: locked while it runs, so that nothing typed then is lost
// unseen. The labels go grey with their boxes, and their access keys rest. The letterhead too: a
// change made during the audit would not reach the report being made.
constexpr ctl::Id kForm[] = {
    ctl::kCustomerLabel, ctl::kCustomer, ctl::kLocationLabel, ctl::kLocation,
    ctl::kUserLabel,     ctl::kUser,     ctl::kAssetLabel,    ctl::kAsset,
    ctl::kAuditorLabel,  ctl::kAuditor,  ctl::kFolderLabel,   ctl::kFolder,
    ctl::kChange,        ctl::kKey,      ctl::kInventory,     ctl::kLetterhead};

constexpr Row kRows[] = {
    {"customer", "&Customer / Company", ctl::kCustomerLabel, ctl::kCustomer},
    {"location", "&Location / Department", ctl::kLocationLabel, ctl::kLocation},
    {"user", "&User name", ctl::kUserLabel, ctl::kUser},
    {"asset", "&Asset tag (optional)", ctl::kAssetLabel, ctl::kAsset},
    {"auditor", "Au&dited by", ctl::kAuditorLabel, ctl::kAuditor},
};

// Runs one audit on a thread of its own. It never touches a control: progress and the outcome
// go to the user-interface thread as queued closures, in order, so every progress text shows
// before the result. The audit is the worker's until the closure that hands it to done runs.
void worker(App* app, std::shared_ptr<Audit> audit, std::string folder, AuditOptions options) {
  AuditRun run;
  const std::vector<std::string> logPaths = errorLogPaths(folder);
  const Error error = runGuarded(
      [&] {
        const Progress progress = [app](const std::string& step) {
          if (step == kCreatingReport) app->beginSaving();
          win::UI([app, text = "Reading: " + step + "..."] { win::setText(app->status, text); });
        };
        run = Generate(*audit, folder, progress, options);
        // Not worth a word on the screen: the report simply has no changes section. The log
        // keeps the reason, as in command-line mode.
        if (!run.error && run.previousNote) {
          appendLogLine(logPaths, noChangesLine(run.reportPath, run.previousNote));
        }
        return run.error;
      },
      logPaths);
  // A path left behind by a fault after the report was written is no success.
  if (error) run.reportPath.clear();
  win::UI([app, audit, run = std::move(run), error] {
    app->done(run.reportPath, *audit, error, run.summaryError, run.overviewError, run.moved);
  });
}

// The computer's NetBIOS name, the one Win32_ComputerSystem reports to the collector; empty
// when the system cannot tell.
std::string computerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return {};
  return sys::narrow(std::wstring_view(name, size));
}

}  // namespace

void App::create() {
  w = &win::NewWindow(kClassName, kTitle, 640, 496, /*resizable=*/false, kBackground);
  const HFONT bold = w->keep(win::mkFont(9, /*bold=*/true, "Segoe UI"));
  const HFONT heading = w->keep(win::mkFont(15, /*bold=*/true, "Segoe UI"));
  auto setFont = [](HWND ctl, HFONT font) {
    SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), /*redraw=*/TRUE);
  };

  const win::Control title =
      w->Ctl(ctl::kTitle, "STATIC", "  " KESTRANE_PRODUCT, 0, 0, 12, 8, 400, 32);
  setFont(title.hwnd, heading);
  w->statics[title.hwnd] = RGB(11, 79, 138);
  const win::Control intro = w->Ctl(ctl::kIntro, "STATIC",
                                    "Creates a full audit report of this computer: hardware, RAM, "
                                    "HDD/SSD, Windows, MS Office, licences, antivirus and "
                                    "installed software.",
                                    0, 0, 20, 44, 600, 36);
  w->statics[intro.hwnd] = RGB(70, 80, 95);

  for (int i = 0; i < 5; ++i) {
    w->Ctl(kRows[i].labelId, "STATIC", kRows[i].label, 0, 0, 20, 94 + 32 * i, 160, 20);
    fields[kRows[i].key] =
        w->Ctl(kRows[i].editId, "EDIT", "", kEditStyle, WS_EX_CLIENTEDGE, 190, 90 + 32 * i, 420, 24)
            .hwnd;
  }

  w->Ctl(ctl::kFolderLabel, "STATIC", "&Save reports in", 0, 0, 20, 254, 160, 20);
  folder = w->Ctl(ctl::kFolder, "EDIT", "", kEditStyle, WS_EX_CLIENTEDGE, 190, 250, 330, 24).hwnd;
  w->Ctl(ctl::kChange, "BUTTON", "C&hange...", WS_TABSTOP, 0, 528, 249, 82, 26);
  chkKey = w->Ctl(ctl::kKey, "BUTTON", "&Include full Windows product key in the report",
                  WS_TABSTOP | BS_AUTOCHECKBOX, 0, 190, 286, 420, 22)
               .hwnd;
  // "W": the other letters of "inventory" and "GLPI" are taken.
  chkInventory = w->Ctl(ctl::kInventory, "BUTTON", "Also &write an inventory file for GLPI",
                        WS_TABSTOP | BS_AUTOCHECKBOX, 0, 190, 310, 420, 22)
                     .hwnd;
  btnGen = w->Ctl(ctl::kGenerate, "BUTTON", kGenerate, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 190, 346,
                  200, 36)
               .hwnd;
  w->DefaultId = ctl::kGenerate;
  setFont(btnGen, bold);
  w->Ctl(ctl::kOpen, "BUTTON", "&Open Reports Folder", WS_TABSTOP, 0, 398, 346, 150, 36);
  w->Ctl(ctl::kAbout, "BUTTON", "A&bout", WS_TABSTOP, 0, 190, 392, 90, 28);
  // "O" is "Open Reports Folder"'s.
  w->Ctl(ctl::kOverview, "BUTTON", "Site O&verview", WS_TABSTOP, 0, 288, 392, 120, 28);
  // "L" is the location's access key.
  w->Ctl(ctl::kLetterhead, "BUTTON", "Le&tterhead...", WS_TABSTOP, 0, 416, 392, 104, 28);
  w->Ctl(ctl::kExit, "BUTTON", "E&xit", WS_TABSTOP, 0, 528, 392, 82, 28);
  // SS_NOPREFIX: the status line shows report names, and a customer such as "Smith & Sons"
  // would otherwise lose its ampersand to a keyboard-shortcut underline. SS_ENDELLIPSIS: a text
  // too long for the line (long customer and computer names) stays on one line and ends in an
  // ellipsis, instead of wrapping onto a second line that the control's height cuts off unseen;
  // the success box has the folder and the name whole. (SS_PATHELLIPSIS, meant to keep the end
  // in view, puts an ellipsis at both ends of a text without a backslash under Wine.)
  const std::string ready = "Ready. Click 'Generate Audit Report' (takes about 30-60 seconds).";
  status = w->Ctl(ctl::kStatus, "STATIC",
                  cfgUnusable ? withNote(ready, letterheadNotUsed(cfgUnusable)) : ready,
                  SS_NOPREFIX | SS_ENDELLIPSIS, 0, 20, 430, 600, 20)
               .hwnd;
  w->statics[status] = RGB(30, 40, 55);
  const HWND footer = w->Ctl(ctl::kFooter, "STATIC", footerText(), 0, 0, 20, 466, 600, 20).hwnd;
  w->statics[footer] = RGB(90, 100, 115);

  win::setText(fields["customer"], cfg.Customer);
  win::setText(fields["location"], cfg.Location);
  win::setText(fields["auditor"], cfg.Auditor);
  const std::string user = sys::getEnv("USERNAME");
  if (!user.empty()) win::setText(fields["user"], user);
  win::setText(folder, cfg.Folder.empty() ? defaultFolder() : cfg.Folder);
  // A full product key is a secret: it goes into a report only when someone asks for it.
  win::setChecked(chkKey, false);
  win::setChecked(chkInventory, cfg.Inventory);

  w->OnCmd = [this](int id, int code, HWND /*ctl*/) {
    // The form changed: what Enter starts now is another audit that was asked for.
    if (code == EN_CHANGE || ((id == ctl::kKey || id == ctl::kInventory) && code == BN_CLICKED)) {
      armGenerate(true);
    }
    if (code != BN_CLICKED) return;
    if (id == ctl::kChange) {
      const std::string chosen = win::browseFolder(
          w->Hwnd, "Choose the folder to save audit reports (e.g. your pen drive).");
      if (!chosen.empty()) win::setText(folder, chosen);
    } else if (id == ctl::kGenerate) {
      start();
    } else if (id == ctl::kOpen) {
      const std::string path = trimmed(win::getText(folder));
      if (Error err = readyFolder(path)) {
        win::msgBox(w->Hwnd, err.text(), kCaption, MB_OK | MB_ICONERROR);
      } else {
        win::exploreFolder(path);
      }
    } else if (id == ctl::kOverview) {
      openOverview();
    } else if (id == ctl::kAbout) {
      win::msgBox(w->Hwnd, aboutText(), "About " KESTRANE_PRODUCT, MB_OK | MB_ICONINFORMATION);
    } else if (id == ctl::kLetterhead) {
      openLetterheadDialog(w->Hwnd, cfg, sys::exeFolder(),
                           [this](const std::string& text) { win::setText(status, text); });
    } else if (id == ctl::kExit) {
      // Posted rather than destroyed here, so that the close guard decides.
      PostMessageW(w->Hwnd, WM_CLOSE, 0, 0);
    }
  };
  w->OnClose = [this] {
    if (busy.load() == kIdle) return true;
    // Asked already; the window goes when the saving ends.
    if (closeWhenDone) return false;
    // "No" the default: a stray Enter must not abandon the audit.
    if (win::msgBox(w->Hwnd, "The audit is still running. Close anyway?", kCaption,
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
      return false;
    }
    // The audit went on while the question was open. Still collecting: nothing is written yet,
    // and the exchange keeps the worker from beginning to.
    int32_t state = kCollecting;
    if (busy.compare_exchange_strong(state, kAbandoned) || state == kIdle) return true;
    // Saving, which takes a moment: ending the process now could leave a page without its data
    // file.
    closeWhenDone = true;
    return false;
  };
  w->Show();
  SetFocus(fields["customer"]);
}

bool App::confirmRepeat(const std::string& reports) {
  Audit pc = thisPC;
  if (pc.Computer.empty()) pc.Computer = computerName();
  const DateTime at = latestAuditSince(reports, pc, nowTime().plusSeconds(-kRepeatSeconds));
  if (at.isZero()) return true;
  return win::msgBox(w->Hwnd, repeatQuestion(at), kCaption,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void App::armGenerate(bool on) {
  w->DefaultId = on ? ctl::kGenerate : 0;
  SendMessageW(btnGen, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, /*redraw=*/TRUE);
  if (!on && GetFocus() == btnGen) SetFocus(fields["customer"]);
}

void App::start() {
  if (busy.load() != kIdle) return;
  const std::string reports = reportFolder();
  if (!confirmRepeat(reports)) return;
  int32_t idle = kIdle;
  if (!busy.compare_exchange_strong(idle, kCollecting)) return;

  auto audit = std::make_shared<Audit>();
  audit->Customer = trimmed(win::getText(fields["customer"]));
  audit->Location = trimmed(win::getText(fields["location"]));
  audit->User = trimmed(win::getText(fields["user"]));
  audit->Asset = trimmed(win::getText(fields["asset"]));
  audit->Auditor = trimmed(win::getText(fields["auditor"]));
  audit->FullKey = win::checked(chkKey);

  cfg.Folder = reports;
  cfg.Customer = audit->Customer;
  cfg.Location = audit->Location;
  cfg.Auditor = audit->Auditor;
  cfg.Inventory = win::checked(chkInventory);
  // Remembering the values is a convenience; an audit must not fail for it, but the technician
  // hears of it when the audit ends.
  settingsError = cfg.saveFor(sys::exeFolder());
  // Read now, so that a logo changed during the audit does not reach it half-way; a logo left
  // out is said at the end, with the outcome.
  Letterhead letterhead = letterheadOf(cfg, logoError);
  // The settings' dialog refuses what cannot be used; a file edited by hand keeps the defaults.
  std::vector<std::string> refusedAges;

  win::setText(btnGen, "Working...");
  setFormEnabled(false);
  win::setText(status, "Reading computer details...");

  try {
    // Detached: closing the window during the collection abandons the audit, and the process
    // ends without waiting for it (a close while saving waits in the close guard's way).
    std::thread(worker, this, audit, reports,
                AuditOptions{std::move(letterhead), cfg.Inventory, agesOf(cfg, refusedAges)})
        .detach();
  } catch (const std::exception& e) {
    done("", *audit, Error(std::string("unexpected error: ") + e.what()), Error(), Error(), {});
  }
}

std::string App::reportFolder() {
  std::string reports = trimmed(win::getText(folder));
  if (reports.empty()) {
    reports = defaultFolder();
    win::setText(folder, reports);
  }
  return reports;
}

void App::openOverview() {
  const std::string reports = reportFolder();
  const std::string customer = trimmed(win::getText(fields["customer"]));
  std::string path;
  std::vector<UnplacedFile> unplaced;
  Error logoError;
  const Letterhead letterhead = letterheadOf(cfg, logoError);
  // On the user-interface thread: a folder of a few thousand data files takes well under a
  // second. Also during an audit, whose own overview, written whole as well, may come after.
  const Error err = runGuarded(
      [&] { return WriteOverview(reports, customer, nowTime(), path, &unplaced, letterhead); },
      errorLogPaths(reports));
  if (err) {
    win::setText(status, "Error: " + err.text());
    win::msgBox(w->Hwnd, "Could not create the site overview:\n" + err.text(), kCaption,
                MB_OK | MB_ICONERROR);
    return;
  }
  std::vector<std::string> names;
  names.reserve(unplaced.size());
  for (const UnplacedFile& file : unplaced) names.push_back(file.name);
  win::setText(status, withLetterheadNotes(overviewStatus(path, names), logoError));
  win::shellOpen(path);
}

std::string App::withLetterheadNotes(std::string text, const Error& logo) const {
  if (cfgUnusable) text = withNote(std::move(text), letterheadNotUsed(cfgUnusable));
  return withNote(std::move(text), logo.text());
}

void App::beginSaving() {
  int32_t state = kCollecting;
  if (busy.compare_exchange_strong(state, kSaving)) return;
  // Abandoned: the user-interface thread is ending the process, and nothing may be written.
  for (;;) Sleep(INFINITE);
}

void App::done(const std::string& path, const Audit& audit, const Error& error,
               const Error& summaryError, const Error& overviewError,
               const std::vector<MovedPc>& moved) {
  busy.store(kIdle);
  if (closeWhenDone) {
    // Closed while saving: the close the user asked for, through the guard, now idle.
    PostMessageW(w->Hwnd, WM_CLOSE, 0, 0);
    return;
  }
  win::setText(btnGen, kGenerate);
  setFormEnabled(true);
  if (error) {
    win::setText(status, withLetterheadNotes(
                             withSettingsNote("Error: " + error.text(), settingsError), logoError));
    win::msgBox(w->Hwnd, "Could not create the audit report:\n" + error.text(), kCaption,
                MB_OK | MB_ICONERROR);
    return;
  }
  thisPC = Audit();
  thisPC.Computer = audit.Computer;
  thisPC.Maker = audit.Maker;
  thisPC.Model = audit.Model;
  thisPC.Serial = audit.Serial;
  armGenerate(false);
  std::string saved = savedStatus(path, audit.Warn.size(), summaryError, overviewError);
  for (const MovedPc& pc : moved) {
    saved = withNote(std::move(saved), movedLine(pc.computer, pc.from, trimSpace(audit.Customer)));
  }
  win::setText(status,
               withLetterheadNotes(withSettingsNote(std::move(saved), settingsError), logoError));
  // Saved whole at the audit's start: what the damaged file held is gone, and it has been said.
  if (!settingsError) cfgUnusable = Error();
  win::shellOpen(path);
  const bool missed = summaryError || overviewError;
  win::msgBox(w->Hwnd,
              successMessage(audit.Computer, sys::parentFolder(path), summaryError, overviewError),
              kCaption, MB_OK | (missed ? MB_ICONWARNING : MB_ICONINFORMATION));
}

void App::setFormEnabled(bool on) {
  if (!on) focusBefore = GetFocus();
  for (ctl::Id id : kForm) EnableWindow(GetDlgItem(w->Hwnd, id), on ? TRUE : FALSE);
  EnableWindow(btnGen, on ? TRUE : FALSE);
  const HWND focus = GetFocus();
  if (!on && (focus == nullptr || !IsWindowEnabled(focus))) {
    // Without a focus every key would reach the window as a system key; on the window itself,
    // Escape and the buttons' access keys still work.
    SetFocus(w->Hwnd);
  } else if (on && (focus == w->Hwnd || focus == nullptr) && focusBefore != nullptr) {
    SetFocus(focusBefore);
  }
}

int runWindowMode() {
  // For the shell: ShellExecuteW opens the report and the folder from this thread, and shell
  // extensions it may load need an apartment.
  const win::ComApartment com;
  win::initDPI();
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = 0xFFFF;  // every common-control class
  InitCommonControlsEx(&controls);

  App app;
  app.cfg = loadCfgFor(sys::exeFolder(), &app.cfgUnusable);
  app.create();
  win::RunLoop();
  // A worker still running would go on reading shared tables while the C runtime destroys
  // them at exit; ExitProcess stops it first.
  // "Close anyway" during the collection: PowerShell and its script go with the audit.
  if (app.busy.load() != App::kIdle) {
    stopCollection();
    ExitProcess(0);
  }
  return 0;
}

}  // namespace kestrane
