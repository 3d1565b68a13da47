#include "app/letterhead_dialog_win.h"

#include <memory>
#include <utility>

#include "app/control_ids.h"
#include "app/messages.h"
#include "base/text.h"
#include "report/letterhead.h"

namespace kestrane {
namespace {

constexpr char kClassName[] = "KestraneLetterhead";
constexpr char kCaption[] = "Letterhead";
constexpr COLORREF kBackground = RGB(250, 251, 253);
constexpr DWORD kEditStyle = WS_TABSTOP | ES_AUTOHSCROLL;

struct Row {
  const char* label;
  ctl::LetterheadId labelId;
  ctl::LetterheadId editId;
};
constexpr Row kRows[] = {
    {"Co&mpany", ctl::kLhCompanyLabel, ctl::kLhCompany},
    {"Line &1", ctl::kLhLine1Label, ctl::kLhLine1},
    {"Line &2", ctl::kLhLine2Label, ctl::kLhLine2},
    {"Line &3", ctl::kLhLine3Label, ctl::kLhLine3},
};

struct Dialog {
  win::Window* w = nullptr;
  HWND owner = nullptr;
  Cfg* cfg = nullptr;
  std::string exeFolder;
  std::function<void(const std::string&)> saved;
  // The logo as Save would keep it: the saved one, a newly chosen file, or none.
  std::string logo;

  HWND item(int id) const { return GetDlgItem(w->Hwnd, id); }
  std::string value(int id) const { return trimmed(win::getText(item(id))); }

  void choose() {
    const std::string chosen = win::chooseFile(w->Hwnd, "Choose the logo for the letterhead",
                                               "PNG or JPEG images", "*.png;*.jpg;*.jpeg");
    if (chosen.empty()) return;
    // A refused file leaves the logo as it was; the line says why this one cannot be used.
    Letterhead probe;
    if (Error err = readLogo(chosen, probe)) {
      win::setText(item(ctl::kLhLogo), err.text());
      return;
    }
    logo = chosen;
    win::setText(item(ctl::kLhLogo), logoStatus(logo));
  }

  void save() {
    const std::string accent = value(ctl::kLhAccent);
    if (!accent.empty() && !isColour(accent)) {
      win::msgBox(w->Hwnd,
                  "The accent colour must be # and 3 or 6 hexadecimal digits, such as #0b4f8a.",
                  kCaption, MB_OK | MB_ICONWARNING);
      SetFocus(item(ctl::kLhAccent));
      return;
    }
    Cfg next = *cfg;
    next.Company = value(ctl::kLhCompany);
    for (size_t i = 0; i < next.Lines.size(); ++i) next.Lines[i] = value(kRows[i + 1].editId);
    next.Accent = accent;
    next.Logo = logo;
    if (!logo.empty() && logo != cfg->Logo) {
      // The chosen file may be on this PC only; the copy goes wherever the settings go.
      if (Error err = keepLogo(logo, settingsFileFor(exeFolder), next.Logo)) {
        win::msgBox(w->Hwnd, "Could not keep the logo:\n" + err.text(), kCaption,
                    MB_OK | MB_ICONERROR);
        return;
      }
    }
    const Error err = next.saveFor(exeFolder);
    // Used for this session's reports even when the file could not be written.
    *cfg = std::move(next);
    PostMessageW(w->Hwnd, WM_CLOSE, 0, 0);
    saved(err ? "Letterhead not saved: " + err.text()
              : "Letterhead saved; the next reports wear it.");
  }
};

}  // namespace

void openLetterheadDialog(HWND owner, Cfg& cfg, const std::string& exeFolder,
                          std::function<void(const std::string& status)> saved) {
  auto d = std::make_shared<Dialog>();
  d->owner = owner;
  d->cfg = &cfg;
  d->exeFolder = exeFolder;
  d->saved = std::move(saved);
  d->logo = cfg.Logo;
  win::Window& w =
      win::NewWindow(kClassName, kCaption, 500, 304, /*resizable=*/false, kBackground, owner);
  if (w.Hwnd == nullptr) return;
  d->w = &w;

  for (int i = 0; i < 4; ++i) {
    w.Ctl(kRows[i].labelId, "STATIC", kRows[i].label, 0, 0, 20, 20 + 34 * i, 130, 20);
    w.Ctl(kRows[i].editId, "EDIT", "", kEditStyle, WS_EX_CLIENTEDGE, 160, 16 + 34 * i, 320, 24);
  }
  w.Ctl(ctl::kLhAccentLabel, "STATIC", "Accent &colour", 0, 0, 20, 156, 130, 20);
  w.Ctl(ctl::kLhAccent, "EDIT", "", kEditStyle, WS_EX_CLIENTEDGE, 160, 152, 100, 24);
  w.Ctl(ctl::kLhAccentHint, "STATIC", "#rgb or #rrggbb, such as #0b4f8a", SS_NOPREFIX, 0, 270, 156,
        210, 20);
  w.Ctl(ctl::kLhLogoLabel, "STATIC", "Logo", 0, 0, 20, 192, 130, 20);
  // SS_NOPREFIX: a file name may hold an ampersand. SS_ENDELLIPSIS: a long reason stays on one
  // line.
  w.Ctl(ctl::kLhLogo, "STATIC", logoStatus(cfg.Logo), SS_NOPREFIX | SS_ENDELLIPSIS, 0, 160, 192,
        320, 20);
  w.Ctl(ctl::kLhChoose, "BUTTON", "C&hoose logo...", WS_TABSTOP, 0, 160, 220, 130, 28);
  w.Ctl(ctl::kLhRemove, "BUTTON", "&Remove logo", WS_TABSTOP, 0, 298, 220, 110, 28);
  w.Ctl(ctl::kLhSave, "BUTTON", "&Save", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 298, 264, 90, 28);
  w.Ctl(ctl::kLhCancel, "BUTTON", "Cancel", WS_TABSTOP, 0, 398, 264, 82, 28);
  w.DefaultId = ctl::kLhSave;

  win::setText(d->item(ctl::kLhCompany), cfg.Company);
  for (size_t i = 0; i < cfg.Lines.size(); ++i)
    win::setText(d->item(kRows[i + 1].editId), cfg.Lines[i]);
  win::setText(d->item(ctl::kLhAccent), cfg.Accent);

  w.OnCmd = [d](int id, int code, HWND /*ctl*/) {
    if (code != BN_CLICKED) return;
    if (id == ctl::kLhChoose) {
      d->choose();
    } else if (id == ctl::kLhRemove) {
      d->logo.clear();
      win::setText(d->item(ctl::kLhLogo), logoStatus(d->logo));
    } else if (id == ctl::kLhSave) {
      d->save();
    } else if (id == ctl::kLhCancel) {
      PostMessageW(d->w->Hwnd, WM_CLOSE, 0, 0);
    }
  };
  w.OnClose = [d] {
    // Before the dialog goes, so that Windows gives the activation back to the owner.
    EnableWindow(d->owner, TRUE);
    return true;
  };
  EnableWindow(owner, FALSE);
  w.Show();
  SetFocus(d->item(ctl::kLhCompany));
}

}  // namespace kestrane
