// The main window's texts and the worker's crash guard, without a window. The window itself is
// driven from outside by scripts/check-gui.
#include "app/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <stdexcept>
#include <string>

#include "base/calendar.h"
#include "base/maker.h"
#include "base/sys.h"
#include "base/time_testing.h"
#include "base/zone.h"
#include "collect/standin.h"

namespace kestrane {
namespace {

TEST(MainWindowText, SuccessMessageSaysWhetherTheRowWasAdded) {
  const std::string start =
      "Audit report created for HALDEN-LT07.\n\nIt is now open in your browser - use Print > "
      "Save as PDF to make a PDF.\n\nFolder: D:\\Tools\\Audit Reports\n";
  struct Case {
    const char* summaryError;
    const char* last;
  } cases[] = {
      {"", "This PC was also added to 'Kestrane Summary.csv' (opens in Excel)."},
      // The system's reason brings its own full stop: one, not two, before "Close".
      {"open D:\\Tools\\Audit Reports\\Kestrane Summary.csv: Access is denied.",
       "This PC could NOT be added to 'Kestrane Summary.csv': open D:\\Tools\\Audit "
       "Reports\\Kestrane Summary.csv: Access is denied. Close the file if it is open in Excel, "
       "then audit again."},
      {"write S: disk full",
       "This PC could NOT be added to 'Kestrane Summary.csv': write S: disk full. Close the file "
       "if it is open in Excel, then audit again."},
      // Closing it would not help: the reason says what does.
      {"S:\\Kestrane Summary.csv is not a Kestrane summary in UTF-8; start a new summary file",
       "This PC could NOT be added to 'Kestrane Summary.csv': S:\\Kestrane Summary.csv is not a "
       "Kestrane summary in UTF-8; start a new summary file."},
  };
  for (const Case& c : cases) {
    const Error error = *c.summaryError ? Error(c.summaryError) : Error();
    EXPECT_EQ(successMessage("HALDEN-LT07", "D:\\Tools\\Audit Reports", error), start + c.last)
        << "summary error: '" << c.summaryError << "'";
  }
}

TEST(MainWindowText, SuccessMessageSaysWhyTheOverviewWasNotWritten) {
  const std::string start =
      "Audit report created for HALDEN-LT07.\n\nIt is now open in your browser - use Print > "
      "Save as PDF to make a PDF.\n\nFolder: D:\\R\n";
  const std::string added = "This PC was also added to 'Kestrane Summary.csv' (opens in Excel).";
  struct Case {
    const char* summaryError;
    const char* overviewError;
    std::string want;
  } cases[] = {
      {"", "", start + added},
      {"", "rename D:\\R\\Site Overview - Acme.html: Access is denied.",
       start + added +
           "\nThe site overview could NOT be written: rename D:\\R\\Site Overview - Acme.html: "
           "Access is denied."},
      {"write S: disk full", "write D:\\R\\Site Overview.html: disk full",
       start +
           "This PC could NOT be added to 'Kestrane Summary.csv': write S: disk full. Close the "
           "file if it is open in Excel, then audit again.\nThe site overview could NOT be "
           "written: write D:\\R\\Site Overview.html: disk full."},
  };
  for (const Case& c : cases) {
    const Error summary = *c.summaryError ? Error(c.summaryError) : Error();
    const Error overview = *c.overviewError ? Error(c.overviewError) : Error();
    EXPECT_EQ(successMessage("HALDEN-LT07", "D:\\R", summary, overview), c.want)
        << "overview error: '" << c.overviewError << "'";
  }
}

TEST(MainWindowText, StatusSaysWhenTheSettingsWereNotSaved) {
  EXPECT_EQ(withSettingsNote("Report saved: a.html  (3 observations)", Error()),
            "Report saved: a.html  (3 observations)");
  EXPECT_EQ(withSettingsNote("Report saved: a.html  (3 observations)",
                             Error("write E:\\Kestrane.json: Access is denied.")),
            "Report saved: a.html  (3 observations)  (settings not saved: write "
            "E:\\Kestrane.json: Access is denied.)");
}

TEST(MainWindowText, SavedStatusNamesTheFileWithoutItsFolder) {
  struct Case {
    const char* path;
    size_t observations;
    const char* summaryError;
    const char* status;
  } cases[] = {
      {"D:\\Tools\\Audit Reports\\Audit - Acme - PC1 - 2026-03-07 0915.html", 3, "",
       "Report saved: Audit - Acme - PC1 - 2026-03-07 0915.html  (3 observations)"},
      {"C:\\Audit - PC1 - 2026-03-07 0915.html", 0, "",
       "Report saved: Audit - PC1 - 2026-03-07 0915.html  (0 observations)"},
      {"Reports/Audit - PC1 - 2026-03-07 0915.html", 12, "",
       "Report saved: Audit - PC1 - 2026-03-07 0915.html  (12 observations)"},
      {"Audit - PC1.html", 1, "", "Report saved: Audit - PC1.html  (1 observations)"},
      // The report stands but its summary row is missing: the status line once read as a full
      // success.
      {"D:\\R\\Audit - PC1 - 2026-03-07 0915.html", 3,
       "open D:\\R\\Kestrane Summary.csv: The process cannot access the file.",
       "Report saved, but NOT added to the summary: Audit - PC1 - 2026-03-07 0915.html  (3 "
       "observations)"},
  };
  for (const Case& c : cases) {
    const Error error = *c.summaryError ? Error(c.summaryError) : Error();
    EXPECT_EQ(savedStatus(c.path, c.observations, error), c.status) << "path: " << c.path;
  }
}

TEST(MainWindowText, SavedStatusSaysWhatWasNotWritten) {
  const Error summary("open D:\\R\\Kestrane Summary.csv: The process cannot access the file.");
  const Error overview("open D:\\R\\Site Overview.html: Access is denied.");
  struct Case {
    Error summaryError;
    Error overviewError;
    const char* status;
  } cases[] = {
      {Error(), Error(), "Report saved: Audit - PC1.html  (3 observations)"},
      {summary, Error(),
       "Report saved, but NOT added to the summary: Audit - PC1.html  (3 observations)"},
      {Error(), overview,
       "Report saved, but the site overview NOT written: Audit - PC1.html  (3 observations)"},
      {summary, overview,
       "Report saved, but NOT added to the summary and the site overview NOT written: Audit - "
       "PC1.html  (3 observations)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(savedStatus("D:\\R\\Audit - PC1.html", 3, c.summaryError, c.overviewError), c.status);
  }
}

TEST(MainWindowText, OverviewStatusNamesTheFileWithoutItsFolder) {
  EXPECT_EQ(overviewStatus("D:\\R\\Site Overview - Acme.html"),
            "Site overview saved: Site Overview - Acme.html");
  EXPECT_EQ(overviewStatus("R/Site Overview.html"), "Site overview saved: Site Overview.html");
  EXPECT_EQ(overviewStatus("R/Site Overview.html", {}), "Site overview saved: Site Overview.html");
  EXPECT_EQ(overviewStatus("R/Site Overview.html", {"x.json", "Audit - A - B.json"}),
            "Site overview saved: Site Overview.html  (not on any site overview, as they could not "
            "be read: x.json, Audit - A - B.json)");
}

TEST(MainWindowText, FooterListsTheMakerInOrder) {
  EXPECT_EQ(footerText(), std::string(KESTRANE_MAKER) + "  |  " + KESTRANE_MAKER_PHONE + "  |  " +
                              KESTRANE_MAKER_EMAIL + "  |  " + KESTRANE_MAKER_WEB);
}

TEST(MainWindowText, AboutHasVersionMakerAddressContactsAndRights) {
  const std::string about = aboutText();
  // Every line break is CR LF.
  EXPECT_EQ(std::regex_search(about, std::regex("[^\r]\n|\r[^\n]|\r$")), false) << about;
  std::smatch m;
  const std::regex shape(
      "Kestrane\r\nVersion 1\\.3\r\n\r\nMade by Orvanta\r\n([^\r]+)\r\n([^\r]+)\r\n\r\n"
      "Telephone: ([^\r]+)\r\nE-mail: ([^\r]+)\r\nWeb: ([^\r]+)\r\n\r\n"
      "\xC2\xA9 20[0-9][0-9] Orvanta\\. All rights reserved\\.");
  ASSERT_TRUE(std::regex_match(about, m, shape)) << about;
  EXPECT_EQ(m[1].str() + ", " + m[2].str(), KESTRANE_MAKER_ADDRESS);
  EXPECT_EQ(m[3].str(), KESTRANE_MAKER_PHONE);
  EXPECT_EQ(m[4].str(), KESTRANE_MAKER_EMAIL);
  EXPECT_EQ(m[5].str(), KESTRANE_MAKER_WEB);
}

TEST(MainWindowCrash, LineHoldsLocalTimeZoneAndFault) {
  const DateTime when = DateTime::fromUnixNanos(1772874902123456789);  // 2026-03-07 09:15:02 UTC
  const std::string line = crashLine(when, "vector::_M_range_check");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      line, m,
      std::regex(
          "(\\d{4})-(\\d\\d)-(\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d)\\.123 ([+-])(\\d\\d)(\\d\\d) "
          "[^\r\n]+ unexpected error: vector::_M_range_check")))
      << line;
  const CivilTime local = instantToLocal(when.unixSeconds());
  const CivilTime printed{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                          std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
  EXPECT_EQ(printed, local) << line;
  const int64_t offset = (std::stoi(m[8]) * 60 + std::stoi(m[9])) * 60 * (m[7] == "-" ? -1 : 1);
  EXPECT_EQ(unixFromCivil(local) - when.unixSeconds(), offset) << line;
}

#ifndef _WIN32
TEST(MainWindowCrash, LineInAFixedZone) {
  struct Case {
    const char* tz;
    const char* line;
  } cases[] = {
      {"IST-5:30", "2026-03-07 14:45:02.123 +0530 IST unexpected error: vector::_M_range_check"},
      {"<-03>3", "2026-03-07 06:15:02.123 -0300 -03 unexpected error: vector::_M_range_check"},
  };
  for (const Case& c : cases) {
    ScopedZone zone(c.tz);
    EXPECT_EQ(crashLine(DateTime::fromUnixNanos(1772874902123456789), "vector::_M_range_check"),
              c.line)
        << c.tz;
  }
}
#endif

#ifndef _WIN32
// The local time of the earlier audit, on the 24-hour clock.
TEST(MainWindowText, RepeatQuestionInAFixedZone) {
  const struct {
    const char* tz;
    const char* question;
  } cases[] = {
      {"IST-5:30", "This PC was audited at 14:45 into this folder. Audit it again?"},
      {"<-03>3", "This PC was audited at 06:15 into this folder. Audit it again?"},
      {"<-11>11", "This PC was audited at 22:15 into this folder. Audit it again?"},
  };
  for (const auto& c : cases) {
    ScopedZone zone(c.tz);
    EXPECT_EQ(repeatQuestion(DateTime::fromUnix(1772874902)), c.question) << c.tz;
  }
}
#endif

class MainWindowGuard : public testing::Test {
 protected:
  void SetUp() override {
    log_ = sys::joinPath(sys::tempFolder(),
                         "kestrane-guard-" + std::to_string(sys::processId()) + ".log");
    sys::removeFile(log_);
  }
  void TearDown() override { sys::removeFile(log_); }

  std::string logText() const { return test::readFile(log_); }

  std::string log_;
};

TEST_F(MainWindowGuard, ResultPassesThroughAndNothingIsLogged) {
  EXPECT_FALSE(runGuarded([] { return Error(); }, {log_}));
  EXPECT_EQ(runGuarded([] { return Error("could not start PowerShell: gone"); }, {log_}).text(),
            "could not start PowerShell: gone");
  EXPECT_FALSE(sys::exists(log_));
}

// Once the crash line replaced the log, and with it the command line's earlier lines.
TEST_F(MainWindowGuard, FaultBecomesErrorAndOneLogLineAfterTheEarlierOnes) {
  ASSERT_FALSE(sys::writeFile(log_, "earlier line\r\n"));
  const Error error =
      runGuarded([]() -> Error { throw std::out_of_range("index 7 of 3"); }, {log_});
  EXPECT_EQ(error.text(), "unexpected error: index 7 of 3");
  const std::string log = logText();
  EXPECT_TRUE(std::regex_match(
      log, std::regex("earlier line\r\n"
                      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} [+-]\\d{4} [^\r\n]+ "
                      "unexpected error: index 7 of 3\r\n")))
      << log;
}

TEST_F(MainWindowGuard, FaultThatIsNoStandardExceptionIsCaughtToo) {
  EXPECT_EQ(runGuarded([]() -> Error { throw 42; }, {log_}).text(),
            "unexpected error: unknown exception");
  EXPECT_NE(logText().find(" unexpected error: unknown exception"), std::string::npos);
}

TEST_F(MainWindowGuard, UnwritableLogDoesNotHideTheError) {
  const std::string nowhere = sys::joinPath(log_ + ".missing-folder", "kestrane-error.log");
  EXPECT_EQ(runGuarded([]() -> Error { throw std::runtime_error("boom"); }, {nowhere}).text(),
            "unexpected error: boom");
  EXPECT_FALSE(sys::exists(nowhere));
}

// The command line's log gathers one line per failed run, behind whatever is there already.
TEST_F(MainWindowGuard, LogLinesAreAppended) {
  ASSERT_FALSE(sys::writeFile(log_, "earlier line\r\n"));
  appendLogLine(log_, "PowerShell printed more than 256 MB; nothing was saved");
  appendLogLine(log_, "could not start PowerShell: not found in C:\\windows");
  const std::string stamp =
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} [+-]\\d{4} [^\r\n]+ ";
  const std::string log = logText();
  EXPECT_TRUE(std::regex_match(
      log, std::regex("earlier line\r\n" + stamp +
                      "PowerShell printed more than 256 MB; nothing was saved\r\n" + stamp +
                      "could not start PowerShell: not found in C:\\\\windows\r\n")))
      << log;
}

// The log is read as UTF-8; a fault's text or a program's message may be anything.
TEST_F(MainWindowGuard, LogHoldsOnlyUtf8) {
  appendLogLine(log_, "PowerShell said: J\x94rg M\x81ller");
  (void)runGuarded([]() -> Error { throw std::runtime_error("bad \xC3"); }, {log_});
  const std::string log = logText();
  EXPECT_NE(log.find(" PowerShell said: J\xEF\xBF\xBDrg M\xEF\xBF\xBDller\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(" unexpected error: bad \xEF\xBF\xBD\r\n"), std::string::npos) << log;
}

// When the temporary folder cannot be written, the line goes to the next place that can.
TEST_F(MainWindowGuard, LogGoesToTheFirstPlaceThatCanBeWritten) {
  const std::string nowhere = sys::joinPath(log_ + ".missing-folder", "kestrane-error.log");
  const std::string second = log_ + ".second";
  const std::string third = log_ + ".third";
  EXPECT_EQ(appendLogLine({nowhere, second, third}, "could not start PowerShell: gone"), second);
  EXPECT_TRUE(test::readFile(second).ends_with(" could not start PowerShell: gone\r\n"));
  EXPECT_FALSE(sys::exists(third));
  EXPECT_EQ(
      runGuarded([]() -> Error { throw std::runtime_error("boom"); }, {nowhere, third}).text(),
      "unexpected error: boom");
  EXPECT_TRUE(test::readFile(third).ends_with(" unexpected error: boom\r\n"));
  EXPECT_EQ(appendLogLine(std::vector<std::string>{nowhere}, "x"), "");
  sys::removeFile(second);
  sys::removeFile(third);
}

TEST_F(MainWindowGuard, ErrorLogPlacesInOrder) {
  EXPECT_EQ(errorLogPaths("E:\\Audit Reports"),
            (std::vector<std::string>{errorLogPath(),
                                      sys::joinPath(sys::exeFolder(), "kestrane-error.log"),
                                      sys::joinPath("E:\\Audit Reports", "kestrane-error.log")}));
  EXPECT_EQ(errorLogPath(), sys::joinPath(sys::tempFolder(), "kestrane-error.log"));
}

// PowerShell's words or a system's reason with a line break in them stay on their own line.
TEST_F(MainWindowGuard, LogLineIsOneLine) {
  appendLogLine(log_, "could not read: File\r\n2026-01-01 00:00:00.000 +0000 UTC forged");
  const std::string log = logText();
  EXPECT_TRUE(log.ends_with(" could not read: File  2026-01-01 00:00:00.000 +0000 UTC forged\r\n"))
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(MainWindowGuard, UnwritableLogIsIgnored) {
  const std::string nowhere = sys::joinPath(log_ + ".missing-folder", "kestrane-error.log");
  appendLogLine(nowhere, "x");
  EXPECT_FALSE(sys::exists(nowhere));
}

}  // namespace
}  // namespace kestrane
