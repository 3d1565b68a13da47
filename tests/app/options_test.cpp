#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "base/sys.h"
#include "collect/standin.h"

namespace kestrane {
namespace {

// "out=[...] customer=[...] location=[...] user=[...] asset=[...] auditor=[...] keys=0
// overview=0", brackets showing any blanks at the ends; an absent user shows as "user=absent".
std::string show(const Options& options) {
  return "out=[" + options.out + "] customer=[" + options.customer + "] location=[" +
         options.location + "] user=" + (options.user ? "[" + *options.user + "]" : "absent") +
         " asset=[" + options.asset + "] auditor=[" + options.auditor + "] notes=[" +
         options.notes + "] keys=" + (options.keys ? "1" : "0") +
         " overview=" + (options.overview ? "1" : "0") +
         " inventory=" + (options.inventory ? "1" : "0") + " letterhead=[" + options.letterhead +
         "]";
}

// The form values of an audit, in the same manner.
std::string show(const Audit& audit) {
  return "customer=[" + audit.Customer + "] location=[" + audit.Location + "] user=[" + audit.User +
         "] asset=[" + audit.Asset + "] auditor=[" + audit.Auditor + "] notes=[" + audit.Notes +
         "] keys=" + (audit.FullKey ? "1" : "0");
}

TEST(ParseOptions, RecognisesTheThreeOptionsInAnyLetterCase) {
  struct Case {
    std::vector<std::string> args;
    Options want;
  } cases[] = {
      {{}, {}},
      {{"/out=D:\\Reports"}, {.out = "D:\\Reports", .customer = "", .location = ""}},
      {{"/OUT=D:\\Reports"}, {.out = "D:\\Reports", .customer = "", .location = ""}},
      {{"/oUt=D:\\Reports"}, {.out = "D:\\Reports", .customer = "", .location = ""}},
      {{"/Customer=Acme", "/LOCATION=Head office", "/out=R"},
       {.out = "R", .customer = "Acme", .location = "Head office"}},
      {{"/customer=Acme"}, {.out = "", .customer = "Acme", .location = ""}},
      // Values are taken as typed: blanks, letter case, a further "=" and a trailing backslash.
      {{"/out=R", "/customer=  Acme  Traders "},
       {.out = "R", .customer = "  Acme  Traders ", .location = ""}},
      {{"/out=\\\\server\\share\\Audits 2025\\"},
       {.out = "\\\\server\\share\\Audits 2025\\", .customer = "", .location = ""}},
      {{"/location=a=b"}, {.out = "", .customer = "", .location = "a=b"}},
      {{"/out=R", "/customer=Müller & Söhne"},
       {.out = "R", .customer = "Müller & Söhne", .location = ""}},
      {{"/out=R", "/customer=\"quoted\""}, {.out = "R", .customer = "\"quoted\"", .location = ""}},
      // An empty "/out=" leaves the window mode.
      {{"/out="}, {}},
      {{"/out=", "/customer=Acme"}, {.out = "", .customer = "Acme", .location = ""}},
      // The latest occurrence wins, an empty one included.
      {{"/out=A", "/out=B"}, {.out = "B", .customer = "", .location = ""}},
      {{"/out=A", "/OUT="}, {}},
      {{"/customer=A", "/out=R", "/CUSTOMER=B"}, {.out = "R", .customer = "B", .location = ""}},
      {{"/location=A", "/location="}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(parseOptions(c.args)), show(c.want))
        << "args: " << testing::PrintToString(c.args);
  }
}

TEST(ParseOptions, RecognisesTheFormFields) {
  struct Case {
    std::vector<std::string> args;
    Options want;
  } cases[] = {
      {{"/user=Marta Brandt", "/asset=HC-0042", "/auditor=Jonas Weir"},
       {.user = "Marta Brandt", .asset = "HC-0042", .auditor = "Jonas Weir"}},
      {{"/USER=m", "/Asset=a", "/AUDITOR=j"}, {.user = "m", .asset = "a", .auditor = "j"}},
      {{"/NOTES=Fan cleaned; PSU noisy"}, {.notes = "Fan cleaned; PSU noisy"}},
      // Values as typed, the latest wins.
      {{"/user= Marta ", "/asset=a=b", "/auditor=A", "/auditor=B"},
       {.user = " Marta ", .asset = "a=b", .auditor = "B"}},
      // Given empty is not absent: the user then stays empty instead of the signed-in one.
      {{"/user="}, {.user = ""}},
      {{"/user=M", "/user="}, {.user = ""}},
      {{"/asset=A", "/ASSET="}, {}},
      {{"/keys"}, {.keys = true}},
      {{"/Letterhead=E:\\Company\\Kestrane.json"}, {.letterhead = "E:\\Company\\Kestrane.json"}},
      {{"/letterhead=A", "/LETTERHEAD="}, {}},
      {{"/KEYS"}, {.keys = true}},
      {{"/Keys", "/keys"}, {.keys = true}},
      {{"/out=R", "/keys", "/customer=Acme"}, {.out = "R", .customer = "Acme", .keys = true}},
      // Near misses of the switch are other arguments.
      {{"/keys="}, {}},
      {{"/keys=yes"}, {}},
      {{"/key"}, {}},
      {{"/keyss"}, {}},
      {{"keys"}, {}},
      {{"/users=M"}, {}},
      {{"/user"}, {}},
      {{"/assets=A", "/audit=J", "/auditors=J"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(parseOptions(c.args)), show(c.want))
        << "args: " << testing::PrintToString(c.args);
  }
}

TEST(ParseOptions, InventoryIsASwitch) {
  struct Case {
    std::vector<std::string> args;
    Options want;
  } cases[] = {
      {{"/inventory"}, {.inventory = true}},
      {{"/INVENTORY"}, {.inventory = true}},
      {{"/out=R", "/Inventory", "/keys"}, {.out = "R", .keys = true, .inventory = true}},
      // Near misses are other arguments: the file is left out unless asked for plainly.
      {{"/inventory="}, {}},
      {{"/inventory=yes"}, {}},
      {{"/inventorys"}, {}},
      {{"/inventor"}, {}},
      {{"inventory"}, {}},
      {{"-inventory"}, {}},
      {{"/customer=/inventory"}, {.customer = "/inventory"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(parseOptions(c.args)), show(c.want))
        << "args: " << testing::PrintToString(c.args);
  }
}

TEST(ParseOptions, OverviewIsASwitch) {
  struct Case {
    std::vector<std::string> args;
    Options want;
  } cases[] = {
      {{"/overview"}, {.overview = true}},
      {{"/OVERVIEW"}, {.overview = true}},
      {{"/Overview", "/out=D:\\Reports"}, {.out = "D:\\Reports", .overview = true}},
      {{"/out=R", "/overview", "/keys"}, {.out = "R", .keys = true, .overview = true}},
      // With an empty "/out=" it stays: the overviews then go to the window's folder.
      {{"/overview", "/out="}, {.overview = true}},
      // Near misses are other arguments, and an audit stays an audit.
      {{"/overview="}, {}},
      {{"/overview=yes", "/out=R"}, {.out = "R"}},
      {{"/overviews"}, {}},
      {{"/overvie"}, {}},
      {{"overview"}, {}},
      {{"-overview"}, {}},
      {{"/customer=/overview"}, {.customer = "/overview"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(parseOptions(c.args)), show(c.want))
        << "args: " << testing::PrintToString(c.args);
  }
}

TEST(CommandLineAudit, CarriesTheFormValues) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{"/out=R"}, "customer=[] location=[] user=[signed-in] asset=[] auditor=[] notes=[] keys=0"},
      {{"/out=R", "/customer= Acme ", "/location=Hall", "/user=Marta", "/asset=HC-1",
        "/auditor=Jonas", "/keys"},
       "customer=[ Acme ] location=[Hall] user=[Marta] asset=[HC-1] auditor=[Jonas] notes=[] "
       "keys=1"},
      {{"/out=R", "/user="}, "customer=[] location=[] user=[] asset=[] auditor=[] notes=[] keys=0"},
      // The notes as an audit keeps them (notesText).
      {{"/out=R", "/notes= Fan cleaned\r\nPSU noisy "},
       "customer=[] location=[] user=[signed-in] asset=[] auditor=[] notes=[Fan cleaned\nPSU "
       "noisy] "
       "keys=0"},
  };
  for (const Case& c : cases) {
    const Audit audit = commandLineAudit(parseOptions(c.args), "signed-in");
    EXPECT_EQ(show(audit), c.want) << "args: " << testing::PrintToString(c.args);
    EXPECT_TRUE(audit.Date.isZero() && audit.Computer.empty() && audit.Software.empty())
        << "args: " << testing::PrintToString(c.args);
  }
}

TEST(ParseOptions, IgnoresEverythingElse) {
  const std::vector<std::string> cases[] = {
      {"report"},
      {"/help"},
      {"/?"},
      {""},
      {"/out"},
      {"/out:D:\\Reports"},
      {"/out =D:\\Reports"},
      {" /out=D:\\Reports"},
      {"-out=D:\\Reports"},
      {"--out=D:\\Reports"},
      {"out=D:\\Reports"},
      {"/outfolder=D:\\Reports"},
      {"/customers=Acme"},
      {"/cust=Acme"},
      // Only ASCII letters fold: a long s, a dotted capital I or a full-width slash makes
      // another name.
      {"/cu\xC5\xBFtomer=Acme"},
      {"/locat\xC4\xB0on=Hall"},
      {"\xEF\xBC\x8Fout=R"},
      {"report", "/help", "/out", "x=y"},
  };
  for (const std::vector<std::string>& args : cases) {
    EXPECT_EQ(show(parseOptions(args)), show(Options{}))
        << "args: " << testing::PrintToString(args);
  }
}

TEST(ParseOptions, OtherArgumentsDoNotDisturbTheOptions) {
  const std::vector<std::string> args = {"/help", "/out=R", "report",        "/Customer=Acme",
                                         "/out",  "/x=y",   "/location=Hall"};
  EXPECT_EQ(show(parseOptions(args)), show({.out = "R", .customer = "Acme", .location = "Hall"}));
}

TEST(ParseOptions, TimeoutTakesWholeSecondsFromOne) {
  struct Case {
    std::vector<std::string> args;
    int want;  // 0: the default
  } cases[] = {
      {{}, 0},
      {{"/timeout=5"}, 5},
      {{"/TIMEOUT=600"}, 600},
      {{"/Timeout=007"}, 7},
      {{"/timeout=999999999"}, 999999999},
      // Ignored: not a whole number from 1 up, in digits alone.
      {{"/timeout=0"}, 0},
      {{"/timeout="}, 0},
      {{"/timeout=-5"}, 0},
      {{"/timeout=+5"}, 0},
      {{"/timeout= 5"}, 0},
      {{"/timeout=5 "}, 0},
      {{"/timeout=5s"}, 0},
      {{"/timeout=1.5"}, 0},
      {{"/timeout=\xEF\xBC\x95"}, 0},  // a full-width 5
      {{"/timeout=4294967301"}, 0},    // would wrap round to 5
      {{"/timeout 5"}, 0},
      // The latest valid one wins; an invalid one leaves the earlier.
      {{"/timeout=5", "/timeout=9"}, 9},
      {{"/timeout=5", "/timeout=x"}, 5},
      {{"/timeout=5", "/timeout=0"}, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseOptions(c.args).timeout, c.want) << "args: " << testing::PrintToString(c.args);
  }
  // It does not disturb the others, nor they it.
  const std::vector<std::string> args = {"/timeout=30", "/out=R", "/customer=/timeout=5"};
  const Options options = parseOptions(args);
  EXPECT_EQ(show(options), show(Options{.out = "R", .customer = "/timeout=5"}));
  EXPECT_EQ(options.timeout, 30);
}

// A command-line audit's letterhead: the saved one, or another settings file's; what cannot be
// used is left out with a note, and the audit goes on.
TEST(CommandLineLetterhead, SavedOrNamedFile) {
  const test::ScratchFolder scratch("kestrane-options-letterhead");
  const std::string exe = scratch / "Kestrane";
  test::makeFolder(exe);
  const std::string png = "\x89PNG\r\n\x1a\n made by the test";
  ASSERT_FALSE(sys::writeFile(sys::joinPath(exe, "Kestrane logo.png"), png));
  ASSERT_FALSE((Cfg{"", "", "", "", "Saved Ltd", {}, sys::joinPath(exe, "Kestrane logo.png"), ""})
                   .saveFor(exe));
  const std::string shared = scratch / "shared.json";
  ASSERT_FALSE((Cfg{"", "", "", "", "Shared Ltd", {}, "nowhere.png", "#fff"}).saveTo(shared));
  const std::string missing = scratch / "missing.json";
  // Damaged files once gave the maker's details, no note and exit status 0.
  const auto damaged = [&](const char* name, const char* text) {
    const std::string path = scratch / name;
    EXPECT_FALSE(sys::writeFile(path, text));
    return path;
  };
  const std::string cut = damaged("cut.json", "{\"company\": \"Cut Lt");
  const std::string empty = damaged("empty.json", "");
  const std::string array = damaged("array.json", "[{\"company\": \"Array Ltd\"}]");
  const std::string number = damaged("number.json", "{\"company\": 7, \"line1\": \"Main St\"}");
  const std::string lines =
      damaged("lines.json", "{\"company\": \"Typed Ltd\", \"LINE2\": [\"x\"]}");

  struct Case {
    const char* name;
    std::string file;
    std::string company;
    bool logo;
    std::string note;  // its start
  } cases[] = {
      {"the saved letterhead", "", "Saved Ltd", true, ""},
      {"another file's, whose logo is missing", shared, "Shared Ltd", false,
       "Logo left out: read " + sys::joinPath(scratch.path(), "nowhere.png") + ": "},
      {"an unreadable file: none at all", missing, "", false,
       "Letterhead not used: read " + missing + ": "},
      {"a file cut short", cut, "", false, "Letterhead not used: read " + cut + ": not valid JSON"},
      {"an empty file", empty, "", false, "Letterhead not used: read " + empty + ": empty"},
      {"an array", array, "", false, "Letterhead not used: read " + array + ": not a JSON object"},
      {"a number for a text", number, "", false,
       "Letterhead not used: read " + number + ": \"company\" is not a text"},
      {"a list for a text, its key in other letter case", lines, "", false,
       "Letterhead not used: read " + lines + ": \"LINE2\" is not a text"},
  };
  for (const Case& c : cases) {
    std::string note = "before";
    const Letterhead letterhead = commandLineLetterhead(Options{.letterhead = c.file}, exe, note);
    EXPECT_EQ(letterhead.company, c.company) << c.name;
    EXPECT_EQ(letterhead.logo, c.logo ? png : "") << c.name;
    EXPECT_TRUE(note.starts_with(c.note) && (c.note.empty() == note.empty()))
        << c.name << ": " << note;
    // A letterhead asked for by name and not used, in whole or in part, ends the run with status
    // 2; the saved one's logo does not.
    EXPECT_EQ(letterheadMissed(Options{.letterhead = c.file}, note),
              !c.file.empty() && !c.note.empty())
        << c.name;
  }
  EXPECT_FALSE(letterheadMissed(Options{}, "Logo left out: read x.png: gone"));

  // The program's own settings damaged: no letterhead, and the log says why, though the run
  // asked for none by name.
  const std::string broken = scratch / "Broken";
  test::makeFolder(broken);
  const std::string beside = sys::joinPath(broken, "Kestrane.json");
  ASSERT_FALSE(sys::writeFile(beside, "{\"company\": \"Cut Lt"));
  std::string note;
  EXPECT_EQ(commandLineLetterhead(Options{}, broken, note).company, "");
  EXPECT_EQ(note, "Letterhead not used: read " + beside + ": not valid JSON");
  EXPECT_FALSE(letterheadMissed(Options{}, note));
}

}  // namespace
}  // namespace kestrane
