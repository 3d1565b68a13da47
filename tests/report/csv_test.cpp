#include "report/csv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "assess/build.h"
#include "audit/audit.h"
#include "audit/thresholds.h"
#include "base/calendar.h"
#include "base/casemap.h"
#include "base/sys.h"
#include "base/zone.h"
#include "collect/parser.h"
#include "collect/standin.h"
#include "report/summary_rows.h"
#include "test_support.h"

namespace kestrane {
namespace {

using test::ScratchFolder;

// Two owners of one handle would close it twice.
static_assert(!std::is_copy_constructible_v<sys::AppendFile>);
static_assert(std::is_nothrow_move_constructible_v<sys::AppendFile>);

constexpr const char* kBOM = "\xEF\xBB\xBF";
const std::string kHeader = test::summaryHeader();

// The summary's heading of column i, as the program's table names it.
std::string heading(size_t i) { return std::string(summaryHeadings().at(i)); }

Volume volume(const std::string& drive, double size, double free) {
  Volume v;
  v.Drive = drive;
  v.Size = size;
  v.Free = free;
  return v;
}

Disk disk(const std::string& type, bool ssd) {
  Disk d;
  d.Type = type;
  d.Bytes = 1e12;
  d.SSD = ssd;
  return d;
}

// A local date and time as an instant, so that the printed date is the same in every zone.
DateTime local(int year, int month, int day, int hour, int minute) {
  int64_t seconds = 0;
  EXPECT_TRUE(localToInstant(CivilTime{year, month, day, hour, minute, 0}, seconds));
  return DateTime::fromUnix(seconds);
}

// The recorded laptop, audited for a customer on 7 March 2025 at 09:15.
Audit laptop() {
  Audit audit;
  audit.Customer = "Acme Traders";
  audit.Location = "Accounts, 2nd floor";
  audit.User = "M. Brandt";
  audit.Auditor = "J. Okafor";
  audit.Date = local(2025, 3, 7, 9, 15);
  BuildAudit(ParseOutput(test::readData("collector-output.txt")), audit, audit.Date);
  return audit;
}

// A hand-made audit whose texts a spreadsheet must not take for anything but text.
Audit hostile() {
  Audit audit;
  audit.Date = local(2025, 3, 7, 14, 5);
  audit.Computer = "=HYPERLINK(\"http://example.com\")";
  audit.Customer = " Blank-led, \"quoted\" customer";
  audit.Location = "line one\nline two";
  audit.User = "@admin";
  audit.Asset = "-";
  audit.Maker = "+1 555 0100";
  audit.Model = "\tTabbed";
  audit.OSName = "  Windows 11 Pro";
  audit.OSVersion = "24H2  ";
  audit.WinLicStatus = "Licensed";
  audit.CPU = "\\.";
  audit.RAMTotal = 8 * kGiB;
  audit.Disks = {disk("HDD", false)};
  audit.Volumes = {volume("c:", 200 * kGiB, 50 * kGiB)};
  audit.Adapters = {{"Wi-Fi", "192.0.2.7", "00:11:22:33:44:55", "192.0.2.1"}};
  audit.Warn = {"A, B", "C", "-5 days"};
  return audit;
}

// What one append does to a file that starts with the given bytes (nothing: no file at all).
class AppendCSVTest : public testing::Test {
 protected:
  std::string append(const Audit& audit) {
    Error err = AppendCSV(audit, path_);
    EXPECT_FALSE(err) << err.text();
    return test::readFile(path_);
  }

  // The row alone that an append writes for audit.
  std::string rowOf(const Audit& audit) {
    sys::removeFile(path_);
    std::string bytes = append(audit);
    const std::string prefix = std::string(kBOM) + kHeader;
    EXPECT_EQ(bytes.substr(0, prefix.size()), prefix);
    return bytes.substr(prefix.size());
  }

  ScratchFolder scratch_{"kestrane-csv-test"};
  const std::string path_ = scratch_ / "Kestrane Summary.csv";
};

TEST_F(AppendCSVTest, NewFileThenSecondAppendMatchTheGoldenFile) {
  const std::string golden = test::readData("summary-two-rows.csv");
  // The laptop's row holds no line break, so the first append ends at the first one after the
  // header.
  const size_t headerEnd = std::string(kBOM).size() + std::string(kHeader).size();
  const size_t firstRowEnd = golden.find("\r\n", headerEnd) + 2;
  EXPECT_EQ(append(laptop()), golden.substr(0, firstRowEnd));
  EXPECT_EQ(append(hostile()), golden);
}

// What a file holds before one append, and what it holds after. Kept from when they went wrong:
// an empty file (left by an append that failed) never got its header, and a row was glued onto
// a last line without a line end.
TEST_F(AppendCSVTest, StartingFiles) {
  const Audit audit = hostile();
  const std::string row = rowOf(audit);
  const std::string start = std::string(kBOM) + kHeader;
  const std::string torn = start + row.substr(0, 96);
  struct Case {
    const char* name;
    std::optional<std::string> before;  // none: no file
    std::string after;
  } cases[] = {
      {"missing", std::nullopt, start + row},
      {"empty", "", start + row},
      {"ends with CR LF", start + row, start + row + row},
      {"ends with a lone LF", start + "saved elsewhere\n", start + "saved elsewhere\n" + row},
      {"ends without a line end", start + "kept as it is", start + "kept as it is\r\n" + row},
      {"ends with a lone CR", start + "kept as it is\r", start + "kept as it is\r\r\n" + row},
      {"the header alone, without a line end", start.substr(0, start.size() - 2), start + row},
      {"holds a torn row from a failed append", torn, torn + "\r\n" + row},
  };
  for (const Case& c : cases) {
    sys::removeFile(path_);
    if (c.before) {
      ASSERT_FALSE(sys::writeFile(path_, *c.before));
    }
    EXPECT_EQ(append(audit), c.after) << "case: " << c.name;
  }
}

// A disk that fills up during the append: once, the part of the row that fitted stayed, and the
// next audit's row was glued onto it.
TEST_F(AppendCSVTest, AppendThatFailsPartWayLeavesTheFileAsItWas) {
  Audit audit = hostile();
  // Longer than the writer's buffer, so that the row reaches the file in several writes.
  audit.Warn.push_back(std::string(5000, 'w'));
  const std::string row = rowOf(audit);
  const std::string start = std::string(kBOM) + kHeader;
  const std::string expectedError = "write " + path_ + ": " + sys::errorText(test::diskFullCode());
  struct Case {
    const char* name;
    std::optional<std::string> before;
    uint64_t room;
  } cases[] = {
      {"no room at all", start + row, 0},
      {"room for one byte", start + row, 1},
      {"room for the line end in front only", start + "kept as it is", 2},
      {"room for the first buffer", start + row, 4096},
      {"room for all but the last byte", start + row, row.size() - 1},
      {"a new file: mark and header only", std::nullopt, start.size()},
      {"a new file: part of the mark", std::nullopt, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sys::removeFile(path_);
    if (c.before) {
      ASSERT_FALSE(sys::writeFile(path_, *c.before));
    }
    {
      test::SmallDisk disk(scratch_.path(), c.room);
      EXPECT_EQ(AppendCSV(audit, path_).text(), expectedError);
    }
    // A file that was not there stays empty; the next append gives it its header.
    EXPECT_EQ(test::readFile(path_), c.before.value_or(""));
    EXPECT_EQ(append(audit),
              c.before ? *c.before + (c.before->ends_with('\n') ? "" : "\r\n") + row : start + row);
  }
}

// A summary begun before the readiness column keeps its 22 columns: the row is cut to fit the
// header it lands under, so a spreadsheet never finds a row wider than its header.
TEST_F(AppendCSVTest, SummaryWithTheOlderHeaderGetsRowsOfItsWidth) {
  // The header and a row as that version wrote them.
  const std::string older = test::readData("summary-before-readiness.csv");
  ASSERT_FALSE(sys::writeFile(path_, older));
  // The laptop's row without its last cell.
  EXPECT_EQ(append(laptop()),
            older +
                "07-03-2025 09:15 AM,HALDEN-LT07,Acme Traders,\"Accounts, 2nd floor\",M. "
                "Brandt,,Corvell Systems,Lumen 14 G3,CVL8K2M4Q7,Notebook,Windows 10 Pro 22H2 "
                "(build 19045.4412),Activated,Vantic(R) Core(TM) V5-4380U CPU @ 2.10GHz,16 GB  "
                "(2 of 2 slots used),512 GB SSD (NVMe),Yes,58 GB (23%),\"Microsoft Office "
                "Professional Plus 2021 - en-us 16.0.14332.20706; Click-to-Run: "
                "ProPlus2021Retail,VisioStd2021Retail, 64-bit, version "
                "16.0.14332.20706\",Windows Defender,192.168.20.57,3C:58:C2:4E:91:0B,\"Windows "
                "10 support ends on 14-10-2025 (security updates after that only with paid "
                "ESU). Plan upgrade to Windows 11. | This PC cannot be upgraded to Windows "
                "11: processor "
                "not supported (Vantic(R) Core(TM) V5-4380U CPU @ 2.10GHz, 7th generation). | "
                "Last Windows update was installed 297 days ago (14-05-2024) - run Windows "
                "Update. | Office 21, Office21VisioStd2021R_Grace is NOT activated "
                "(Notification mode).\""
                "\r\n");
}

// A summary whose columns were deleted, moved or added in a spreadsheet gets each value under its
// own heading. Once a summary without "Location" got every later value one column to the left.
TEST_F(AppendCSVTest, RowsFollowTheFileHeaderByName) {
  Audit audit;
  audit.Computer = "PC-7";
  audit.Customer = "Acme";
  audit.Location = "Hall";
  audit.User = "Ann";
  const std::string full = "-,PC-7,Acme,Hall,Ann,,,,,,,,,-,,No,,Not installed,None found,,,,\r\n";
  ASSERT_EQ(rowOf(audit), full);
  const std::string date = heading(0), computer = heading(1), customer = heading(2),
                    location = heading(3), user = heading(4);
  std::string noLocation = kHeader;
  noLocation.erase(noLocation.find(location + ","), location.size() + 1);
  // The customer's heading with a doubled quote in its middle, as a near miss.
  const std::string nearCustomer = customer.substr(0, 4) + "\"\"" + customer.substr(4);
  struct Case {
    const char* name;
    std::string header;  // the file's first line; the file holds nothing else
    std::string row;
  } cases[] = {
      {"every column", std::string(kBOM) + kHeader, full},
      {"Location deleted", std::string(kBOM) + noLocation,
       "-,PC-7,Acme,Ann,,,,,,,,,-,,No,,Not installed,None found,,,,\r\n"},
      {"another order", computer + "," + date + "," + user + "," + customer + "\r\n",
       "PC-7,-,Ann,Acme\r\n"},
      {"headings Kestrane does not know", "Notes," + computer + ",Room," + customer + ",\r\n",
       ",PC-7,,Acme,\r\n"},
      {"the same heading twice", computer + "," + computer + "\r\n", "PC-7,PC-7\r\n"},
      {"quoted headings", "\"" + computer + "\",\"" + nearCustomer + "\",\"" + customer + "\"\r\n",
       "PC-7,,Acme\r\n"},
      {"a quoted heading holding a comma and a line end", "\"Room,\r\nfloor\"," + user + "\r\n",
       ",Ann\r\n"},
      {"blanks around headings, another letter case",
       " " + toLower(computer) + " ,\t" + toUpper(customer) + "\n", "PC-7,Acme\r\n"},
      {"a header without a line end", customer + "," + user,
       customer + "," + user + "\r\nAcme,Ann\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(sys::writeFile(path_, c.header));
    const std::string after = append(audit);
    EXPECT_EQ(after, c.header.ends_with('\n') ? c.header + c.row : c.row) << "case: " << c.name;
  }
}

// UTF-16 with units of two bytes, low byte first.
std::string utf16(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out.append({c, '\0'});
  return out;
}

// A summary that is no Kestrane summary in UTF-8 is refused whole rather than given a row in
// the wrong form: once a UTF-16 summary got a UTF-8 row, garbage to every reader, and no error.
TEST_F(AppendCSVTest, SummaryThatIsNotOursInUtf8IsRefused) {
  const std::string refusal =
      path_ + " is not a Kestrane summary in UTF-8; start a new summary file";
  struct Case {
    const char* name;
    std::string before;
  } cases[] = {
      // Excel's "Unicode Text": UTF-16 with its byte-order mark, tab-separated.
      {"UTF-16 LE with its mark",
       "\xFF\xFE" + utf16(heading(0) + "\t" + heading(1) + "\r\nx\ty\r\n")},
      {"UTF-16 BE with its mark", std::string("\xFE\xFF\0A\0u\0d\0i\0t", 12)},
      {"UTF-16 without a mark", utf16(std::string(kHeader))},
      {"the UTF-16 mark alone", "\xFF\xFE"},
      {"NUL bytes after our header", std::string(kBOM) + kHeader + std::string("a\0b\r\n", 5)},
      {"none of our headings", "Name,Address\r\nx,y\r\n"},
      // A spreadsheet that saved it with another list separator.
      {"semicolons", std::string(kBOM) + heading(0) + ";" + heading(1) + ";" + heading(2) + "\r\n"},
      {"the UTF-8 mark alone", kBOM},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(sys::writeFile(path_, c.before));
    EXPECT_EQ(AppendCSV(hostile(), path_).text(), refusal) << "case: " << c.name;
    EXPECT_EQ(test::readFile(path_), c.before) << "case: " << c.name;
  }
}

TEST_F(AppendCSVTest, EmptyAuditGivesEmptyCellsAndTheHelpersDashes) {
  EXPECT_EQ(rowOf(Audit()), "-,,,,,,,,,,,,,-,,No,,Not installed,None found,,,,\r\n");
}

// Each value goes in as the only observation, the cell before the last (the readiness, empty
// here).
TEST_F(AppendCSVTest, QuotingAndFormulaGuard) {
  const std::string emptyRow = rowOf(Audit());
  const std::string before = emptyRow.substr(0, emptyRow.size() - 3);
  struct Case {
    const char* name;
    std::string value;
    std::string cell;
  } cases[] = {
      {"plain", "Disk nearly full", "Disk nearly full"},
      {"comma", "A, B | C", "\"A, B | C\""},
      {"double quotes doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"leading blank", " lead", "\" lead\""},
      {"leading no-break space U+00A0", "\xC2\xA0lead", "\"\xC2\xA0lead\""},
      {"leading ideographic space U+3000", "\xE3\x80\x80lead", "\"\xE3\x80\x80lead\""},
      {"leading form feed", "\flead", "\"\flead\""},
      {"a trailing blank needs nothing", "trail ", "trail "},
      {"white space only, one byte", " ", "\" \""},
      {"backslash and full stop", "\\.", "\"\\.\""},
      {"backslash, full stop and more", "\\.x", "\\.x"},
      {"LF becomes CR LF", "a\nb", "\"a\r\nb\""},
      {"CR LF stays one CR LF", "a\r\nb", "\"a\r\nb\""},
      {"lone CR dropped", "a\rb", "\"ab\""},
      {"CR at the end dropped", "ab\r", "\"ab\""},
      // Repaired to U+FFFD, which is no white space either: no quotes.
      {"not UTF-8 at the start", "\xFF lead", "\xEF\xBF\xBD lead"},
      {"formula", "=SUM(A1)", "'=SUM(A1)"},
      {"minus", "-5", "'-5"},
      {"plus", "+1 555", "'+1 555"},
      {"at", "@home", "'@home"},
      {"lone minus", "-", "-"},
      {"lone equals", "=", "="},
      {"equals later", "x=1", "x=1"},
      {"guarded and quoted", "=1,2", "\"'=1,2\""},
      {"formula behind a blank is not guarded", " =1", "\" =1\""},
      // Tab and CR: guarded beyond the classic four, as OWASP lists them.
      {"leading tab", "\t=1+1", "'\t=1+1"},
      {"leading CR", "\r=1+1", "\"'=1+1\""},
      {"lone tab", "\t", "\"\t\""},
  };
  for (const Case& c : cases) {
    Audit audit;
    audit.Warn = {c.value};
    EXPECT_EQ(rowOf(audit), before + c.cell + ",\r\n") << "case: " << c.name;
  }
}

// Rows around and beyond the writer's 4096-byte buffer come out whole.
TEST_F(AppendCSVTest, LongRows) {
  const std::string emptyRow = rowOf(Audit());
  const size_t fixed = std::string(kBOM).size() + std::string(kHeader).size() + emptyRow.size();
  for (size_t total : {4095u, 4096u, 4097u, 8192u, 10000u, 100000u}) {
    // Quoted, with a doubled quote first, so that the writer's pieces straddle the buffer's end
    // at varying places; the cell is 4 bytes longer than the run of x.
    const std::string xs(total - fixed - 4, 'x');
    Audit audit;
    audit.Warn = {"\"" + xs};
    sys::removeFile(path_);
    EXPECT_EQ(append(audit), std::string(kBOM) + kHeader + emptyRow.substr(0, emptyRow.size() - 3) +
                                 "\"\"\"" + xs + "\",\r\n")
        << "file of " << total << " bytes";
  }
  // The same with nothing buffered before it: a second append has no header.
  Audit audit;
  audit.Warn = {std::string(9000, 'y')};
  sys::removeFile(path_);
  const std::string first = append(audit);
  EXPECT_EQ(append(audit),
            first + first.substr(std::string(kBOM).size() + std::string(kHeader).size()));
}

TEST_F(AppendCSVTest, TargetThatCannotBeOpenedGivesTheErrorAndWritesNothing) {
  const std::string file = scratch_ / "a file";
  ASSERT_FALSE(sys::writeFile(file, "x"));
  const std::string folder = scratch_ / "a folder";
  test::makeFolder(folder);
  struct Case {
    const char* name;
    std::string path;
    unsigned long code;  // the system's error code, POSIX then Windows
  } cases[] = {
      // ENOTDIR; ERROR_PATH_NOT_FOUND.
      {"parent is a regular file", sys::joinPath(file, "Kestrane Summary.csv"),
       test::onWindows() ? 3ul : 20ul},
      // EISDIR; ERROR_ACCESS_DENIED.
      {"a folder at the path", folder, test::onWindows() ? 5ul : 21ul},
  };
  for (const Case& c : cases) {
    Error err = AppendCSV(hostile(), c.path);
    EXPECT_EQ(err.text(), "open " + c.path + ": " + sys::errorText(c.code)) << "case: " << c.name;
  }
  EXPECT_EQ(test::readFile(file), "x");
}

TEST_F(AppendCSVTest, FirstWriteErrorIsReturned) {
  // A device that takes no byte (Wine shows the host's root as Z:): the byte-order mark fails
  // unnoticed, the buffered header and row then fail and that error comes back.
  const std::string full = test::onWindows() ? "Z:\\dev\\full" : "/dev/full";
  Error err = AppendCSV(hostile(), full);
  // ENOSPC; ERROR_DISK_FULL.
  EXPECT_EQ(err.text(), "write " + full + ": " + sys::errorText(test::onWindows() ? 112 : 28));
}

TEST(CSVRow, RecordedLaptop) {
  const std::vector<std::string> want{
      "07-03-2025 09:15 AM",
      "HALDEN-LT07",
      "Acme Traders",
      "Accounts, 2nd floor",
      "M. Brandt",
      "",
      "Corvell Systems",
      "Lumen 14 G3",
      "CVL8K2M4Q7",
      "Notebook",
      "Windows 10 Pro 22H2 (build 19045.4412)",
      "Activated",
      "Vantic(R) Core(TM) V5-4380U CPU @ 2.10GHz",
      "16 GB  (2 of 2 slots used)",
      "512 GB SSD (NVMe)",
      "Yes",
      "58 GB (23%)",
      "Microsoft Office Professional Plus 2021 - en-us 16.0.14332.20706; Click-to-Run: "
      "ProPlus2021Retail,VisioStd2021Retail, 64-bit, version 16.0.14332.20706",
      "Windows Defender",
      "192.168.20.57",
      "3C:58:C2:4E:91:0B",
      "Windows 10 support ends on 14-10-2025 (security updates after that only with paid ESU). "
      "Plan upgrade to Windows 11. | This PC cannot be upgraded to Windows 11: processor not "
      "supported "
      "(Vantic(R) Core(TM) V5-4380U CPU @ 2.10GHz, 7th generation). | Last Windows update was "
      "installed 297 days ago (14-05-2024) - run Windows Update. | Office 21, "
      "Office21VisioStd2021R_Grace is NOT activated (Notification mode).",
      "No",
  };
  EXPECT_EQ(CSVRow(laptop()), want);
}

TEST(CSVRow, CFreeTakesTheLastDriveCOfNonZeroSize) {
  struct Case {
    const char* name;
    std::vector<Volume> volumes;
    std::string want;
  } cases[] = {
      {"none", {}, ""},
      {"C: a quarter free", {volume("C:", 200 * kGiB, 50 * kGiB)}, "50 GB (25%)"},
      {"lower-case c:", {volume("c:", 200 * kGiB, 50 * kGiB)}, "50 GB (25%)"},
      {"only D:", {volume("D:", 200 * kGiB, 50 * kGiB)}, ""},
      {"C: of size 0", {volume("C:", 0, 50 * kGiB)}, ""},
      {"C:\\ is not C:", {volume("C:\\", 200 * kGiB, 50 * kGiB)}, ""},
      {"the last of two wins",
       {volume("C:", 100 * kGiB, 10 * kGiB), volume("c:", 100 * kGiB, 20 * kGiB)},
       "20 GB (20%)"},
      {"a later C: of size 0 does not count",
       {volume("C:", 100 * kGiB, 10 * kGiB), volume("c:", 0, 0)},
       "10 GB (10%)"},
      {"half rounds to even", {volume("C:", 8 * kGiB, 1 * kGiB)}, "1.0 GB (12%)"},
      {"rounds up above the half", {volume("C:", 3 * kGiB, 2 * kGiB)}, "2.0 GB (67%)"},
      {"nothing free", {volume("C:", 100 * kGiB, 0)}, "- (0%)"},
  };
  for (const Case& c : cases) {
    Audit audit;
    audit.Volumes = c.volumes;
    EXPECT_EQ(CSVRow(audit)[16], c.want) << "case: " << c.name;
  }
}

TEST(CSVRow, AddressesOfTheFirstAdapter) {
  struct Case {
    const char* name;
    std::vector<Adapter> adapters;
    std::string ip, mac;
  } cases[] = {
      {"none", {}, "", ""},
      {"one adapter",
       {{"Wi-Fi", "192.0.2.7", "00:11:22:33:44:55", "192.0.2.1"}},
       "192.0.2.7",
       "00:11:22:33:44:55"},
      {"first of two",
       {{"LAN", "10.0.0.2", "AA-BB", "-"}, {"Wi-Fi", "10.0.0.3", "CC-DD", "-"}},
       "10.0.0.2",
       "AA-BB"},
      {"no IPv4 address", {{"Wi-Fi", "", "00:11", "-"}}, "", "00:11"},
      // Once read back from the adapter's line, such a description filled both cells.
      {"separators in the description",
       {{"X | IP =1+1 | MAC @x", "1.2.3.4", "01", "-"}},
       "1.2.3.4",
       "01"},
  };
  for (const Case& c : cases) {
    Audit audit;
    audit.Adapters = c.adapters;
    const std::vector<std::string> row = CSVRow(audit);
    EXPECT_EQ(row[19], c.ip) << "case: " << c.name;
    EXPECT_EQ(row[20], c.mac) << "case: " << c.name;
  }
}

TEST(CSVRow, DerivedCells) {
  Audit audit;
  EXPECT_EQ(CSVRow(audit)[0], "-");
  EXPECT_EQ(CSVRow(audit)[10], "");
  EXPECT_EQ(CSVRow(audit)[15], "No");
  EXPECT_EQ(CSVRow(audit)[21], "");

  audit.OSName = "Windows 11 Pro";
  EXPECT_EQ(CSVRow(audit)[10], "Windows 11 Pro");
  audit.OSName = "";
  audit.OSVersion = "23H2";
  EXPECT_EQ(CSVRow(audit)[10], "23H2");

  audit.Disks = {disk("HDD", false), disk("SSD", true)};
  EXPECT_EQ(CSVRow(audit)[15], "Yes");

  audit.Warn = {"A", "B"};
  audit.Good = {"never written"};
  EXPECT_EQ(CSVRow(audit)[21], "A | B");
}

TEST(CSVRow, NoProductKeyEvenInFull) {
  Audit audit = laptop();
  audit.FullKey = true;
  audit.InstalledKey = "VK7JG-NPHTM-C97JM-9MPGT-3V66T";
  audit.OEMKey = "W269N-WFGWX-YVC9B-4J6C9-T83GX";
  audit.WinKey5 = "3V66T";
  for (const std::string& cell : CSVRow(audit)) {
    EXPECT_EQ(cell.find("3V66T"), std::string::npos) << cell;
    EXPECT_EQ(cell.find("T83GX"), std::string::npos) << cell;
  }
}

}  // namespace
}  // namespace kestrane
