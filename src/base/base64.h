#pragma once

#include <string>
#include <string_view>

namespace kestrane {

// bytes in standard Base64 (RFC 4648: "+" and "/", "=" padding to a multiple of four), one
// line without breaks, as a data: URI takes it. Cannot fail.
std::string base64(std::string_view bytes);

}  // namespace kestrane
