#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kestrane {

// A read-only table from a code, as its decimal text ("9", never "09"), to a name.
using CodeTable = std::map<std::string, std::string, std::less<>>;

// Built on first use (thread-safe), never changed afterwards, alive until the program ends.
const CodeTable& chassisTypes();   // enclosure chassis type
const CodeTable& pcSystemTypes();  // computer system's PC system type
const CodeTable& memoryTypes();    // SMBIOS memory type of a module
const CodeTable& licenceStatus();  // licence status of the Windows licensing service

// The name of code, compared exactly; the empty text when the table lacks it.
const std::string& lookup(const CodeTable& table, std::string_view code);

}  // namespace kestrane
