#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/datetime.h"

namespace kestrane {

// Tolerant readers and printers of collector values. None of them fails or throws: unreadable
// input gives the empty text, 0 or the zero time. Dates are read and printed in the local time
// zone (zone.h).

// The text without surrounding Unicode white space, or the empty text when what remains is one
// of the placeholders firmware leaves in unfilled fields ("To Be Filled By O.E.M.", "0", ...),
// in any case.
std::string clean(std::string_view text);

// A decimal number (optional sign, fraction, exponent) between optional white space. Anything
// else gives 0: "inf", "nan", hexadecimal, and numbers outside the double range too.
double atof(std::string_view text);

// A decimal integer with an optional sign between optional white space, else 0 (so "12.5" and
// "12 MB" give 0). Values beyond int32 give the nearest limit.
int32_t atoi(std::string_view text);

// WMI's date-time text: the first 14 characters as local yyyymmddhhmmss (the fraction and UTC
// offset after them are ignored), else the first 8 as a local date at midnight, else the zero
// time.
DateTime dmtf(std::string_view text);

// An update's installation date as Windows reports it: M/D/YYYY h:mm:ss AM, M/D/YYYY,
// MM/DD/YYYY, YYYY-MM-DD or DD-MM-YYYY as local time, each matching the whole trimmed text, or
// "0x" and a hexadecimal Windows file time. Anything else gives the zero time.
DateTime hotfixDate(std::string_view text);

// "DD-MM-YYYY", with withTime "DD-MM-YYYY hh:mm AM" (twelve-hour clock), in local time; the zero
// time gives "-".
std::string fdate(DateTime time, bool withTime);

// A size in bytes in units of 2^30 labelled "GB", and of 2^40 labelled "TB" from 1000 of the
// former on. Sizes of 0 or less, and NaN or infinite ones, give "-".
std::string sizeText(double bytes);

// value with `places` decimals, as printf's "%.Nf" prints it on glibc: half to even on the exact
// binary value. The same text in both builds, where msvcrt's printf would round otherwise.
std::string fixed(double value, int places);

// "%.0f%%": a share of 100 as a whole percentage, "14.5" giving "14%".
std::string wholePercent(double share);

// Byte counts as the record and its data file keep them: whole numbers from 0 to below this.
inline constexpr double kByteCountLimit = 9.0e18;

// A size the collector gave as the record keeps it: rounded to whole bytes; 0 (unknown) for one
// that is negative or not a number, which the page shows as "-" as it shows 0, and for one beyond
// any disk or memory (not below kByteCountLimit).
double byteCount(double bytes);

// A disk's size in bytes in decimal gigabytes, or terabytes from 1000 GB on; "-" as sizeText.
std::string diskSize(double bytes);

}  // namespace kestrane
