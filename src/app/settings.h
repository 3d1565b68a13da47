#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "assess/replacement.h"
#include "base/error.h"
#include "report/letterhead.h"

namespace kestrane {

// The values the window remembers between runs. Texts are UTF-8; empty means "not remembered".
struct Cfg {
  std::string Folder;    // report folder last used
  std::string Customer;  // customer or company last entered
  std::string Location;  // location or department last entered
  std::string Auditor;   // name of the person who audited last
  // The technician's letterhead on every report: the company, up to three lines under it, the
  // logo file (relative to the program's folder in the file beside the program) and the accent
  // colour. All empty: the maker's details head the reports. Initialised, so that the four
  // texts above may be given alone.
  std::string Company{};
  std::array<std::string, 3> Lines{};
  std::string Logo{};
  std::string Accent{};
  // With each audit also an inventory file for GLPI (the check box under the form).
  bool Inventory = false;
  // The technician's prices for the site overview's replacement plan and the currency's symbol,
  // as typed (pricesOf reads them), and the replacement ages in whole years (agesOf); kept with
  // the letterhead. Empty: none given.
  std::string PriceDesktop{};
  std::string PriceNotebook{};
  std::string PriceSsd{};
  std::string PriceMemory{};
  std::string PriceBattery{};
  std::string Currency{};
  std::string DesktopYears{};
  std::string NotebookYears{};

  // Writes the settings to cfgFile("Kestrane"), creating its folder when missing. The file is
  // written under a temporary name beside it and then renamed over the old one, so the old file
  // stays whole until the new one is complete. On failure nothing half-written is left behind
  // and the error reads "<operation> <path>: <reason>"; the caller may ignore it.
  Error save() const;

  // The same into an explicit settings file path; save() is saveTo(cfgFile("Kestrane")).
  Error saveTo(const std::string& path) const;

  // Saves for the program running from exeFolder: into programCfgFile(exeFolder) when that
  // gives a file, with Folder stored relative to exeFolder when both are on one drive or share,
  // and nothing under APPDATA; otherwise save(). Errors as save's.
  Error saveFor(const std::string& exeFolder) const;

  bool operator==(const Cfg&) const = default;
};

// The settings file "config.json" in the folder folderName under the folder named by APPDATA.
// With APPDATA unset the path is relative to the current folder ("Kestrane\config.json").
std::string cfgFile(std::string_view folderName);

// The settings from cfgFile("Kestrane"), or, when that cannot be read, from the legacy
// cfgFile("OrvantaKestrane"), which is never written. Never fails: a missing, unreadable or
// malformed file gives empty settings, and a value that is not a text empties only its field.
// A file read of which nothing could be used (empty, not valid JSON, not a JSON object, larger
// than a settings file) is named in unusable, when not null, with readCfgFile's reason: its
// letterhead and form values are lost to this run, which the technician must hear of.
Cfg loadCfg(Error* unusable = nullptr);

// The same from explicit paths: the legacy file is read only when the first cannot be.
Cfg loadCfgFrom(const std::string& path, const std::string& legacyPath, Error* unusable = nullptr);

// The settings file that travels with the program: "Kestrane.json" in exeFolder when one is
// there (whatever the folder, and whether or not it can be written), or when the program runs
// from a folder of its own, the one defaultFolderFor puts the reports in (writable, not Desktop,
// Downloads, a temporary folder or Program Files); otherwise empty, and the settings live under
// APPDATA. Probes the folder as defaultFolderFor does when there is no such file.
std::string programCfgFile(const std::string& exeFolder);

// The settings for the program running from exeFolder: from programCfgFile(exeFolder), or when
// that cannot be read from cfgFile("Kestrane"), then the legacy file; a relative Folder is
// resolved against exeFolder, so a new drive letter changes nothing. Without a file beside the
// program, loadCfg(). Never fails; unusable as loadCfg's.
Cfg loadCfgFor(const std::string& exeFolder, Error* unusable = nullptr);

// folder written relative to base ("Audit Reports", "..\Audits\Site A", "." for base itself)
// when both are absolute on one drive or share, names compared without regard to letter case;
// otherwise folder unchanged.
std::string relativeFolder(const std::string& folder, const std::string& base);

// A relative folder resolved against base, ".." taken away with the name before it; an absolute
// or empty folder unchanged.
std::string resolvedFolder(const std::string& folder, const std::string& base);

// The number of texts in Cfg, and each of them in the order of the file's keys: "folder",
// "customer", "location", "auditor", then the letterhead's "company", "line1" to "line3",
// "logo", "accent", "priceDesktop", "priceNotebook", "priceSsd", "priceMemory", "priceBattery",
// "currency", "replaceDesktopYears" and "replaceNotebookYears".
inline constexpr size_t kCfgTexts = 18;
std::array<std::string*, kCfgTexts> cfgTexts(Cfg& cfg);

// Decodes settings from the text of a settings file: any JSON object, keys matched exactly or
// else without regard to letter case, other keys ignored; "inventory" is set only by true.
// Malformed text gives empty settings.
Cfg decodeCfg(std::string_view json);

// The text save() writes: the form's keys in their fixed order, followed by the letterhead's
// keys only when one of them is not empty (so a file without a letterhead stays as it was), then
// "inventory": true only when Inventory is set (false is written as no key), one
// blank of indentation, '<',
// '>' and '&' escaped as \u003c, \u003e and \u0026, no line break after the closing brace.
// Bytes that are not well-formed UTF-8 are written as \ufffd, one per byte, so that the file
// always reads back to exactly the texts written in it.
std::string encodeCfg(const Cfg& cfg);

// The settings file the window saves to for the program running from exeFolder:
// programCfgFile(exeFolder), or cfgFile("Kestrane") when that is empty.
std::string settingsFileFor(const std::string& exeFolder);

// Reads the one settings file at path into cfg, for a letterhead kept in another settings file.
// A relative Logo is resolved against the file's folder. On failure (missing, unreadable, larger
// than a settings file can be, or damaged: empty, not valid JSON such as a file cut short, not a
// JSON object, a setting's value that is not a text) cfg is left as it was and the error reads
// "read <path>: <reason>", the reason for damage being "empty", "not valid JSON", "not a JSON
// object" or "\"<key>\" is not a text". Unlike the saved settings, the file was asked for by
// name: half of it is never used as if it were all.
Error readCfgFile(const std::string& path, Cfg& cfg);

// The letterhead of the settings, with the logo read from cfg.Logo and the accent dropped
// unless it is a colour. A logo that cannot be used leaves the letterhead without one, its
// reason (readLogo's error) in logoError; otherwise logoError is cleared.
Letterhead letterheadOf(const Cfg& cfg, Error& logoError);

// The prices of the settings (readPrice, readCurrency); one that cannot be used is left out and
// its reason added to refused.
Prices pricesOf(const Cfg& cfg, std::vector<std::string>& refused);

// The replacement ages of the settings: each a whole number of years from kReplaceYearsMin to
// kReplaceYearsMax, else thresholds.h's, with the reason added to refused ("the desktop
// replacement age is not a whole number of years from 1 to 20").
ReplacementAges agesOf(const Cfg& cfg, std::vector<std::string>& refused);

// Copies the chosen logo file beside the settings file settingsFile, as "Kestrane logo.png" or
// "Kestrane logo.jpg", and sets kept to the copy's path. The copy goes with the settings to
// another PC or pen drive, which the chosen file may not. Refused, kept unchanged, with
// readLogo's error when chosen is no usable logo, or with the write's error.
Error keepLogo(const std::string& chosen, const std::string& settingsFile, std::string& kept);

// The default report folder: "Audit Reports" beside the running program when that folder is a
// sensible and writable place, else USERPROFILE\Documents\Kestrane\Audit Reports. Never fails,
// creates nothing. The writability probe, a new file of a name of its own ("~kestrane-" and
// numbers), is removed again.
std::string defaultFolder();

// The same for a given program folder (empty: unknown) and user profile folder.
std::string defaultFolderFor(const std::string& exeFolder, const std::string& userProfile);

// Makes path ready for "Open Reports Folder": creates the folder and its parents when missing
// (a failure there is not reported as such), then gives no error when path names a folder, and
// otherwise the error "Not a folder: <path>" (a file of that name, a folder that could not be
// made, an empty path). Opens and starts nothing.
Error readyFolder(const std::string& path);

}  // namespace kestrane
