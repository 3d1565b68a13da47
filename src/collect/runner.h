#pragma once

#include <string>

#include "base/error.h"
#include "collect/parser.h"

namespace kestrane {

// The PowerShell to start: the Windows folder (environment variable SystemRoot; a relative path
// when unset) joined with Sysnative\WindowsPowerShell\v1.0\powershell.exe, which lets a 32-bit
// process reach the 64-bit PowerShell, else with System32\...\powershell.exe; the first that
// exists wins. When neither does, the bare "powershell.exe", for the search path.
std::string powershellPath();

// Runs the collector script under powershellPath() with no window and parses its output. Each
// step marker goes to progress (when present), on the calling thread, while PowerShell still
// runs. Blocks until PowerShell closes its output; there is no time limit.
//
// On success raw holds the parsed records. On failure raw is left empty and the error is one of:
// the file-system error of writing the script to the temporary folder, the error of making the
// output pipe, "could not start PowerShell: <reason>", or, when the output holds neither a "cs"
// nor an "os" record, "could not read system information (PowerShell / WMI not available)".
// The temporary script is removed on every way out, also when progress throws, once PowerShell
// has ended; a failure to remove it is ignored.
Error RunCollection(Raw& raw, const Progress& progress);

// RunCollection with the PowerShell executable given, so that tests can aim it at another program.
Error runCollectionWith(const std::string& powershell, Raw& raw, const Progress& progress);

}  // namespace kestrane
