#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "base/error.h"
#include "report/letterhead.h"
#include "report/overview.h"

namespace kestrane {

// A PC that is on one customer's overview alone, by the customer of its latest audit in the
// folder, while earlier audits of it were made for another customer (from), whose overview
// leaves it out.
struct MovedPc {
  std::string identity;  // pcIdentity
  std::string computer;  // as its latest audit names it
  std::string from;      // the other customer, as its audit spells it
};

// Builds the site overview of one customer from the data files in folder (those whose customer
// is the same after trimming, letter case aside) and writes it whole into folder under
// OverviewName, replacing the one before; now is the day support and ages are judged against.
// On success path holds the overview's full path. Another audit into the same folder may write
// this overview from an older reading of the folder after this one: so after its write it lists
// the folder again and builds anew while data files are there that its page does not cover, up
// to kOverviewPasses times; the last writer always looks after its write, so the page left holds
// every data file. Fails with the error of the write, of listing the folder, or when the passes
// run out; a data file that cannot be read is no failure: the overview of the
// customer it belongs to names it, and one that belongs to none for certain goes to *unplaced
// when that is given. The page is headed with the letterhead when that is set, as the reports are.
// A PC is on the overview of the customer of its latest audit in the folder alone; those of this
// customer's PCs that other customers' audits name too go to *moved when that is given.
Error WriteOverview(const std::string& folder, std::string_view customer, DateTime now,
                    std::string& path, std::vector<UnplacedFile>* unplaced = nullptr,
                    const Letterhead& letterhead = Letterhead(),
                    std::vector<MovedPc>* moved = nullptr);

// How often WriteOverview builds and writes the page while new data files keep arriving.
inline constexpr int kOverviewPasses = 8;

// A test seam: when set, WriteOverview calls it between reading the folder and writing the page,
// where another audit's run may finish. The program never sets it.
std::function<void()>& overviewWritePause();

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
