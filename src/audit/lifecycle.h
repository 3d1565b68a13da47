#pragma once

#include <string>
#include <string_view>

#include "base/calendar.h"

namespace kestrane {

// A Windows release's last day of updates for one edition, as Microsoft publishes it: a calendar
// date in US Pacific time, kept as that date (year, month, day; the time fields stay 0).
struct ServicingEnd {
  CivilTime lastDay;         // year 0: the table does not know this release or edition
  std::string_view release;  // the table's name ("23H2"), empty with lastDay; lives for good
  bool longTerm = false;     // a long-term servicing edition (EnterpriseS, IoTEnterpriseS)
};

// Looks up the release (DisplayVersion, or ReleaseId where there is none; may be empty), the
// edition (EditionID) and the build number of a Windows whose generation is major ("10" or
// "11"). The build picks the row together with the edition, since a general release and a
// long-term edition share a build; a release name that disagrees with the build finds nothing.
// longTerm is set from the edition alone, also when no row matches.
ServicingEnd servicingEnd(std::string_view major, std::string_view release,
                          std::string_view edition, int build);

// The last day of updates of the general (not long-term) editions of Windows generation major
// ("10"), which end together with the generation: the latest day the table lists for them. Year
// 0 for a generation the table does not list.
CivilTime generationEnd(std::string_view major);

// What servicingEnd gave a Windows of generation major ("10" or "11"; any other gets the fresh
// value, as it got no lookup) with that release and edition, found again from the last day it
// gave (year 0 for none): a data file keeps the day alone. A day that no entry of that release
// and edition has stays as it is, with no release.
ServicingEnd servicingEndOn(std::string_view major, std::string_view release,
                            std::string_view edition, const CivilTime& lastDay);

// The release that a build of Windows generation major is, as the servicing table names it
// ("1507" for Windows 10 build 10240, which records neither DisplayVersion nor ReleaseId); empty
// for a build the table does not list. Lives for good.
std::string_view impliedRelease(std::string_view major, int build);

// Whether the audit's local calendar date lies after the last day of updates. False when either
// is unknown (year 0).
bool pastServicing(const CivilTime& auditDay, const CivilTime& lastDay);

// "DD-MM-YYYY", the page's date form, for a calendar date; "-" for year 0.
std::string dayText(const CivilTime& day);

}  // namespace kestrane
