// The PC's age: its processor generation's launch year, else its firmware's release year.

#include "audit/age.h"

#include <string>

#include "audit/readiness.h"
#include "audit/values.h"
#include "base/zone.h"

namespace kestrane {

namespace {

// One processor generation: the CPUID family, a range of models and of steppings, and the year
// its first processors were sold. The models' code names are those of the Linux kernel's
// arch/x86/include/asm/intel-family.h for Intel and of AMD's Processor Programming Reference
// for each family; the years are the makers' own launch announcements (Intel newsroom, AMD
// press releases). Where one model spans generations, the stepping tells them apart. A
// generation sold over two years has its first: the PC is then estimated a little older.
struct Generation {
  Vendor vendor;
  int family;
  int modelFrom, modelTo;
  int steppingFrom, steppingTo;
  int year;
  const char* source;
};

constexpr int kAny = 255;

constexpr Generation kGenerations[] = {
    // Intel Core and Xeon, family 6.
    {Vendor::kIntel, 6, 15, 15, 0, kAny, 2006, "Intel Core 2 (Merom, Conroe), July 2006"},
    {Vendor::kIntel, 6, 22, 22, 0, kAny, 2007, "Intel Core 2 (Merom-L), 2007"},
    {Vendor::kIntel, 6, 23, 23, 0, kAny, 2007, "Intel Core 2 45 nm (Penryn), November 2007"},
    {Vendor::kIntel, 6, 29, 29, 0, kAny, 2008, "Intel Xeon 7400 (Dunnington), September 2008"},
    {Vendor::kIntel, 6, 26, 26, 0, kAny, 2008,
     "Intel Core i7 (Nehalem, Bloomfield), November 2008"},
    {Vendor::kIntel, 6, 30, 31, 0, kAny, 2009,
     "Intel Core i5/i7 (Nehalem, Lynnfield), September 2009"},
    {Vendor::kIntel, 6, 46, 46, 0, kAny, 2010, "Intel Xeon 7500 (Nehalem-EX), March 2010"},
    {Vendor::kIntel, 6, 37, 37, 0, kAny, 2010,
     "Intel Core i3/i5 (Westmere, Clarkdale), January 2010"},
    {Vendor::kIntel, 6, 44, 44, 0, kAny, 2010, "Intel Xeon 5600 (Westmere-EP), March 2010"},
    {Vendor::kIntel, 6, 47, 47, 0, kAny, 2011, "Intel Xeon E7 (Westmere-EX), April 2011"},
    {Vendor::kIntel, 6, 42, 42, 0, kAny, 2011,
     "2nd generation Intel Core (Sandy Bridge), January 2011"},
    {Vendor::kIntel, 6, 45, 45, 0, kAny, 2011, "Intel Core i7 (Sandy Bridge-E), November 2011"},
    {Vendor::kIntel, 6, 58, 58, 0, kAny, 2012,
     "3rd generation Intel Core (Ivy Bridge), April 2012"},
    {Vendor::kIntel, 6, 62, 62, 0, kAny, 2013, "Intel Core i7 (Ivy Bridge-E), September 2013"},
    {Vendor::kIntel, 6, 60, 60, 0, kAny, 2013, "4th generation Intel Core (Haswell), June 2013"},
    {Vendor::kIntel, 6, 69, 70, 0, kAny, 2013, "4th generation Intel Core (Haswell), June 2013"},
    {Vendor::kIntel, 6, 63, 63, 0, kAny, 2014, "Intel Core i7 (Haswell-E), August 2014"},
    {Vendor::kIntel, 6, 61, 61, 0, kAny, 2014, "Intel Core M (Broadwell), September 2014"},
    {Vendor::kIntel, 6, 71, 71, 0, kAny, 2015, "5th generation Intel Core (Broadwell), June 2015"},
    {Vendor::kIntel, 6, 79, 79, 0, kAny, 2016, "Intel Core i7 (Broadwell-E), May 2016"},
    {Vendor::kIntel, 6, 86, 86, 0, kAny, 2015, "Intel Xeon D (Broadwell-DE), March 2015"},
    {Vendor::kIntel, 6, 78, 78, 0, kAny, 2015,
     "6th generation Intel Core (Skylake), September 2015"},
    {Vendor::kIntel, 6, 94, 94, 0, kAny, 2015, "6th generation Intel Core (Skylake), August 2015"},
    {Vendor::kIntel, 6, 85, 85, 0, 4, 2017, "Intel Xeon Scalable (Skylake-SP), July 2017"},
    {Vendor::kIntel, 6, 85, 85, 5, 7, 2019,
     "2nd generation Xeon Scalable (Cascade Lake), April 2019"},
    {Vendor::kIntel, 6, 85, 85, 10, 11, 2020,
     "3rd generation Xeon Scalable (Cooper Lake), June 2020"},
    {Vendor::kIntel, 6, 142, 142, 0, 9, 2016, "7th generation Intel Core (Kaby Lake), August 2016"},
    {Vendor::kIntel, 6, 142, 142, 10, 10, 2017,
     "8th generation Intel Core (Kaby Lake R), August 2017"},
    {Vendor::kIntel, 6, 142, 142, 11, 12, 2018,
     "8th generation Intel Core (Whiskey Lake), August 2018"},
    {Vendor::kIntel, 6, 158, 158, 0, 9, 2017,
     "7th generation Intel Core desktop (Kaby Lake), January 2017"},
    {Vendor::kIntel, 6, 158, 158, 10, 10, 2017,
     "8th generation Intel Core (Coffee Lake), October 2017"},
    {Vendor::kIntel, 6, 158, 158, 11, 13, 2018,
     "9th generation Intel Core (Coffee Lake), October 2018"},
    {Vendor::kIntel, 6, 102, 102, 0, kAny, 2018, "Intel Core i3-8121U (Cannon Lake), May 2018"},
    {Vendor::kIntel, 6, 166, 166, 0, kAny, 2019,
     "10th generation Intel Core U (Comet Lake), August 2019"},
    {Vendor::kIntel, 6, 165, 165, 0, kAny, 2020,
     "10th generation Intel Core (Comet Lake-S/H), April 2020"},
    {Vendor::kIntel, 6, 125, 126, 0, kAny, 2019,
     "10th generation Intel Core (Ice Lake), August 2019"},
    {Vendor::kIntel, 6, 106, 106, 0, kAny, 2021,
     "3rd generation Xeon Scalable (Ice Lake-SP), April 2021"},
    {Vendor::kIntel, 6, 108, 108, 0, kAny, 2022, "Intel Xeon D-2700 (Ice Lake-D), February 2022"},
    {Vendor::kIntel, 6, 138, 138, 0, kAny, 2020,
     "Intel Core with Hybrid Technology (Lakefield), June 2020"},
    {Vendor::kIntel, 6, 140, 140, 0, kAny, 2020,
     "11th generation Intel Core (Tiger Lake), September 2020"},
    {Vendor::kIntel, 6, 141, 141, 0, kAny, 2021,
     "11th generation Intel Core H (Tiger Lake-H), May 2021"},
    {Vendor::kIntel, 6, 167, 167, 0, kAny, 2021,
     "11th generation Intel Core desktop (Rocket Lake), March 2021"},
    {Vendor::kIntel, 6, 151, 151, 0, kAny, 2021,
     "12th generation Intel Core desktop (Alder Lake), November 2021"},
    {Vendor::kIntel, 6, 154, 154, 0, kAny, 2022,
     "12th generation Intel Core mobile (Alder Lake), January 2022"},
    {Vendor::kIntel, 6, 143, 143, 0, kAny, 2023,
     "4th generation Xeon Scalable (Sapphire Rapids), January 2023"},
    {Vendor::kIntel, 6, 207, 207, 0, kAny, 2023,
     "5th generation Xeon Scalable (Emerald Rapids), December 2023"},
    {Vendor::kIntel, 6, 183, 183, 0, kAny, 2022,
     "13th generation Intel Core (Raptor Lake), October 2022"},
    {Vendor::kIntel, 6, 186, 186, 0, kAny, 2023,
     "13th generation Intel Core mobile (Raptor Lake-P), January 2023"},
    {Vendor::kIntel, 6, 191, 191, 0, kAny, 2023,
     "13th generation Intel Core (Raptor Lake-S), January 2023"},
    {Vendor::kIntel, 6, 170, 170, 0, kAny, 2023,
     "Intel Core Ultra series 1 (Meteor Lake), December 2023"},
    {Vendor::kIntel, 6, 172, 172, 0, kAny, 2023,
     "Intel Core Ultra series 1 (Meteor Lake), December 2023"},
    {Vendor::kIntel, 6, 189, 189, 0, kAny, 2024,
     "Intel Core Ultra 200V (Lunar Lake), September 2024"},
    {Vendor::kIntel, 6, 197, 198, 0, kAny, 2024,
     "Intel Core Ultra 200S (Arrow Lake), October 2024"},
    // Intel Atom, Celeron and Pentium Silver, family 6.
    {Vendor::kIntel, 6, 28, 28, 0, kAny, 2008, "Intel Atom (Bonnell, Diamondville), June 2008"},
    {Vendor::kIntel, 6, 38, 38, 0, kAny, 2010, "Intel Atom Z600 (Lincroft), May 2010"},
    {Vendor::kIntel, 6, 54, 54, 0, kAny, 2011, "Intel Atom (Saltwell, Cedarview), September 2011"},
    {Vendor::kIntel, 6, 55, 55, 0, kAny, 2013,
     "Intel Atom, Celeron, Pentium (Silvermont, Bay Trail), September 2013"},
    {Vendor::kIntel, 6, 77, 77, 0, kAny, 2013,
     "Intel Atom C2000 (Silvermont, Avoton), September 2013"},
    {Vendor::kIntel, 6, 76, 76, 0, kAny, 2015,
     "Intel Atom, Celeron, Pentium (Airmont, Braswell), March 2015"},
    {Vendor::kIntel, 6, 92, 92, 0, kAny, 2016,
     "Intel Celeron, Pentium (Goldmont, Apollo Lake), August 2016"},
    {Vendor::kIntel, 6, 95, 95, 0, kAny, 2017,
     "Intel Atom C3000 (Goldmont, Denverton), August 2017"},
    {Vendor::kIntel, 6, 122, 122, 0, kAny, 2017,
     "Intel Celeron, Pentium Silver (Gemini Lake), December 2017"},
    {Vendor::kIntel, 6, 134, 134, 0, kAny, 2020,
     "Intel Atom P5900 (Tremont, Jacobsville), February 2020"},
    {Vendor::kIntel, 6, 150, 150, 0, kAny, 2021,
     "Intel Atom x6000E (Tremont, Elkhart Lake), January 2021"},
    {Vendor::kIntel, 6, 156, 156, 0, kAny, 2021,
     "Intel Celeron, Pentium Silver (Jasper Lake), January 2021"},
    {Vendor::kIntel, 6, 190, 190, 0, kAny, 2023,
     "Intel Processor N and Core i3 N (Alder Lake-N), January 2023"},
    // AMD, by family and model range.
    {Vendor::kAMD, 15, 0, kAny, 0, kAny, 2003, "AMD Athlon 64, Opteron (K8), April 2003"},
    {Vendor::kAMD, 16, 0, kAny, 0, kAny, 2007, "AMD Phenom, Opteron (K10), September 2007"},
    {Vendor::kAMD, 17, 0, kAny, 0, kAny, 2008, "AMD Turion X2 Ultra (Griffin), June 2008"},
    {Vendor::kAMD, 18, 0, kAny, 0, kAny, 2011, "AMD A-Series (Llano), June 2011"},
    {Vendor::kAMD, 20, 0, kAny, 0, kAny, 2011, "AMD E-Series, C-Series (Bobcat), January 2011"},
    {Vendor::kAMD, 21, 0, 15, 0, kAny, 2011, "AMD FX, Opteron (Bulldozer), October 2011"},
    {Vendor::kAMD, 21, 16, 31, 0, kAny, 2012, "AMD A-Series (Piledriver, Trinity), May 2012"},
    {Vendor::kAMD, 21, 48, 63, 0, kAny, 2014, "AMD A-Series (Steamroller, Kaveri), January 2014"},
    {Vendor::kAMD, 21, 96, 127, 0, kAny, 2015, "AMD A-Series (Excavator, Carrizo), June 2015"},
    {Vendor::kAMD, 22, 0, 15, 0, kAny, 2013, "AMD A4/E-Series (Jaguar, Kabini), May 2013"},
    {Vendor::kAMD, 22, 48, 63, 0, kAny, 2014, "AMD A-Series, E-Series (Puma, Beema), April 2014"},
    {Vendor::kAMD, 23, 1, 1, 0, kAny, 2017, "AMD Ryzen 1000, EPYC 7001 (Zen), March 2017"},
    {Vendor::kAMD, 23, 8, 8, 0, kAny, 2018, "AMD Ryzen 2000 (Zen+, Pinnacle Ridge), April 2018"},
    {Vendor::kAMD, 23, 17, 17, 0, kAny, 2017, "AMD Ryzen Mobile 2000 (Raven Ridge), October 2017"},
    {Vendor::kAMD, 23, 24, 24, 0, kAny, 2019, "AMD Ryzen 3000 APU (Picasso), January 2019"},
    {Vendor::kAMD, 23, 32, 32, 0, kAny, 2020, "AMD Athlon 3000 mobile (Dali), January 2020"},
    {Vendor::kAMD, 23, 49, 49, 0, kAny, 2019,
     "AMD EPYC 7002, Threadripper 3000 (Zen 2), August 2019"},
    {Vendor::kAMD, 23, 96, 96, 0, kAny, 2020, "AMD Ryzen 4000 (Zen 2, Renoir), January 2020"},
    {Vendor::kAMD, 23, 104, 104, 0, kAny, 2021, "AMD Ryzen 5000 U (Zen 2, Lucienne), January 2021"},
    {Vendor::kAMD, 23, 113, 113, 0, kAny, 2019, "AMD Ryzen 3000 (Zen 2, Matisse), July 2019"},
    {Vendor::kAMD, 23, 144, 144, 0, kAny, 2022, "AMD custom APU (Van Gogh), February 2022"},
    {Vendor::kAMD, 23, 160, 160, 0, kAny, 2022, "AMD Ryzen 7020 (Mendocino), September 2022"},
    {Vendor::kAMD, 25, 0, 15, 0, kAny, 2021, "AMD EPYC 7003 (Zen 3, Milan), March 2021"},
    {Vendor::kAMD, 25, 16, 31, 0, kAny, 2022, "AMD EPYC 9004 (Zen 4, Genoa), November 2022"},
    {Vendor::kAMD, 25, 32, 47, 0, kAny, 2020, "AMD Ryzen 5000 (Zen 3, Vermeer), November 2020"},
    {Vendor::kAMD, 25, 64, 79, 0, kAny, 2022, "AMD Ryzen 6000 (Zen 3+, Rembrandt), January 2022"},
    {Vendor::kAMD, 25, 80, 95, 0, kAny, 2021, "AMD Ryzen 5000 APU (Zen 3, Cezanne), January 2021"},
    {Vendor::kAMD, 25, 96, 111, 0, kAny, 2022, "AMD Ryzen 7000 (Zen 4, Raphael), September 2022"},
    {Vendor::kAMD, 25, 112, 127, 0, kAny, 2023, "AMD Ryzen 7040 (Zen 4, Phoenix), April 2023"},
    {Vendor::kAMD, 26, 0, kAny, 0, kAny, 2024, "AMD Ryzen 9000, Ryzen AI 300 (Zen 5), July 2024"},
};

// Years before this or after the audit's are no estimate: a damaged firmware date, or a data
// file's forged year.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2100;
constexpr int kMostYears = kLastYear - kFirstYear;

}  // namespace

int launchYear(std::string_view caption, std::string_view manufacturer) {
  const CpuId id = readCaption(caption, manufacturer);
  const int stepping = id.stepping < 0 ? 0 : id.stepping;
  for (const Generation& g : kGenerations) {
    if (g.vendor == id.vendor && g.family == id.family && id.model >= g.modelFrom &&
        id.model <= g.modelTo && stepping >= g.steppingFrom && stepping <= g.steppingTo) {
      return g.year;
    }
  }
  return 0;
}

std::optional<AgeEstimate> estimateAge(const Raw& raw, const CivilTime& day) {
  const auto since = [&](const char* basis, int year) -> std::optional<AgeEstimate> {
    if (year < kFirstYear || day.year == 0 || year > day.year) return std::nullopt;
    return AgeEstimate{basis, year, day.year - year};
  };
  const int launched =
      launchYear(prop(first(raw, "cpuid"), "Caption"), prop(first(raw, "cpu"), "Manufacturer"));
  if (auto age = since("processor", launched)) return age;
  const DateTime released = dmtf(prop(first(raw, "bios"), "ReleaseDate"));
  if (released.isZero()) return std::nullopt;
  return since("firmware", instantToLocal(released.unixSeconds()).year);
}

bool usableAge(const std::optional<AgeEstimate>& age) {
  return age && (age->Basis == "processor" || age->Basis == "firmware") &&
         age->Year >= kFirstYear && age->Year <= kLastYear && age->Years >= 0 &&
         age->Years <= kMostYears;
}

std::string ageText(const std::optional<AgeEstimate>& age) {
  if (!usableAge(age)) return "unknown";
  const bool firmware = age->Basis == "firmware";
  // Firmware of this year says nothing of a PC's age, as any PC may have had its update.
  std::string text = age->Years == 0   ? (firmware ? "not known" : "less than a year")
                     : age->Years == 1 ? (firmware ? "at least 1 year" : "about 1 year")
                                       : (firmware ? "at least " : "about ") +
                                             std::to_string(age->Years) + " years";
  return text + " (" + age->Basis + " from " + std::to_string(age->Year) + ")";
}

}  // namespace kestrane
