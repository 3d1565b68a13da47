#pragma once

#include <string>
#include <string_view>

#include "base/datetime.h"

namespace kestrane {

// The names of the files an audit leaves in the report folder, made and read back here only:
// "Audit - <customer> - <computer> - <date>.html", its data file ending in ".json" and, when
// asked for, its inventory file for GLPI ending in ".inventory.json" (without the customer part
// for an audit without a customer; " (2)", " (3)", ... before the extension when the name was
// taken), "Site Overview - <customer>.html" and "Kestrane Summary.csv".

inline constexpr std::string_view kPageExtension = ".html";
inline constexpr std::string_view kDataExtension = ".json";
inline constexpr std::string_view kInventoryExtension = ".inventory.json";
inline constexpr char kSummaryName[] = "Kestrane Summary.csv";

// A customer or computer name made safe as part of a file name: trimmed, control characters and
// < > : " / \ | ? * replaced by "_", and cut to at most 60 bytes without splitting a character.
std::string SafeName(std::string_view text);

// "2025-03-07 0915", the local minute of date: it sorts by time in a folder listing and holds no
// colon.
std::string nameStamp(DateTime date);

// The name of an audit's files without the extension: "Audit - <customer> - <computer> -
// <stamp>", the names made safe; a customer of blanks still counts as given (it leaves an empty
// part), an empty one leaves no part. copy 2 and up adds " (<copy>)".
std::string auditStem(std::string_view customer, std::string_view computer, DateTime date,
                      unsigned copy = 1);

// An audit's data file name read back.
struct AuditName {
  std::string who;       // "<customer> - <computer>", or "<computer>", as made safe
  std::string customer;  // the part before the last " - " of who; empty for none
  std::string computer;  // the last part of who
  std::string stamp;     // "2025-03-07 0915"
  unsigned copy = 1;     // n of " (n)", 1 without
};

// Whether file is named as an audit's data file ("Audit - ", a name, " - ", a stamp, perhaps
// " (n)" of up to six digits, ".json" in any letter case, not ".inventory.json"), and its parts
// when it is. A computer's name holds no " - " (Windows allows no blank in it), so a customer's
// may.
bool parseAuditName(std::string_view file, AuditName& name);

// Whether file's name starts as an audit's files do ("Audit - "), whether the rest parses or not.
bool auditNamed(std::string_view file);

// Whether file ends in ".json", letter case aside, but not in ".inventory.json": an inventory
// file shares its report's name but is no data file.
bool isDataFileName(std::string_view file);

// The report page's name beside a data file of this name: its extension replaced by ".html".
std::string pageNameOf(std::string_view dataFile);

// Whether an audit name is of a computer of this name (made safe as the names are).
bool namedFor(const AuditName& name, std::string_view computer);

// The file name of a customer's site overview: "Site Overview - <customer made safe>.html", or
// "Site Overview.html" for audits without a customer.
std::string OverviewName(std::string_view customer);

}  // namespace kestrane
