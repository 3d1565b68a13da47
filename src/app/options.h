#pragma once

#include <optional>
#include <span>
#include <string>

#include "audit/audit.h"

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
  bool keys = false;  // full product keys in the report
  // Rebuild the site overviews in the report folder instead of auditing: in out, or when that is
  // empty in the folder the window would save into.
  bool overview = false;
  // The collection's time limit in seconds, in both modes; 0 leaves the default.
  int timeout = 0;
};

// Reads the arguments that follow the program's own path, each a UTF-8 text. "/out=",
// "/customer=", "/location=", "/user=", "/asset=" and "/auditor=" are recognised whatever the
// letter case of their names, the latest of each wins; "/keys" alone, in any letter case, asks
// for the full keys, and "/overview" alone for the site overviews; "/timeout=" takes a whole number
// of seconds from 1 up, in decimal digits alone, any other value being ignored like an unknown
// argument; every other argument is ignored. Cannot fail.
Options parseOptions(std::span<const std::string> args);

// A fresh audit carrying the form values of a command-line audit, as the window's form would
// give them: without "/user=" the user is signedInUser, the name the window pre-fills.
Audit commandLineAudit(const Options& options, const std::string& signedInUser);

}  // namespace kestrane
