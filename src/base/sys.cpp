#include "base/sys.h"

#include <vector>

namespace kestrane::sys {

Error makeFolders(const std::string& path) {
  // Walk up to the first entry that exists, then make the missing ones top down.
  std::vector<std::string> missing;
  for (std::string p = path; !p.empty() && !exists(p); p = parentFolder(p)) missing.push_back(p);
  if (missing.empty()) {
    if (isFolder(path)) return {};
    // Something else is in the way: let the system say what.
    missing.push_back(path);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (const unsigned long code = makeFolder(*it)) {
      // Another program may have made it meanwhile, and "a/.." exists once "a" does.
      if (!isFolder(*it)) return pathError("mkdir", *it, code);
    }
  }
  return {};
}

}  // namespace kestrane::sys
