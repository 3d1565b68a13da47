#include "audit/age.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "collect/parser.h"

namespace kestrane {
namespace {

TEST(LaunchYear, ByTheSignatureAsTheReadinessCheckReadsIt) {
  const struct {
    const char* caption;
    const char* maker;
    int year;
  } cases[] = {
      {"Intel64 Family 6 Model 94 Stepping 3", "GenuineIntel", 2015},   // Skylake
      {"Intel64 Family 6 Model 142 Stepping 9", "GenuineIntel", 2016},  // Kaby Lake
      // The same model, told apart by the stepping.
      {"Intel64 Family 6 Model 142 Stepping 10", "GenuineIntel", 2017},
      {"Intel64 Family 6 Model 158 Stepping 13", "GenuineIntel", 2018},
      {"Intel64 Family 6 Model 85 Stepping 4", "GenuineIntel", 2017},
      {"Intel64 Family 6 Model 85 Stepping 7", "GenuineIntel", 2019},
      // 32-bit Windows names the architecture x86: the maker tells the vendor.
      {"x86 Family 6 Model 42 Stepping 7", "GenuineIntel", 2011},
      {"x86 Family 6 Model 42 Stepping 7", "AuthenticAMD", 0},
      {"AMD64 Family 23 Model 113 Stepping 0", "AuthenticAMD", 2019},
      {"AMD64 Family 25 Model 80 Stepping 0", "AuthenticAMD", 2021},
      {"AMD64 Family 21 Model 2 Stepping 0", "AuthenticAMD", 2011},
      {"amd64   family 21 model 48  stepping 1", "", 2014},
      // Neither known nor readable.
      {"Intel64 Family 6 Model 250 Stepping 1", "GenuineIntel", 0},
      {"AMD64 Family 23 Model 250 Stepping 0", "AuthenticAMD", 0},
      {"Intel64 Family 6 Model x Stepping 1", "GenuineIntel", 0},
      {"ARMv8 (64-bit) Family 8 Model 1 Revision 0", "Qualcomm", 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launchYear(c.caption, c.maker), c.year) << c.caption << " / " << c.maker;
  }
}

Raw machine(const std::string& caption, const std::string& releaseDate) {
  Raw raw;
  raw["cpuid"].push_back({{"Caption", caption}});
  raw["cpu"].push_back({{"Manufacturer", "GenuineIntel"}});
  raw["bios"].push_back({{"ReleaseDate", releaseDate}});
  return raw;
}

TEST(EstimateAge, TheProcessorElseTheFirmwareElseNone) {
  const CivilTime day{2025, 11, 3};
  const struct {
    const char* caption;
    const char* released;
    const char* text;
  } cases[] = {
      {"Intel64 Family 6 Model 94 Stepping 3", "20230314000000.000000+000",
       "about 10 years (processor from 2015)"},
      {"Intel64 Family 6 Model 250 Stepping 1", "20210314000000.000000+000",
       "at least 4 years (firmware from 2021)"},
      {"Intel64 Family 6 Model 250 Stepping 1", "20240101", "at least 1 year (firmware from 2024)"},
      // A firmware of this year tells nothing.
      {"Intel64 Family 6 Model 250 Stepping 1", "20250601", "not known (firmware from 2025)"},
      {"Intel64 Family 6 Model 250 Stepping 1", "", "unknown"},
      {"Intel64 Family 6 Model 250 Stepping 1", "not a date", "unknown"},
      // A firmware dated after the audit, or before any PC: no estimate.
      {"Intel64 Family 6 Model 250 Stepping 1", "20300101", "unknown"},
      {"", "19000101", "unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ageText(estimateAge(machine(c.caption, c.released), day)), c.text)
        << c.caption << " / " << c.released;
  }
  EXPECT_EQ(estimateAge(machine("Intel64 Family 6 Model 94 Stepping 3", ""), {}), std::nullopt)
      << "without the audit's day";
}

TEST(AgeText, WhatADataFileHoldsIsCheckedBeforeItIsWorded) {
  const struct {
    AgeEstimate age;
    const char* text;
  } cases[] = {
      {{"processor", 2016, 9}, "about 9 years (processor from 2016)"},
      {{"processor", 2025, 0}, "less than a year (processor from 2025)"},
      {{"processor", 2024, 1}, "about 1 year (processor from 2024)"},
      {{"firmware", 2016, 9}, "at least 9 years (firmware from 2016)"},
      {{"<b>", 2016, 9}, "unknown"},
      {{"processor", 1969, 9}, "unknown"},
      {{"processor", 2016, -1}, "unknown"},
      {{"processor", 2016, 1000000}, "unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ageText(c.age), c.text) << c.age.Basis << " " << c.age.Year << " " << c.age.Years;
  }
  EXPECT_EQ(ageText(std::nullopt), "unknown");
}

}  // namespace
}  // namespace kestrane
