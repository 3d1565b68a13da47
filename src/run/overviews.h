#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "base/error.h"
#include "report/letterhead.h"
#include "report/overview.h"

namespace kestrane {

// Builds the site overview of one customer from the data files in folder (those whose customer
// is the same after trimming, letter case aside) and writes it whole into folder under
// OverviewName, replacing the one before; now is the day support and ages are judged against.
// On success path holds the overview's full path. Fails with the error of the write, or of
// listing the folder; a data file that cannot be read is no failure: the overview of the
// customer it belongs to names it, and one that belongs to none for certain goes to *unplaced
// when that is given. The page is headed with the letterhead when that is set, as the reports are.
Error WriteOverview(const std::string& folder, std::string_view customer, DateTime now,
                    std::string& path, std::vector<UnplacedFile>* unplaced = nullptr,
                    const Letterhead& letterhead = Letterhead());

// One customer's overview as WriteOverviews made it.
struct OverviewResult {
  std::string customer;  // as the newest of its data files spells it
  std::string path;      // the overview's full path, when written
  Error error;           // why it was not written
};

// WriteOverview for every customer that has a readable data file in folder, read once. Fails
// only when the folder cannot be listed; each customer's own outcome is in results, in the order
// of their names. Two customers whose overviews would take the same file name (their names made
// safe are the same, as "A/B" and "A:B") get neither: their results say why. Data files placed
// in no overview go to *unplaced when that is given.
Error WriteOverviews(const std::string& folder, DateTime now, std::vector<OverviewResult>& results,
                     std::vector<UnplacedFile>* unplaced = nullptr,
                     const Letterhead& letterhead = Letterhead());

// The overview page of one customer of the folder, as WriteOverview writes it. Fails only when
// the folder cannot be listed.
Error overviewPage(const std::string& folder, std::string_view customer, DateTime now,
                   std::string& page, std::vector<UnplacedFile>* unplaced = nullptr,
                   const Letterhead& letterhead = Letterhead());

}  // namespace kestrane
