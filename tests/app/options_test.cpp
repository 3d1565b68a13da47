#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrane {
namespace {

// "out=[...] customer=[...] location=[...]", brackets showing any blanks at the ends.
std::string show(const Options& options) {
  return "out=[" + options.out + "] customer=[" + options.customer + "] location=[" +
         options.location + "]";
}

TEST(ParseOptions, RecognisesTheThreeOptionsInAnyLetterCase) {
  struct Case {
    std::vector<std::string> args;
    Options want;
  } cases[] = {
      {{}, {}},
      {{"/out=D:\\Reports"}, {"D:\\Reports", "", ""}},
      {{"/OUT=D:\\Reports"}, {"D:\\Reports", "", ""}},
      {{"/oUt=D:\\Reports"}, {"D:\\Reports", "", ""}},
      {{"/Customer=Acme", "/LOCATION=Head office", "/out=R"}, {"R", "Acme", "Head office"}},
      {{"/customer=Acme"}, {"", "Acme", ""}},
      // Values are taken as typed: blanks, letter case, a further "=" and a trailing backslash.
      {{"/out=R", "/customer=  Acme  Traders "}, {"R", "  Acme  Traders ", ""}},
      {{"/out=\\\\server\\share\\Audits 2025\\"}, {"\\\\server\\share\\Audits 2025\\", "", ""}},
      {{"/location=a=b"}, {"", "", "a=b"}},
      {{"/out=R", "/customer=Müller & Söhne"}, {"R", "Müller & Söhne", ""}},
      {{"/out=R", "/customer=\"quoted\""}, {"R", "\"quoted\"", ""}},
      // An empty "/out=" leaves the window mode.
      {{"/out="}, {}},
      {{"/out=", "/customer=Acme"}, {"", "Acme", ""}},
      // The latest occurrence wins, an empty one included.
      {{"/out=A", "/out=B"}, {"B", "", ""}},
      {{"/out=A", "/OUT="}, {}},
      {{"/customer=A", "/out=R", "/CUSTOMER=B"}, {"R", "B", ""}},
      {{"/location=A", "/location="}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(parseOptions(c.args)), show(c.want))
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
  EXPECT_EQ(show(parseOptions(args)), show({"R", "Acme", "Hall"}));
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
  EXPECT_EQ(show(options), show({"R", "/timeout=5", ""}));
  EXPECT_EQ(options.timeout, 30);
}

}  // namespace
}  // namespace kestrane
