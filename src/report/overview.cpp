#include "report/overview.h"

#include "base/sys.h"
#include "base/text.h"
#include "report/generate.h"

namespace kestrane {

std::string OverviewName(std::string_view customer) {
  // Customers are told apart trimmed, so one of blanks is no customer.
  if (trimSpace(customer).empty()) return "Site Overview.html";
  return "Site Overview - " + SafeName(customer) + ".html";
}

// A first stand-in: the page itself is still to come.
Error WriteOverview(const std::string& folder, std::string_view customer, DateTime /*now*/,
                    std::string& path) {
  path = sys::joinPath(folder, OverviewName(customer));
  if (Error err = sys::writeFileWhole(path, "<!DOCTYPE html>\n<title>Site Overview</title>\n")) {
    path.clear();
    return err;
  }
  return {};
}

Error WriteOverviews(const std::string& folder, DateTime now,
                     std::vector<OverviewResult>& results) {
  results.clear();
  std::vector<std::string> names;
  if (Error err = sys::listFiles(folder, names)) return err;
  (void)now;
  return {};
}

}  // namespace kestrane
