#pragma once

#include <string>
#include <string_view>

namespace kestrane {

// The technician's notes as an audit keeps them, from a window's box, the command line or a data
// file: valid UTF-8, each line break (CR LF, CR or LF) one LF, blanks and empty lines at either
// end dropped, other control characters but the tab dropped, at most kNotesLimit characters (code
// points), the rest cut off.
std::string notesText(std::string_view typed);

}  // namespace kestrane
