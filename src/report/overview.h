#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "base/error.h"

namespace kestrane {

// The file name of a customer's site overview: "Site Overview - <customer made safe>.html", or
// "Site Overview.html" for audits without a customer.
std::string OverviewName(std::string_view customer);

// Builds the site overview of one customer from the data files in folder (those whose customer
// is the same after trimming, letter case aside) and writes it whole into folder under
// OverviewName, replacing the one before; now is the day support and ages are judged against.
// On success path holds the overview's full path. Fails with the error of the write; a data file
// that cannot be read is no failure (the overview names it).
Error WriteOverview(const std::string& folder, std::string_view customer, DateTime now,
                    std::string& path);

// One customer's overview as WriteOverviews made it.
struct OverviewResult {
  std::string customer;  // as the newest of its data files spells it
  std::string path;      // the overview's full path, when written
  Error error;           // why it was not written
};

// WriteOverview for every customer that has a readable data file in folder. Fails only when the
// folder cannot be listed; each customer's own outcome is in results.
Error WriteOverviews(const std::string& folder, DateTime now, std::vector<OverviewResult>& results);

}  // namespace kestrane
