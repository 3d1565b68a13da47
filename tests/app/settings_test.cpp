#include "app/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "audit/thresholds.h"
#include "base/sys.h"
#include "base/text.h"
#include "collect/standin.h"

namespace kestrane {
namespace {

using test::EnvOverride;
using test::fsPath;
using test::ScratchFolder;

// "[...] [...] ...", every text of the settings in the file's order, every byte outside
// printable ASCII as \xNN, so that two settings compare equal exactly when they print the same.
std::string show(Cfg cfg) {
  std::string out;
  for (const std::string* value : cfgTexts(cfg)) {
    if (!out.empty()) out += ' ';
    out += '[';
    for (const char c : *value) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F) {
        out += c;
      } else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
      }
    }
    out += ']';
  }
  if (cfg.Inventory) out += " inventory";
  return out;
}

// The file names in a folder, sorted.
std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(fsPath(folder), ignored)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace(name.begin(), name.end());
  }
  return names;
}

void put(const std::string& path, std::string_view data) {
  test::makeFolder(sys::parentFolder(path));
  Error err = sys::writeFile(path, data);
  ASSERT_FALSE(err) << err.text();
}

const Cfg kFull{"D:\\Reports", "Acme", "Head office", "Jo"};
const std::string kFullJson =
    "{\n"
    " \"folder\": \"D:\\\\Reports\",\n"
    " \"customer\": \"Acme\",\n"
    " \"location\": \"Head office\",\n"
    " \"auditor\": \"Jo\"\n"
    "}";

// U+1F600 and U+20000: outside the Basic Multilingual Plane, four bytes in UTF-8 and a surrogate
// pair in UTF-16.
const std::string kAstral = "\xF0\x9F\x98\x80 \xF0\xA0\x80\x80";

TEST(DecodeCfg, ReadsAnyObject) {
  struct Case {
    const char* name;
    std::string json;
    Cfg want;
  } cases[] = {
      {"as written", kFullJson, kFull},
      {"one line",
       R"({"folder":"F","customer":"C","location":"L","auditor":"A"})",
       {"F", "C", "L", "A"}},
      {"keys reordered",
       R"({"auditor":"A","location":"L","customer":"C","folder":"F"})",
       {"F", "C", "L", "A"}},
      {"missing keys stay empty", R"({"customer":"C"})", {"", "C", "", ""}},
      {"empty object", "{}", {}},
      {"extra keys ignored",
       R"({"version":2,"folder":"F","user":"U","asset":"X","auditor":"A","fullKey":true})",
       {"F", "", "", "A"}},
      {"the fields' keys inside nested values are not the fields",
       R"({"old":{"folder":"no","customer":"no"},"list":[{"auditor":"no"}],"location":"L"})",
       {"", "", "L", ""}},
      {"upper-case keys",
       R"({"FOLDER":"F","CUSTOMER":"C","LOCATION":"L","AUDITOR":"A"})",
       {"F", "C", "L", "A"}},
      {"mixed-case keys",
       R"({"Folder":"F","cUSTOMER":"C","Location":"L","AudItor":"A"})",
       {"F", "C", "L", "A"}},
      {"an exact key wins over another case, after it",
       R"({"FOLDER":"other","folder":"exact"})",
       {"exact", "", "", ""}},
      {"an exact key wins over another case, before it",
       R"({"folder":"exact","Folder":"other"})",
       {"exact", "", "", ""}},
      {"the later of two exact duplicates",
       R"({"folder":"first","folder":"second"})",
       {"second", "", "", ""}},
      {"the later of two other-case keys",
       R"({"FOLDER":"first","Folder":"second"})",
       {"second", "", "", ""}},
      {"an exact key that is not a text still wins", R"({"Folder":"other","folder":7})", {}},
      {"keys that only look alike", R"({"folder ":"x","folders":"x","fold":"x","":"x"})", {}},
      {"escapes decoded",
       R"({"folder":"C:\\A \"B\"\/C","customer":"Smith \u0026 Sons","location":"\u003cb\u003e",)"
       R"("auditor":"\ud83d\ude00\t\u0000!"})",
       {"C:\\A \"B\"/C", "Smith & Sons", "<b>", std::string("\xF0\x9F\x98\x80\t\0!", 7)}},
      {"text beyond ASCII as it stands",
       "{\"customer\":\"M\xC3\xBCller " + kAstral + "\"}",
       {"", "M\xC3\xBCller " + kAstral, "", ""}},
      {"a byte-order mark, as Notepad saves", "\xEF\xBB\xBF{\"auditor\":\"A\"}", {"", "", "", "A"}},
      {"white space around", " \r\n\t{ \"auditor\" : \"A\" } \r\n", {"", "", "", "A"}},

      // A value that is not a text empties its own field only.
      {"number",
       R"({"folder":12,"customer":"C","location":"L","auditor":"A"})",
       {"", "C", "L", "A"}},
      {"float",
       R"({"folder":"F","customer":1.5e3,"location":"L","auditor":"A"})",
       {"F", "", "L", "A"}},
      {"null",
       R"({"folder":"F","customer":"C","location":null,"auditor":"A"})",
       {"F", "C", "", "A"}},
      {"true",
       R"({"folder":"F","customer":"C","location":"L","auditor":true})",
       {"F", "C", "L", ""}},
      {"object",
       R"({"folder":{"path":"F"},"customer":"C","location":"L","auditor":"A"})",
       {"", "C", "L", "A"}},
      {"array",
       R"({"folder":["F"],"customer":"C","location":"L","auditor":"A"})",
       {"", "C", "L", "A"}},
      {"upper-case key with a number", R"({"FOLDER":12,"customer":"C"})", {"", "C", "", ""}},
      {"the letterhead's keys",
       R"({"company":"Fen","line1":"1","line2":"2","line3":"3","logo":"L.png","accent":"#abc"})",
       {"", "", "", "", "Fen", {"1", "2", "3"}, "L.png", "#abc"}},
      // A bad letterhead value is ignored like any other bad setting.
      {"letterhead values that are not texts",
       R"({"company":{"name":"Fen"},"line1":["1"],"logo":false,"accent":255,"auditor":"A"})",
       {"", "", "", "A"}},

      // Malformed content empties everything.
      {"empty file", "", {}},
      {"blanks only", "  \n", {}},
      {"not JSON", "folder=D:\\Reports", {}},
      {"trailing comma", R"({"folder":"F",})", {}},
      {"unquoted key", R"({folder:"F"})", {}},
      {"single quotes", R"({'folder':'F'})", {}},
      {"a second value after the object", R"({"folder":"F"} {"customer":"C"})", {}},
      {"text after the object", R"({"folder":"F"}x)", {}},
      {"comment", "{\"folder\":\"F\" // last\n}", {}},
      {"raw line break in a text", "{\"folder\":\"F\nG\"}", {}},
      {"unknown escape", R"({"folder":"C:\Reports"})", {}},
      {"lone surrogate escape", R"({"folder":"\ud83d"})", {}},
      {"invalid UTF-8 in a text", "{\"folder\":\"F\xFF\"}", {}},
      {"array at the top", R"([{"folder":"F"}])", {}},
      {"text at the top", R"("folder")", {}},
      {"null at the top", "null", {}},
      {"number at the top", "1", {}},
      // Reading stopped at a NUL here once, taking the object before it.
      {"NUL byte after the object", std::string("{\"folder\":\"F\"}\0", 15), {}},
      {"zero bytes after the object, as a power cut can leave",
       "{\"folder\":\"F\"}" + std::string(4096, '\0'),
       {}},
      {"NUL byte inside the object", std::string("{\"folder\":\"F\"\0}", 15), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(decodeCfg(c.json)), show(c.want)) << "case: " << c.name;
  }
}

// The inventory check box's setting: only a true sets it, so a hand-edited or damaged value
// leaves the file out rather than asking for it.
TEST(DecodeCfg, InventoryIsSetOnlyByTrue) {
  const auto with = [](bool on) {
    Cfg cfg{"F", "", "", ""};
    cfg.Inventory = on;
    return cfg;
  };
  struct Case {
    const char* name;
    std::string json;
    Cfg want;
  } cases[] = {
      {"true", R"({"folder":"F","inventory":true})", with(true)},
      {"false", R"({"folder":"F","inventory":false})", with(false)},
      {"absent", R"({"folder":"F"})", with(false)},
      {"another case of the key", R"({"folder":"F","Inventory":true})", with(true)},
      {"an exact key wins over another case",
       R"({"Inventory":true,"folder":"F","inventory":false})", with(false)},
      {"the later of two", R"({"inventory":true,"folder":"F","inventory":false})", with(false)},
      {"true after false", R"({"inventory":false,"folder":"F","inventory":true})", with(true)},
      {"a text is not true", R"({"folder":"F","inventory":"true"})", with(false)},
      {"a number is not true", R"({"folder":"F","inventory":1})", with(false)},
      {"an object is not true", R"({"folder":"F","inventory":{"a":true}})", with(false)},
      {"a text after true", R"({"inventory":true,"folder":"F","inventory":"yes"})", with(false)},
      {"nested is not the setting", R"({"folder":"F","x":{"inventory":true}})", with(false)},
      {"a key named inventory is no text", R"({"folder":"F","inventory":true,"auditor":"A"})",
       [] {
         Cfg cfg{"F", "", "", "A"};
         cfg.Inventory = true;
         return cfg;
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(decodeCfg(c.json)), show(c.want)) << "case: " << c.name;
  }
}

TEST(DecodeCfg, EveryTruncationIsEmpty) {
  const std::string json = encodeCfg({"F", "C", "L", "A"});
  for (size_t size = 0; size < json.size(); ++size) {
    EXPECT_EQ(show(decodeCfg(json.substr(0, size))), show({})) << "cut after " << size;
  }
}

TEST(DecodeCfg, DeepNestingIsMalformedNotFatal) {
  // Millions of levels: a document reader would spend tens of bytes on each.
  const size_t depth = 4u << 20;
  EXPECT_EQ(show(decodeCfg("{\"x\":" + std::string(depth, '['))), show({}));
  EXPECT_EQ(show(decodeCfg(std::string(depth, '{'))), show({}));
  // Nested deeply yet complete, beside the fields: read.
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_EQ(show(decodeCfg("{\"x\":" + deep + ",\"auditor\":\"A\"}")), show({"", "", "", "A"}));
}

TEST(EncodeCfg, WritesTheExactBytes) {
  struct Case {
    const char* name;
    Cfg cfg;
    std::string want;
  } cases[] = {
      {"all empty: all four keys still",
       {},
       "{\n \"folder\": \"\",\n \"customer\": \"\",\n \"location\": \"\",\n \"auditor\": \"\"\n}"},
      {"backslashes in the folder", kFull, kFullJson},
      // Written only when one of them is set, so a file without a letterhead stays as it was.
      {"a letterhead: all six of its keys after the four",
       {"F", "", "", "", "", {"", "tel <1>", ""}, "", ""},
       "{\n \"folder\": \"F\",\n \"customer\": \"\",\n \"location\": \"\",\n \"auditor\": \"\",\n"
       " \"company\": \"\",\n \"line1\": \"\",\n \"line2\": \"tel \\u003c1\\u003e\",\n"
       " \"line3\": \"\",\n \"logo\": \"\",\n \"accent\": \"\"\n}"},
      {"prices and ages: each only when set",
       [] {
         Cfg cfg;
         cfg.PriceNotebook = "950";
         cfg.Currency = "€";
         cfg.DesktopYears = "7";
         return cfg;
       }(),
       "{\n \"folder\": \"\",\n \"customer\": \"\",\n \"location\": \"\",\n \"auditor\": \"\",\n"
       " \"priceNotebook\": \"950\",\n \"currency\": \"€\",\n \"replaceDesktopYears\": \"7\"\n}"},
      {"the inventory file asked for: its key last",
       [] {
         Cfg cfg{"F", "", "", ""};
         cfg.Inventory = true;
         return cfg;
       }(),
       "{\n \"folder\": \"F\",\n \"customer\": \"\",\n \"location\": \"\",\n \"auditor\": \"\",\n"
       " \"inventory\": true\n}"},
      {"ampersand, angle brackets and quotes",
       {"\\\\server\\share\\Audits 2025\\", "Smith & Sons", "<b>\"Lab\"</b>", "O'Neil"},
       "{\n"
       " \"folder\": \"\\\\\\\\server\\\\share\\\\Audits 2025\\\\\",\n"
       " \"customer\": \"Smith \\u0026 Sons\",\n"
       " \"location\": \"\\u003cb\\u003e\\\"Lab\\\"\\u003c/b\\u003e\",\n"
       " \"auditor\": \"O'Neil\"\n"
       "}"},
      {"control characters: the short escapes where JSON has them",
       {std::string("a\0b", 3), "\b\f\n\r\t", "\x01\x1F\x7F", "x\xE2\x80\xA8y\xE2\x80\xA9z"},
       "{\n"
       " \"folder\": \"a\\u0000b\",\n"
       " \"customer\": \"\\b\\f\\n\\r\\t\",\n"
       " \"location\": \"\\u0001\\u001f\x7F\",\n"
       " \"auditor\": \"x\\u2028y\\u2029z\"\n"
       "}"},
      {"text beyond ASCII as it stands, slash unescaped",
       {"C:/Users/J\xC3\xBCrgen/Berichte", "\xE6\x9D\xB1\xE4\xBA\xAC", kAstral, "\xC2\xA0"},
       "{\n"
       " \"folder\": \"C:/Users/J\xC3\xBCrgen/Berichte\",\n"
       " \"customer\": \"\xE6\x9D\xB1\xE4\xBA\xAC\",\n"
       " \"location\": \"" +
           kAstral +
           "\",\n"
           " \"auditor\": \"\xC2\xA0\"\n"
           "}"},
      // Each byte of a broken sequence on its own: a stray continuation byte, a lead byte cut
      // short, an overlong '/', an encoded surrogate, a value above U+10FFFF, bytes never used.
      {"invalid UTF-8 becomes U+FFFD per byte",
       {"a\x80z", "\xE2\x82z", "\xC0\xAF", "\xED\xA0\x80\xF4\x90\x80\x80\xFF\xFE"},
       "{\n"
       " \"folder\": \"a\\ufffdz\",\n"
       " \"customer\": \"\\ufffd\\ufffdz\",\n"
       " \"location\": \"\\ufffd\\ufffd\",\n"
       " \"auditor\": \"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\"\n"
       "}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeCfg(c.cfg), c.want) << "case: " << c.name;
  }
}

TEST(EncodeCfg, ReadsBackUnchanged) {
  std::string allControls;
  for (char c = 0; c < 0x20; ++c) allControls += c;
  const std::string longText(10000, 'x');
  std::string longMixed;
  while (longMixed.size() < 40000) longMixed += "\xC3\xA4<&>\"\\" + kAstral;
  struct Case {
    const char* name;
    Cfg cfg;
  } cases[] = {
      {"empty", {}},
      {"plain", kFull},
      {"ampersand", {"", "Smith & Sons", "", ""}},
      {"everything escaped", {"C:\\a\\\"b\"", "<script>&amp;</script>", allControls + "\x7F", "/"}},
      {"outside the Basic Multilingual Plane",
       {kAstral, kAstral + kAstral, "\xF4\x8F\xBF\xBF", ""}},
      {"10,000 characters", {longText, longText, longText, longText}},
      {"long mixed text", {longMixed, "", "", longMixed}},
      {"line separators", {"\xE2\x80\xA8", "\xE2\x80\xA9", "", ""}},
      {"a whole letterhead",
       {"F", "C", "L", "A", "Fen & Co", {"<1>", kAstral, "\"3\""}, "..\\logo.png", "#fff"}},
      {"a logo alone", {"", "", "", "", "", {}, "Kestrane logo.jpg", ""}},
      {"the inventory file with a letterhead",
       {"F", "C", "L", "A", "Fen", {}, "", "", /*Inventory=*/true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(decodeCfg(encodeCfg(c.cfg))), show(c.cfg)) << "case: " << c.name;
  }
}

TEST(EncodeCfg, InvalidUtf8ReadsBackAsReplacementCharacters) {
  const Cfg broken{"a\xFF", "\xE2\x82", "ok", "\xED\xA0\x80"};
  const std::string fffd = "\xEF\xBF\xBD";
  const Cfg read = decodeCfg(encodeCfg(broken));
  EXPECT_EQ(show(read), show({"a" + fffd, fffd + fffd, "ok", fffd + fffd + fffd}));
  // From then on the file reads back exactly what it holds.
  EXPECT_EQ(encodeCfg(decodeCfg(encodeCfg(read))), encodeCfg(read));
}

// A settings folder of its own for each test: APPDATA points into a scratch folder.
class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() : scratch_("kestrane-settings-test") {
    appData_ = scratch_ / "Roaming";
    env_.set("APPDATA", appData_);
    path_ = sys::joinPath(sys::joinPath(appData_, "Kestrane"), "config.json");
    legacy_ = sys::joinPath(sys::joinPath(appData_, "OrvantaKestrane"), "config.json");
  }

  ScratchFolder scratch_;
  EnvOverride env_;
  std::string appData_, path_, legacy_;
};

TEST_F(SettingsFileTest, CfgFileIsUnderAppData) {
  EXPECT_EQ(cfgFile("Kestrane"), path_);
  EXPECT_EQ(cfgFile("OrvantaKestrane"), legacy_);
  env_.set("APPDATA", "");
  EXPECT_EQ(cfgFile("Kestrane"), sys::joinPath("Kestrane", "config.json"));
}

TEST_F(SettingsFileTest, LoadTakesTheNewFileThenTheLegacyOne) {
  // What each of the two paths holds: nullptr nothing, kFolder a folder, else that file.
  const char* const kFolder = "<folder>";
  const char* const newJson = R"({"folder":"new","customer":"N"})";
  const char* const legacyJson = R"({"folder":"legacy","auditor":"L"})";
  struct Case {
    const char* name;
    const char* newFile;
    const char* legacyFile;
    Cfg want;
  } cases[] = {
      {"neither", nullptr, nullptr, {}},
      {"new only", newJson, nullptr, {"new", "N", "", ""}},
      {"legacy only", nullptr, legacyJson, {"legacy", "", "", "L"}},
      {"both: the new one alone", newJson, legacyJson, {"new", "N", "", ""}},
      {"a malformed new file does not fall back", R"({"folder":"new",)", legacyJson, {}},
      {"an empty new file does not fall back", "", legacyJson, {}},
      {"a folder at the path", kFolder, nullptr, {}},
      {"a folder at the path cannot be read, so the legacy file is",
       kFolder,
       legacyJson,
       {"legacy", "", "", "L"}},
      {"a folder at both paths", kFolder, kFolder, {}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(fsPath(appData_));
    const std::pair<std::string, const char*> files[] = {{path_, c.newFile},
                                                         {legacy_, c.legacyFile}};
    for (const auto& [file, content] : files) {
      if (content == kFolder) {
        test::makeFolder(file);
      } else if (content) {
        put(file, content);
      }
    }
    EXPECT_EQ(show(loadCfg()), show(c.want)) << "case: " << c.name;
  }
}

// Damages a good file on purpose; each must read as empty settings, and say why: the letterhead
// and the form values it held are lost to the run, which the technician must hear of.
TEST_F(SettingsFileTest, DamagedFilesGiveEmptySettingsAndSayWhy) {
  const std::string good = encodeCfg(kFull);
  std::mt19937 random(12);
  std::string garbage(4u << 20, '\0');
  for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
  garbage[0] = '\xFF';
  std::string printable(4u << 20, '\0');
  for (char& c : printable) c = "{}[]\":,0123456789abc\\ \n"[random() % 23];
  printable[0] = '{';
  struct Case {
    const char* name;
    std::string content;
    const char* why;
  } cases[] = {
      {"cut in the middle", good.substr(0, good.size() / 2), "not valid JSON"},
      {"cut before the closing brace", good.substr(0, good.size() - 1), "not valid JSON"},
      {"empty", "", "empty"},
      {"an array", "[" + good + "]", "not a JSON object"},
      {"4 MB of random bytes", garbage, "not valid JSON"},
      {"4 MB of JSON characters in no order", printable, "not valid JSON"},
      {"4 MB of open brackets", "{\"folder\":" + std::string(4u << 20, '['), "not valid JSON"},
      {"a good file followed by garbage", good + garbage, "not valid JSON"},
      // Beyond any settings file: not even parsed.
      {"a valid object of 17 MB",
       "{\"x\":\"" + std::string(17u << 20, 'x') + "\"," + good.substr(1),
       "larger than a settings file"},
  };
  for (const Case& c : cases) {
    put(path_, c.content);
    put(legacy_, good);
    Error unusable;
    EXPECT_EQ(show(loadCfg(&unusable)), show({})) << "case: " << c.name;
    EXPECT_EQ(unusable.text(), "read " + path_ + ": " + c.why) << "case: " << c.name;
  }
  // Large but within bounds, and valid: read.
  put(path_, "{\"x\":\"" + std::string(4u << 20, 'x') + "\"," + good.substr(1));
  Error unusable(std::string("left from before"));
  EXPECT_EQ(show(loadCfg(&unusable)), show(kFull));
  EXPECT_FALSE(unusable) << unusable.text();
  // A value of the wrong type costs only its field, which is no reason to speak up.
  put(path_, "{\"company\": 7, \"customer\": \"Smith\"}");
  EXPECT_EQ(loadCfg(&unusable).Customer, "Smith");
  EXPECT_FALSE(unusable) << unusable.text();
  // Neither file there: the first start, nothing lost.
  std::filesystem::remove(fsPath(path_));
  std::filesystem::remove(fsPath(legacy_));
  EXPECT_EQ(show(loadCfg(&unusable)), show({}));
  EXPECT_FALSE(unusable) << unusable.text();
}

TEST_F(SettingsFileTest, SaveWritesTheFileWhole) {
  const Cfg cfg{"C:\\Users\\name\\Documents\\Kestrane\\Audit Reports", "Smith & Sons", "<Lab 2>",
                "J\xC3\xBCrgen " + kAstral};
  ASSERT_FALSE(sys::exists(appData_));
  Error err = cfg.save();
  ASSERT_FALSE(err) << err.text();
  EXPECT_EQ(test::readFile(path_), encodeCfg(cfg));
  EXPECT_NE(test::readFile(path_).find("Smith \\u0026 Sons"), std::string::npos);
  EXPECT_EQ(show(loadCfg()), show(cfg));
  // No temporary file beside it, and the legacy folder is never made.
  EXPECT_EQ(entries(sys::parentFolder(path_)), std::set<std::string>{"config.json"});
  EXPECT_EQ(entries(appData_), std::set<std::string>{"Kestrane"});
}

TEST_F(SettingsFileTest, SaveReplacesAndNeverTouchesTheLegacyFile) {
  const std::string legacyJson = R"({"folder":"legacy","auditor":"L"})";
  put(legacy_, legacyJson);
  EXPECT_EQ(show(loadCfg()), show({"legacy", "", "", "L"}));
  // The first save writes the new file, which is read from then on.
  const Cfg big{std::string(10000, 'f'), std::string(10000, 'c'), kAstral, "a"};
  ASSERT_FALSE(big.save());
  EXPECT_EQ(show(loadCfg()), show(big));
  ASSERT_FALSE(Cfg{}.save());
  EXPECT_EQ(test::readFile(path_), encodeCfg({}));
  EXPECT_EQ(show(loadCfg()), show({}));
  EXPECT_EQ(test::readFile(legacy_), legacyJson);
  EXPECT_EQ(entries(sys::parentFolder(path_)), std::set<std::string>{"config.json"});
}

TEST_F(SettingsFileTest, SaveFailureLeavesNothingBehind) {
  // A folder where the file belongs: the rename over it fails.
  test::makeFolder(path_);
  Error err = kFull.save();
  EXPECT_TRUE(err);
  EXPECT_TRUE(sys::isFolder(path_));
  EXPECT_EQ(entries(sys::parentFolder(path_)), std::set<std::string>{"config.json"});
  EXPECT_EQ(show(loadCfg()), show({}));

  // A file where the settings folder belongs: nothing can be made.
  std::filesystem::remove_all(fsPath(appData_));
  put(sys::joinPath(appData_, "Kestrane"), "not a folder");
  err = kFull.save();
  EXPECT_TRUE(err);
  EXPECT_NE(err.text().find("config.json"), std::string::npos) << err.text();
  EXPECT_EQ(entries(appData_), std::set<std::string>{"Kestrane"});
}

TEST_F(SettingsFileTest, SaveToMakesEveryMissingFolder) {
  const std::string path =
      sys::joinPath(sys::joinPath(sys::joinPath(scratch_ / "a", "b"), "c"), "config.json");
  Error err = kFull.saveTo(path);
  ASSERT_FALSE(err) << err.text();
  EXPECT_EQ(test::readFile(path), kFullJson);
  EXPECT_EQ(show(loadCfgFrom(path, legacy_)), show(kFull));
}

// The file seam the settings stand on; they belong with the other sys tests.
TEST(SettingsSeam, ReadFileTakesTheBytesWholeAndNamesFailures) {
  ScratchFolder scratch("kestrane-settings-seam-test");
  const std::string path = scratch / "f.bin";
  std::string bytes("\xEF\xBB\xBF{\r\n\0}\x1A", 8);
  bytes += std::string(200000, 'z');  // more than one read's worth
  put(path, bytes);
  std::string data = "left over";
  Error err = sys::readFile(path, data);
  ASSERT_FALSE(err) << err.text();
  EXPECT_EQ(data, bytes);
  put(path, "");
  EXPECT_FALSE(sys::readFile(path, data));
  EXPECT_EQ(data, "");

  for (const std::string& bad : {scratch / "missing", scratch.path()}) {
    data = "left over";
    err = sys::readFile(bad, data);
    EXPECT_TRUE(err) << bad;
    EXPECT_EQ(err.text().rfind("read " + bad + ": ", 0), 0u) << err.text();
    EXPECT_GT(err.text().size(), ("read " + bad + ": ").size()) << err.text();
    EXPECT_EQ(data, "") << bad;
  }
}

TEST(SettingsSeam, ReplaceFileRenamesOverTheOldFile) {
  ScratchFolder scratch("kestrane-settings-seam-test");
  const std::string from = scratch / "new.tmp", to = scratch / "config.json";
  put(to, "a much longer old text");
  put(from, "new");
  Error err = sys::replaceFile(from, to);
  ASSERT_FALSE(err) << err.text();
  EXPECT_EQ(test::readFile(to), "new");
  EXPECT_EQ(entries(scratch.path()), std::set<std::string>{"config.json"});

  err = sys::replaceFile(from, to);
  EXPECT_TRUE(err);
  EXPECT_EQ(err.text().rfind("rename " + from + " " + to + ": ", 0), 0u) << err.text();
  EXPECT_EQ(test::readFile(to), "new");
}

// The probe may only ever leave the folder as it found it.
TEST(DefaultFolderFor, BesideTheProgramWhenSensibleAndWritable) {
  ScratchFolder scratch("kestrane-default-folder-test");
  const std::string profile = sys::joinPath(scratch / "Users", "name");
  const std::string fallback = sys::joinPath(
      sys::joinPath(sys::joinPath(profile, "Documents"), "Kestrane"), "Audit Reports");
  const auto under = [&](std::initializer_list<const char*> parts) {
    std::string path = scratch.path();
    for (const char* part : parts) path = sys::joinPath(path, part);
    return path;
  };
  struct Case {
    std::string exe;
    bool besideIt;
  } cases[] = {
      {under({"Tools"}), true},
      {under({"B\xC3\xBCro \xE6\x9D\xB1", "Kestrane"}), true},
      {under({"My Downloads"}), true},  // "\downloads" needs the separator before it
      {under({"Programs"}), true},
      {under({"Downloads"}), false},
      {under({"Users", "name", "DOWNLOADS", "Kestrane"}), false},
      {under({"Program Files (x86)", "Something"}), false},
      {under({"Program Files"}), false},
      {under({"Users", "name", "AppData", "Local", "Temp", "anything"}), false},
      {under({"Users", "name", "Desktop"}), false},
      {under({"Users", "name", "Desktop", "Kestrane"}), false},
      {under({"Desktop tools"}), false},
  };
  for (const Case& c : cases) {
    test::makeFolder(c.exe);
    const std::set<std::string> before = entries(c.exe);
    EXPECT_EQ(defaultFolderFor(c.exe, profile),
              c.besideIt ? sys::joinPath(c.exe, "Audit Reports") : fallback)
        << "exe folder: " << c.exe;
    EXPECT_EQ(entries(c.exe), before) << "exe folder: " << c.exe;
    EXPECT_FALSE(sys::exists(fallback)) << "exe folder: " << c.exe;
  }
}

TEST(DefaultFolderFor, UnwritableOrUnknownFolderFallsBack) {
  ScratchFolder scratch("kestrane-default-folder-test");
  const std::string profile = scratch / "profile";
  const std::string fallback = sys::joinPath(
      sys::joinPath(sys::joinPath(profile, "Documents"), "Kestrane"), "Audit Reports");
  EXPECT_EQ(defaultFolderFor("", profile), fallback);
  EXPECT_EQ(defaultFolderFor(scratch / "missing", profile), fallback);
  EXPECT_FALSE(sys::exists(scratch / "missing"));
  // A folder that takes no new file, as a write-protected drive; it stays as it was.
  const std::string blocked = scratch / "blocked";
  test::makeFolder(blocked);
  {
    test::SmallDisk full(blocked, 0);
    EXPECT_EQ(defaultFolderFor(blocked, profile), fallback);
  }
  EXPECT_EQ(entries(blocked), std::set<std::string>{});
  // What another copy probing the folder at this moment holds under the probe's old fixed name
  // once made a writable folder look read-only.
  test::makeFolder(sys::joinPath(blocked, ".w"));
  EXPECT_EQ(defaultFolderFor(blocked, profile), sys::joinPath(blocked, "Audit Reports"));
  EXPECT_EQ(entries(blocked), std::set<std::string>{".w"});
  // No USERPROFILE: relative to the current folder.
  EXPECT_EQ(defaultFolderFor("", ""),
            sys::joinPath(sys::joinPath("Documents", "Kestrane"), "Audit Reports"));
}

TEST(DefaultFolder, BesideThisTestProgram) {
  ScratchFolder scratch("kestrane-default-folder-test");
  EnvOverride env;
  env.set("USERPROFILE", scratch.path());
  const std::string exe = sys::exeFolder();
  ASSERT_FALSE(exe.empty());
  const std::set<std::string> before = entries(exe);
  EXPECT_TRUE(before.count("kestrane_tests") || before.count("kestrane_tests.exe")) << exe;
  EXPECT_EQ(defaultFolder(), defaultFolderFor(exe, scratch.path()));
  EXPECT_EQ(entries(exe), before);
}

// What "Open Reports Folder" does with the folder box's text. Once, a path naming a program
// was handed to the shell as it was, and the program ran.
TEST(ReadyFolder, OpensFoldersOnly) {
  ScratchFolder scratch("kestrane-ready-folder-test");
  const std::string program = scratch / "setup.exe";
  ASSERT_FALSE(sys::writeFile(program, "MZ"));
  const std::string s(1, sys::kPathSeparator);
  struct Case {
    const char* name;
    std::string path;
    bool folder;  // a folder there afterwards, to be opened
  } cases[] = {
      {"an existing folder", scratch.path(), true},
      {"a missing folder, made", scratch / ("New" + s + "Reports D"), true},
      {"a program file", program, false},
      {"below a file", program + s + "Reports", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    Error err = readyFolder(c.path);
    if (c.folder) {
      EXPECT_FALSE(err) << c.name << ": " << err.text();
    } else {
      EXPECT_EQ(err.text(), "Not a folder: " + c.path) << c.name;
    }
    EXPECT_EQ(sys::isFolder(c.path), c.folder) << c.name;
  }
  EXPECT_EQ(test::readFile(program), "MZ");
}

// The settings travel with a program that runs from a folder of its own; elsewhere they stay in
// APPDATA. Each row: where the program runs, and whether its settings file is beside it.
TEST_F(SettingsFileTest, SettingsBesideTheProgramInAFolderOfItsOwn) {
  struct Case {
    const char* name;
    std::string exe;
    bool beside;
  } cases[] = {
      {"a pen drive's root", scratch_ / "E", true},
      {"a folder on a pen drive", sys::joinPath(scratch_ / "E", "Kestrane"), true},
      {"Desktop", sys::joinPath(scratch_ / "Users", "Desktop"), false},
      {"Downloads", sys::joinPath(scratch_ / "Users", "Downloads"), false},
      {"Program Files", sys::joinPath(scratch_ / "Program Files", "Kestrane"), false},
      // No room for the writability probe, as on a write-protected drive.
      {"a read-only folder", scratch_ / "locked", false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(fsPath(appData_));
    test::makeFolder(c.exe);
    const std::string beside = sys::joinPath(c.exe, "Kestrane.json");
    const Cfg cfg{sys::joinPath(scratch_ / "Shares", "Audits"), "Acme & Co", "Hall", "Jonas"};
    {
      std::optional<test::SmallDisk> full;
      if (c.exe == scratch_ / "locked") full.emplace(c.exe, 0);
      EXPECT_EQ(programCfgFile(c.exe), c.beside ? beside : "") << c.name;
      EXPECT_FALSE(cfg.saveFor(c.exe)) << c.name;
    }
    EXPECT_EQ(sys::exists(beside), c.beside) << c.name;
    // Nothing at all under APPDATA when the settings travel with the program.
    EXPECT_EQ(sys::exists(appData_), !c.beside) << c.name;
    EXPECT_EQ(show(loadCfgFor(c.exe)), show(cfg)) << c.name;
    // The writability probe is gone again.
    EXPECT_EQ(entries(c.exe),
              c.beside ? std::set<std::string>{"Kestrane.json"} : std::set<std::string>{})
        << c.name;
    std::filesystem::remove(fsPath(beside));
  }
}

// A Kestrane.json beside the program is the settings file whatever the writability probe finds,
// and its values never move to APPDATA. Once a probe that collided with another copy's (the
// fixed name ".w") made the program take a writable pen drive for a read-only one: it ignored
// the Kestrane.json there and wrote the customer's and technician's names into APPDATA on the
// customer's PC.
TEST_F(SettingsFileTest, AKestraneJsonBesideTheProgramIsAlwaysTheSettingsFile) {
  const std::string penValues = R"({"customer":"Pen drive","auditor":"Jonas"})";
  struct Case {
    const char* name;
    std::string exe;
    bool hasFile;   // a Kestrane.json there before
    bool readOnly;  // the folder takes no new file
    bool beside;    // the settings file is the one beside the program
  } cases[] = {
      {"another copy's probe at the old name", scratch_ / "E", true, false, true},
      {"the old probe name taken, no file yet", scratch_ / "E", false, false, true},
      {"a read-only pen drive with its file", scratch_ / "E", true, true, true},
      {"a read-only pen drive without one", scratch_ / "E", false, true, false},
      {"the Desktop with a file put there", sys::joinPath(scratch_ / "Users", "Desktop"), true,
       false, true},
      {"the Desktop without one", sys::joinPath(scratch_ / "Users", "Desktop"), false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(fsPath(appData_));
    std::filesystem::remove_all(fsPath(c.exe));
    test::makeFolder(c.exe);
    // What another copy of the program probing the folder at this moment holds.
    test::makeFolder(sys::joinPath(c.exe, ".w"));
    const std::string beside = sys::joinPath(c.exe, "Kestrane.json");
    if (c.hasFile) put(beside, penValues);
    const std::set<std::string> before = entries(c.exe);

    const Cfg typed{"", "Customer PC", "Hall", "Ann"};
    Cfg loaded;
    Error saved;
    {
      std::optional<test::SmallDisk> full;
      if (c.readOnly) full.emplace(c.exe, 0);
      EXPECT_EQ(programCfgFile(c.exe), c.beside ? beside : "");
      loaded = loadCfgFor(c.exe);
      saved = typed.saveFor(c.exe);
    }
    EXPECT_EQ(show(loaded), show(c.hasFile ? decodeCfg(penValues) : Cfg{}));
    // A settings file that cannot be saved says so, and nothing goes elsewhere instead.
    EXPECT_EQ(static_cast<bool>(saved), c.beside && c.readOnly) << saved.text();
    EXPECT_EQ(sys::exists(appData_), !c.beside);
    if (c.beside && !c.readOnly) {
      EXPECT_EQ(show(decodeCfg(test::readFile(beside))), show(typed));
    } else {
      EXPECT_EQ(entries(c.exe), before);
    }
    if (c.hasFile && c.readOnly) {
      EXPECT_EQ(test::readFile(beside), penValues);
    }
  }
}

TEST_F(SettingsFileTest, BesideTheProgramThenAppDataThenTheLegacyFile) {
  const std::string exe = scratch_ / "E";
  const std::string beside = sys::joinPath(exe, "Kestrane.json");
  const char* const kFolder = "<folder>";
  struct Case {
    const char* name;
    const char* besideFile;
    const char* appDataFile;
    const char* legacyFile;
    Cfg want;
  } cases[] = {
      {"none", nullptr, nullptr, nullptr, {}},
      {"beside only", R"({"customer":"B"})", nullptr, nullptr, {"", "B", "", ""}},
      {"beside first",
       R"({"customer":"B"})",
       R"({"customer":"A"})",
       R"({"customer":"L"})",
       {"", "B", "", ""}},
      {"a technician's values picked up once",
       nullptr,
       R"({"customer":"A"})",
       R"({"customer":"L"})",
       {"", "A", "", ""}},
      {"then the legacy file", nullptr, nullptr, R"({"customer":"L"})", {"", "L", "", ""}},
      {"a malformed file beside gives empty values",
       R"({"customer":)",
       R"({"customer":"A"})",
       nullptr,
       {}},
      {"a folder beside cannot be read",
       kFolder,
       R"({"customer":"A"})",
       nullptr,
       {"", "A", "", ""}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(fsPath(appData_));
    std::filesystem::remove_all(fsPath(exe));
    test::makeFolder(exe);
    const std::pair<std::string, const char*> files[] = {
        {beside, c.besideFile}, {path_, c.appDataFile}, {legacy_, c.legacyFile}};
    for (const auto& [file, content] : files) {
      if (content == kFolder) {
        test::makeFolder(file);
      } else if (content) {
        put(file, content);
      }
    }
    EXPECT_EQ(show(loadCfgFor(exe)), show(c.want)) << c.name;
  }
}

// A folder beside the program is stored relative to it, so the settings still name it when the
// pen drive comes back under another letter: here the whole program folder moves elsewhere.
TEST_F(SettingsFileTest, AFolderOnTheProgramsDriveMovesWithIt) {
  const std::string e = scratch_ / "E";
  const std::string f = scratch_ / "F";
  const std::string exeE = sys::joinPath(e, "Kestrane");
  const std::string exeF = sys::joinPath(f, "Kestrane");
  test::makeFolder(exeE);
  test::makeFolder(exeF);
  struct Case {
    std::string folder;
    std::string stored;
    std::string after;
  } cases[] = {
      {sys::joinPath(exeE, "Audit Reports"), "Audit Reports", sys::joinPath(exeF, "Audit Reports")},
      {sys::joinPath(sys::joinPath(e, "Audits"), "Site A"),
       std::string("..") + sys::kPathSeparator + "Audits" + sys::kPathSeparator + "Site A",
       sys::joinPath(sys::joinPath(f, "Audits"), "Site A")},
      {exeE, ".", exeF},
  };
  for (const Case& c : cases) {
    const Cfg cfg{c.folder, "", "", ""};
    ASSERT_FALSE(cfg.saveFor(exeE));
    const std::string text = test::readFile(sys::joinPath(exeE, "Kestrane.json"));
    EXPECT_EQ(decodeCfg(text).Folder, c.stored) << c.folder;
    put(sys::joinPath(exeF, "Kestrane.json"), text);
    EXPECT_EQ(loadCfgFor(exeF).Folder, c.after) << c.folder;
  }
}

// The letterhead's logo is kept beside the settings and goes with them to another drive letter,
// as the report folder does.
TEST_F(SettingsFileTest, TheLogoIsKeptBesideTheSettingsAndMovesWithThem) {
  const std::string exeE = sys::joinPath(scratch_ / "E", "Kestrane");
  const std::string exeF = sys::joinPath(scratch_ / "F", "Kestrane");
  test::makeFolder(exeE);
  test::makeFolder(exeF);
  const std::string chosen = scratch_ / "logo from the desktop.png";
  const std::string png = "\x89PNG\r\n\x1a\n made by the test";
  put(chosen, png);

  Cfg cfg{"", "", "", "", "Fen", {"1 Road", "", ""}, "", "#123"};
  ASSERT_EQ(settingsFileFor(exeE), sys::joinPath(exeE, "Kestrane.json"));
  ASSERT_FALSE(keepLogo(chosen, settingsFileFor(exeE), cfg.Logo));
  EXPECT_EQ(cfg.Logo, sys::joinPath(exeE, "Kestrane logo.png"));
  EXPECT_EQ(test::readFile(cfg.Logo), png);
  ASSERT_FALSE(cfg.saveFor(exeE));
  const std::string text = test::readFile(sys::joinPath(exeE, "Kestrane.json"));
  EXPECT_EQ(decodeCfg(text).Logo, "Kestrane logo.png");

  // The pen drive under another letter: the logo is found there.
  put(sys::joinPath(exeF, "Kestrane.json"), text);
  put(sys::joinPath(exeF, "Kestrane logo.png"), png);
  const Cfg moved = loadCfgFor(exeF);
  EXPECT_EQ(moved.Logo, sys::joinPath(exeF, "Kestrane logo.png"));
  Error logoError;
  const Letterhead letterhead = letterheadOf(moved, logoError);
  EXPECT_FALSE(logoError) << logoError.text();
  EXPECT_EQ(letterhead, (Letterhead{"Fen", {"1 Road", "", ""}, png, "image/png", "#123"}));

  // Taken from that file by name, as /letterhead= does: the logo beside that file.
  Cfg named;
  ASSERT_FALSE(readCfgFile(sys::joinPath(exeF, "Kestrane.json"), named));
  EXPECT_EQ(show(named), show(moved));

  // Not an image: refused, and nothing is kept or changed.
  const std::string text2 = scratch_ / "notes.png";
  put(text2, "hello");
  std::string kept = "before";
  EXPECT_EQ(keepLogo(text2, settingsFileFor(exeE), kept).text(),
            "Logo left out: " + text2 + " is not a PNG or JPEG image");
  EXPECT_EQ(kept, "before");
}

TEST_F(SettingsFileTest, LetterheadOfLeavesOutWhatCannotBeUsed) {
  const Cfg cfg{"", "", "", "", "Fen", {}, scratch_ / "missing.png", "blue"};
  Error logoError;
  const Letterhead letterhead = letterheadOf(cfg, logoError);
  EXPECT_EQ(letterhead, (Letterhead{"Fen", {}, "", "", ""}));
  EXPECT_TRUE(logoError.text().starts_with("Logo left out: read " + cfg.Logo + ": "))
      << logoError.text();

  Cfg untouched{"D", "C", "", ""};
  const std::string missing = scratch_ / "none.json";
  EXPECT_TRUE(readCfgFile(missing, untouched).text().starts_with("read " + missing + ": "));
  EXPECT_EQ(show(untouched), show({"D", "C", "", ""}));
}

// A path written with Windows' separators, in this system's.
std::string native(std::string path) {
  std::replace(path.begin(), path.end(), '\\', sys::kPathSeparator);
  return path;
}

// Relative only on the same drive or share; the separators as Windows has them, both kinds read.
TEST(RelativeFolder, SameDriveOnly) {
  struct Case {
    const char* folder;
    const char* base;
    std::string want;
  } cases[] = {
      {"E:\\Kestrane\\Audit Reports", "E:\\Kestrane", native("Audit Reports")},
      {"E:\\Audits\\Site A", "E:\\Kestrane", native("..\\Audits\\Site A")},
      {"E:\\Audits", "E:\\Tools\\Kestrane", native("..\\..\\Audits")},
      {"e:\\kestrane\\reports", "E:\\Kestrane", native("reports")},
      {"E:/Kestrane/Reports/", "E:\\Kestrane\\", native("Reports")},
      {"E:\\", "E:\\Kestrane", native("..")},
      {"E:\\Kestrane", "E:\\Kestrane", "."},
      // Another drive, a share, or a folder that is relative already: as it is.
      {"F:\\Audits", "E:\\Kestrane", "F:\\Audits"},
      {"\\\\server\\share\\Audits", "E:\\Kestrane", "\\\\server\\share\\Audits"},
      {"\\\\server\\share\\Audits", "\\\\server\\other\\Kestrane", "\\\\server\\share\\Audits"},
      {"\\\\server\\share\\Audits", "\\\\Server\\Share\\Kestrane", native("..\\Audits")},
      {"Audits", "E:\\Kestrane", "Audits"},
      // A bare drive names that drive's current folder: no base to keep it against.
      {"E:Audits", "E:\\Kestrane", "E:Audits"},
      {"", "E:\\Kestrane", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relativeFolder(c.folder, c.base), c.want) << c.folder << " from " << c.base;
  }
}

TEST(ResolvedFolder, AgainstTheProgramsFolder) {
  struct Case {
    const char* folder;
    const char* base;
    std::string want;
  } cases[] = {
      {"Audit Reports", "F:\\Kestrane", native("F:\\Kestrane\\Audit Reports")},
      {"..\\Audits\\Site A", "F:\\Kestrane", native("F:\\Audits\\Site A")},
      {"..\\..\\..\\Audits", "F:\\Kestrane", native("F:\\Audits")},
      {".", "F:\\Kestrane", native("F:\\Kestrane")},
      {"F:\\Elsewhere", "G:\\Kestrane", "F:\\Elsewhere"},
      {"\\\\server\\share\\Audits", "F:\\Kestrane", "\\\\server\\share\\Audits"},
      {"", "F:\\Kestrane", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolvedFolder(c.folder, c.base), c.want) << c.folder << " in " << c.base;
  }
}

// A settings file edited by hand, or one from another program, is outside input: its hostile
// prices and ages are refused with their reasons, and the rest is used.
TEST(PricesOf, HostileSettingsAreRefusedWithTheirReasons) {
  Cfg cfg;
  cfg.PriceDesktop = "1250";
  cfg.PriceNotebook = "<img src=x>";
  cfg.PriceSsd = "-40";
  cfg.PriceMemory = "1e300";
  cfg.PriceBattery = "0";
  cfg.Currency = "12345";
  std::vector<std::string> refused;
  const Prices prices = pricesOf(cfg, refused);
  EXPECT_EQ(prices.desktop, 1250);
  EXPECT_EQ(prices.notebook, std::nullopt);
  EXPECT_EQ(prices.ssd, std::nullopt);
  EXPECT_EQ(prices.memory, std::nullopt);
  EXPECT_EQ(prices.battery, 0);
  EXPECT_EQ(prices.currency, "");
  EXPECT_EQ(join(refused, "\n"),
            "the notebook price is not a number (digits, with a point before the cents: 1250 or "
            "12.50)\n"
            "the SSD upgrade price cannot be negative\n"
            "the memory upgrade price is not a number (digits, with a point before the cents: "
            "1250 or 12.50)\n"
            "the currency symbol may not hold digits or blanks");

  const struct {
    const char* desktop;
    const char* notebook;
    int wantDesktop, wantNotebook;
    size_t refused;
  } ages[] = {
      {"", "", kDesktopReplaceYears, kNotebookReplaceYears, 0},
      {"8", " 4 ", 8, 4, 0},
      {"1", "20", 1, 20, 0},
      {"0", "21", kDesktopReplaceYears, kNotebookReplaceYears, 2},
      {"-3", "4.5", kDesktopReplaceYears, kNotebookReplaceYears, 2},
      {"99999999999", "six", kDesktopReplaceYears, kNotebookReplaceYears, 2},
  };
  for (const auto& c : ages) {
    cfg.DesktopYears = c.desktop;
    cfg.NotebookYears = c.notebook;
    refused.clear();
    const ReplacementAges got = agesOf(cfg, refused);
    EXPECT_EQ(got.desktop, c.wantDesktop) << c.desktop;
    EXPECT_EQ(got.notebook, c.wantNotebook) << c.notebook;
    EXPECT_EQ(refused.size(), c.refused) << c.desktop << " / " << c.notebook;
  }
  cfg.DesktopYears = "0";
  cfg.NotebookYears = "";
  refused.clear();
  agesOf(cfg, refused);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], "the desktop replacement age is not a whole number of years from 1 to 20");
}

}  // namespace
}  // namespace kestrane
