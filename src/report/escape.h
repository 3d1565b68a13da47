#pragma once

#include <string>
#include <string_view>

namespace kestrane {

// Appends value to out as HTML text: "&", "<", ">", '"' and "'" as the entities "&amp;",
// "&lt;", "&gt;", "&#34;" and "&#39;", every other byte unchanged. Safe inside an element and
// inside a quoted attribute value.
void appendEscaped(std::string& out, std::string_view value);

// The same as a new text.
std::string escaped(std::string_view value);

}  // namespace kestrane
