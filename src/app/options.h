#pragma once

#include <optional>
#include <span>
#include <string>

#include "assess/replacement.h"
#include "audit/audit.h"
#include "report/letterhead.h"

namespace kestrane {

// What the command line asks for. Values are exactly as typed: not trimmed, letter case kept.
// Every member has an initialiser, so that a designated initialiser may name only some.
struct Options {
  std::string out{};  // report folder of a command-line audit; empty means the window
  std::string customer{};
  std::string location{};
  std::optional<std::string> user{};  // absent: the signed-in user; given empty: no user
  std::string asset{};
  std::string auditor{};
  std::string notes{};     // the technician's notes, as typed
  bool keys = false;       // full product keys in the report
  bool inventory = false;  // an inventory file for GLPI beside the report
  // Rebuild the site overviews in the report folder instead of auditing: in out, or when that is
  // empty in the folder the window would save into.
  bool overview = false;
  // Another settings file to take the letterhead from; empty: the saved settings' letterhead.
  std::string letterhead{};
  // The collection's time limit in seconds, in both modes; 0 leaves the default.
  int timeout = 0;
};

// Reads the arguments that follow the program's own path, each a UTF-8 text. "/out=",
// "/customer=", "/location=", "/user=", "/asset=", "/auditor=", "/notes=" and "/letterhead=" are
// recognised whatever the letter case of their names, the latest of each wins; "/keys" alone, in
// any letter case, asks for the full keys, "/inventory" alone for the inventory file for GLPI, and
// "/overview" alone for the site overviews; "/timeout=" takes a whole number of seconds from 1
// up, in decimal digits alone, any other value being ignored like an unknown argument; every
// other argument is ignored. Cannot fail.
Options parseOptions(std::span<const std::string> args);

// A fresh audit carrying the form values of a command-line audit, as the window's form would
// give them: without "/user=" the user is signedInUser, the name the window pre-fills.
Audit commandLineAudit(const Options& options, const std::string& signedInUser);

// The letterhead of a command-line audit: that of the settings of the program running from
// exeFolder, or of the settings file options.letterhead names. What cannot be used is left out
// and note says why (empty when all is used): a settings file that cannot be read ("Letterhead
// not used: read <path>: <reason>", and no letterhead at all, rather than another company's; a
// damaged file too, see readCfgFile; the program's own settings only when none of them can be
// used, see loadCfgFor),
// or a logo (readLogo's error, the rest of the letterhead kept), or prices and replacement
// ages ("Prices left out: <reason>; <reason>", pricesOf and agesOf; the others kept, and the
// default ages for a refused one). ages, when given, receives the replacement ages of the same
// settings. Never stops the audit.
Letterhead commandLineLetterhead(const Options& options, const std::string& exeFolder,
                                 std::string& note, ReplacementAges* ages = nullptr);

// Whether the run must end with exit status 2 for its letterhead: the settings file that
// options.letterhead names, or its logo, could not be used (note, from commandLineLetterhead, is
// not empty). The saved letterhead's logo costs no status: nobody asked for it on this run.
bool letterheadMissed(const Options& options, const std::string& note);

}  // namespace kestrane
