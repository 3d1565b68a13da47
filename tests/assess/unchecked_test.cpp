#include "assess/unchecked.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assess/findings.h"
#include "audit/changes.h"
#include "report/site_fixture.h"

namespace kestrane {
namespace {

// An observation gone since the audit before is fixed when the fact behind it is still read,
// and no longer checked when that fact could not be read this time.
TEST(GoneObservations, FixedOrNoLongerChecked) {
  test::SitePc shape = test::sitePcs().front();
  shape.cFreePercent = 9;
  shape.battery = 41;
  shape.avOn = false;
  const Audit then = test::siteAudit(shape);
  const struct {
    const char* name;
    std::function<void(Audit&)> now;
    std::vector<std::string> fixed, unchecked;
  } cases[] = {
      {"drive C: cleaned up",
       [](Audit& a) { a.Volumes[0].Free = a.Volumes[0].Size / 2; },
       {"Drive C: has only 9% free space (18 GB free) - clean up or add storage."},
       {}},
      {"drives not read",
       [](Audit& a) { a.Volumes.clear(); },
       {},
       {"Drive C: has only 9% free space (18 GB free) - clean up or add storage."}},
      {"battery replaced",
       [](Audit& a) { a.BatteryHealth = 97; },
       {"Battery health is low (41%) - battery replacement recommended."},
       {}},
      {"battery not read",
       [](Audit& a) { a.BatteryHealth = 0; },
       {},
       {"Battery health is low (41%) - battery replacement recommended."}},
      {"antivirus switched on",
       [](Audit& a) {
         a.AVOn = a.AVs;
         a.AVBad.clear();
       },
       {"Antivirus is OFF or OUT OF DATE (Windows Defender)."},
       {}},
      {"Security Center not asked",
       [](Audit& a) {
         a.AVs.clear();
         a.AVBad.clear();
         a.AVUnknown = true;
       },
       {},
       {"Antivirus is OFF or OUT OF DATE (Windows Defender)."}},
  };
  for (const auto& c : cases) {
    Audit now = then;
    c.now(now);
    now.Warn.clear();
    now.Good.clear();
    findings(now);
    Changes changes = compareAudits(then, now);
    sortGoneObservations(then, now, changes);
    EXPECT_EQ(changes.GoneObservations, c.fixed) << c.name;
    EXPECT_EQ(changes.UncheckedObservations, c.unchecked) << c.name;
  }
}

}  // namespace
}  // namespace kestrane
