#include "assess/findings.h"

namespace kestrane {

// The rules arrive with the assessment; until then a built audit has no findings.
void findings(Audit&) {}

}  // namespace kestrane
