#include "collect/script.h"

namespace kestrane {

std::string_view CollectorScript() { return "Write-Output '@@end'\n"; }

}  // namespace kestrane
