#include "report/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "audit/audit.h"
#include "audit/fields.h"
#include "report/golden_audit.h"
#include "report/hostile_audit.h"
#include "test_support.h"

namespace kestrane {
namespace {

using nlohmann::json;

// The text with every zone offset of an ISO time put as "+hh:mm": the recorded laptop's times
// are local wall times, the same in every zone, but their offsets are the test machine's.
// json_test_posix.cpp checks the offsets themselves.
std::string withoutOffsets(const std::string& text) {
  static const std::regex kOffset(R"((T\d\d:\d\d:\d\d)[+-]\d\d:\d\d")");
  return std::regex_replace(text, kOffset, "$1+hh:mm\"");
}

TEST(JSON, RecordedLaptopData) {
  const Audit audit = test::goldenAudit(test::readData("collector-output.txt"));
  const std::string data = withoutOffsets(jsonText(audit));
  EXPECT_EQ(test::firstDifference(data, withoutOffsets(test::readData("collector-output.json"))),
            "");
}

// Characters that a JSON writer must escape or keep whole, besides the page's markup: a quote,
// a backslash, control characters, a line break, non-ASCII letters, the line separator U+2028
// and brackets that would end a hand-made object early.
const std::string kHostile =
    "<script>alert(1)</script> \"q\" 'a' & &amp; <br> \\ \\\" \t\x01\x1F\r\n"
    "M\xC3\xBCller \xE2\x82\xAC \xE2\x80\xA8 \xF0\x9F\x96\xA5 }]},\"x\":[";

// The places of the data file that carry one of the audit's texts, lists' elements included, as
// JSON pointers: "/customer", "/programs/0/name". The page's texts of dates, sizes, speeds and
// counts are not among them: the file has their numbers. A text the file derives from several
// (the page's text of the firmware) goes to joined. Walks a const record, whose texts the
// overloads below take before the last one does.
struct TextPlaces {
  std::string at;
  std::vector<std::string>& places;
  std::vector<std::string>& joined;
  std::string place(const char* key) const { return at + "/" + key; }
  void operator()(const char* key, const std::string&, auto&&...) const {
    places.push_back(place(key));
  }
  void operator()(const char* key, std::string&&, auto&&...) const { joined.push_back(place(key)); }
  void operator()(const char* key, const std::vector<std::string>& texts) const {
    for (size_t i = 0; i < texts.size(); ++i)
      places.push_back(place(key) + "/" + std::to_string(i));
  }
  template <class Record>
  void operator()(const char* key, const std::vector<Record>& records) const {
    list(place(key), records);
  }
  // The requirements sit in the verdict's object.
  void operator()(const char* key, const std::vector<Requirement>& checks, Readiness) const {
    list(place(key) + "/requirements", checks);
  }
  void operator()(const char*, auto&&...) const {}

  template <class Record>
  void list(const std::string& path, const std::vector<Record>& records) const {
    for (size_t i = 0; i < records.size(); ++i) {
      visitFields(records[i], TextPlaces{path + "/" + std::to_string(i), places, joined});
    }
  }
};

TEST(JSON, EveryTextSurvivesAReaderUnchanged) {
  Audit audit = test::hostileAudit(kHostile);
  audit.W11Ready = Readiness::kUnknown;
  const json data = json::parse(jsonText(audit));
  std::vector<std::string> places, joined;
  visitFields(std::as_const(audit), TextPlaces{"", places, joined});
  for (const std::string& place : places) {
    const json::json_pointer pointer(place);
    ASSERT_TRUE(data.contains(pointer)) << place;
    EXPECT_EQ(data.at(pointer), kHostile) << place;
  }
  for (const std::string& place : joined) {
    const json::json_pointer pointer(place);
    ASSERT_TRUE(data.contains(pointer)) << place;
    EXPECT_NE(data.at(pointer).get<std::string>().find(kHostile), std::string::npos) << place;
  }
  // And no text went anywhere else: the places above are all the texts there are.
  size_t texts = 0;
  const json flat = data.flatten();
  for (auto it = flat.begin(); it != flat.end(); ++it) {
    // The format's name and the words of the Windows 11 verdict are the file's own.
    if (it.value().is_string() && it.key() != "/format" &&
        !it.key().starts_with("/windows11Readiness/verdict") && !it.key().ends_with("/met")) {
      ++texts;
    }
  }
  EXPECT_EQ(texts, places.size() + joined.size());
}

TEST(JSON, TwentyThousandPrograms) {
  Audit audit;
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    audit.Software.push_back({"Program " + n, n + ".0", "Publisher " + n, "01-02-2024"});
  }
  const json data = json::parse(jsonText(audit));
  const json& programs = data.at("programs");
  ASSERT_EQ(programs.size(), 20000u);
  for (const size_t i : {size_t{0}, size_t{1}, size_t{9999}, size_t{19999}}) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(programs[i], json({{"name", "Program " + n},
                                 {"version", n + ".0"},
                                 {"publisher", "Publisher " + n},
                                 {"installed", "2024-02-01"}}))
        << "program " << i;
  }
}

// What the machine form of each value is, one value at a time on a fresh audit.
TEST(JSON, MachineForms) {
  struct Case {
    const char* what;
    void (*set)(Audit&);
    const char* place;
    json want;
  } cases[] = {
      {"no date", [](Audit&) {}, "/date", nullptr},
      {"no boot", [](Audit&) {}, "/uptimeSeconds", nullptr},
      {"no update", [](Audit& a) { a.LastUpdateDays = -1; }, "/lastUpdateDays", nullptr},
      {"no update is no date", [](Audit&) {}, "/lastUpdate", nullptr},
      {"no cores", [](Audit&) {}, "/cores", nullptr},
      {"no largest memory", [](Audit&) {}, "/memoryMaxBytes", nullptr},
      {"no battery", [](Audit&) {}, "/batteryHealthPercent", nullptr},
      {"uptime",
       [](Audit& a) {
         a.Date = DateTime::fromUnix(1716459330);
         a.BootTime = DateTime::fromUnix(1716459330 - 90061);
       },
       "/uptimeSeconds", 90061},
      {"the largest whole byte count", [](Audit& a) { a.RAMTotal = 9007199254740992.0; },
       "/memoryBytes", 9007199254740992},
      {"bytes that are no number", [](Audit& a) { a.RAMTotal = std::nan(""); }, "/memoryBytes",
       nullptr},
      {"negative bytes", [](Audit& a) { a.RAMTotal = -1; }, "/memoryBytes", nullptr},
      {"a drive of no size",
       [](Audit& a) {
         a.Volumes = {{"C:", "", "", 0, 0}};
       },
       "/drives/0/freePercent", 0},
      {"a third free",
       [](Audit& a) {
         a.Volumes = {{"C:", "", "", 300, 100}};
       },
       "/drives/0/freePercent", 33.3},
      {"installed as day-month-year",
       [](Audit& a) {
         a.Software = {{"P", "", "", "31-12-2023"}};
       },
       "/programs/0/installed", "2023-12-31"},
      {"installed as stored",
       [](Audit& a) {
         a.Software = {{"P", "", "", "2023/12/31"}};
       },
       "/programs/0/installed", "2023/12/31"},
      {"installed nearly as the page has it",
       [](Audit& a) {
         a.Software = {{"P", "", "", "31-12-202x"}};
       },
       "/programs/0/installed", "31-12-202x"},
      {"not installed on a known date",
       [](Audit& a) {
         a.Software = {{"P", "", "", ""}};
       },
       "/programs/0/installed", nullptr},
      {"an update of no date",
       [](Audit& a) {
         a.Updates = {{"KB1", DateTime()}};
       },
       "/updates/0/installed", nullptr},
      {"full keys", [](Audit& a) { a.FullKey = true; }, "/fullKeys", true},
      // An unknown release once came out as "".
      {"no release", [](Audit&) {}, "/release", nullptr},
      {"a release", [](Audit& a) { a.WinRelease = "1507"; }, "/release", "1507"},
      // Bytes that are not UTF-8 become U+FFFD rather than a writer's exception.
      {"not UTF-8", [](Audit& a) { a.Computer = "PC\xFF"; }, "/computer", "PC\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    Audit audit;
    c.set(audit);
    const json data = json::parse(jsonText(audit));
    EXPECT_EQ(data.at(json::json_pointer(c.place)), c.want) << c.what;
  }
}

// The data file is written without a document tree now; its texts must stay byte for byte what
// the JSON library wrote before, bytes that are not UTF-8 included (each broken piece one U+FFFD).
TEST(JSON, TextsAsTheLibraryWritesThem) {
  using std::string_literals::operator""s;
  const std::string cases[] = {
      "plain",
      "quote \" backslash \\ slash /",
      "controls \b\f\n\r\t \x01\x1F \x7F nul \0 end"s,
      "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x96\xA5 \xE2\x80\xA8",
      "stray \x80 and \xFF",
      "cut two-byte \xC3( and at the end \xC3",
      "cut three-byte \xE2\x82( and at the end \xE2\x82",
      "overlong \xC0\xAF \xE0\x80\xAF \xF0\x80\x80\xAF",
      "surrogate \xED\xA0\x80, beyond U+10FFFF \xF4\x90\x80\x80 \xF5\x80",
      "cut four-byte \xF0\x9F\x96 then \xF0\x9F",
  };
  for (const std::string& text : cases) {
    Audit audit;
    audit.Computer = text;
    const std::string data = jsonText(audit);
    const std::string want =
        "\n  \"computer\": " + json(text).dump(-1, ' ', false, json::error_handler_t::replace) +
        ",\n";
    EXPECT_NE(data.find(want), std::string::npos)
        << "text: " << json(text).dump(-1, ' ', true, json::error_handler_t::replace);
  }
}

// The same for the one fractional number, a drive's free share, over sizes that make it whole,
// small, huge or zero.
TEST(JSON, SharesAsTheLibraryWritesThem) {
  const std::pair<double, double> cases[] = {
      {100, 0}, {100, 50}, {1000, 1}, {3, 1}, {1e6, 1}, {1e9, 7e8}, {1, 1e18}, {1e12, 1e25}, {0, 5},
  };
  for (const auto& [size, free] : cases) {
    Audit audit;
    audit.Volumes = {{"C:", "", "NTFS", size, free}};
    const std::string data = jsonText(audit);
    const std::string want =
        "\"freePercent\": " + json(std::round(freePercent(audit.Volumes[0]) * 10) / 10).dump() +
        "\n";
    EXPECT_NE(data.find(want), std::string::npos) << "size " << size << ", free " << free << ": "
                                                  << data.substr(data.find("freePercent"), 40);
  }
}

TEST(JSON, StartsWithItsFormatAndVersion) {
  const std::string text = jsonText(Audit());
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"kestrane-audit\",\n  \"version\": 1,\n"))
      << text.substr(0, 80);
  EXPECT_TRUE(text.ends_with("}\n"));
}

}  // namespace
}  // namespace kestrane
