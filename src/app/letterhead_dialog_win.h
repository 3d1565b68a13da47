#pragma once

// The letterhead dialog: the technician's company, up to three lines, the accent colour and the
// logo, typed once and saved with the other settings.
//
// Windows-only: includes <windows.h> through the window layer.

#include <functional>
#include <string>

#include "app/settings.h"
#include "app/win/window.h"

namespace kestrane {

// Opens the dialog over owner, filled from cfg, and returns at once; owner stays disabled until
// the dialog closes. "Save" (Enter) puts the letterhead into cfg, keeps a newly chosen logo
// beside the settings file and saves the settings for the program running from exeFolder, then
// closes and calls saved with the text for the status line; a refused accent colour keeps the
// dialog open and says why. "Cancel" (Escape, the close box) changes nothing. cfg must outlive
// the dialog. Call on the user-interface thread.
void openLetterheadDialog(HWND owner, Cfg& cfg, const std::string& exeFolder,
                          std::function<void(const std::string& status)> saved);

}  // namespace kestrane
