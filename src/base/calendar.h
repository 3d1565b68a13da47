#pragma once

#include <cstdint>

namespace kestrane {

// A date and time of day on the proleptic Gregorian calendar, in no particular zone. Plain
// fields so that readers and printers need no platform type; nothing here checks them.
struct CivilTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;

  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

bool isLeapYear(int year);

// 28..31, or 0 for a month outside 1..12.
int daysInMonth(int year, int month);

// True when the day exists in its month, the hour is 0..23 and minute and second are 0..59.
// Leap seconds are not dates this system ever reads.
bool isValidCivil(const CivilTime& t);

// Days from 1970-01-01 to the given date, negative before it. Pure arithmetic, valid for every
// int year; the date is not checked.
int64_t daysFromCivil(int year, int month, int day);

// The fields read as UTC, as seconds since 1970-01-01 00:00:00 UTC. Not checked.
int64_t unixFromCivil(const CivilTime& t);

// UTC fields of an instant. Instants further than about a billion years from 1970 are clamped
// first (see clampToCivilRange), so the year always fits an int.
CivilTime civilFromUnix(int64_t seconds);

// Limits seconds since 1970 to a range whose years all fit an int, leaving room for a zone's
// offset to be added without overflow.
int64_t clampToCivilRange(int64_t seconds);

}  // namespace kestrane
