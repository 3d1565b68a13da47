#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "audit/audit.h"
#include "collect/standin.h"
#include "collect/sys.h"
#include "collect/sys_win.h"

namespace kestrane {
namespace {

// What a spreadsheet program does to a file it has open: no sharing at all.
TEST(AppendCSVWin, SummaryHeldOpenByAnotherProgram) {
  test::ScratchFolder scratch("kestrane-csv-test-win");
  const std::string path = scratch / "Kestrane Summary.csv";
  ASSERT_FALSE(sys::writeFile(path, "earlier rows\r\n"));
  Audit audit;
  audit.Computer = "PC-01";
  {
    sys::WinHandle held(CreateFileW(sys::widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    /*dwShareMode=*/0, /*lpSecurityAttributes=*/nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    /*hTemplateFile=*/nullptr));
    ASSERT_TRUE(held.valid());
    Error err = audit.AppendCSV(path);
    EXPECT_EQ(err.text(), "open " + path + ": " + sys::errorText(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(test::readFile(path), "earlier rows\r\n");

  // Once the other program lets go, the next audit's row follows the earlier ones.
  EXPECT_FALSE(audit.AppendCSV(path));
  EXPECT_EQ(test::readFile(path).substr(0, 20), "earlier rows\r\n-,PC-0");
}

}  // namespace
}  // namespace kestrane
