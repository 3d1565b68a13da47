#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "audit/audit.h"
#include "base/sys.h"
#include "base/sys_win.h"
#include "collect/standin.h"
#include "report/csv.h"
#include "report/summary_rows.h"

namespace kestrane {
namespace {

// A summary of two columns that another program keeps to itself for a while.
constexpr const char* kEarlier = "Audit date,Computer\r\nearlier rows\r\n";

// What a spreadsheet program does to a file it has open: no sharing at all.
TEST(AppendCSVWin, SummaryHeldOpenByAnotherProgram) {
  test::ScratchFolder scratch("kestrane-csv-test-win");
  const std::string path = scratch / "Kestrane Summary.csv";
  ASSERT_FALSE(sys::writeFile(path, kEarlier));
  Audit audit;
  audit.Computer = "PC-01";
  {
    sys::WinHandle held(CreateFileW(sys::widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    /*dwShareMode=*/0, /*lpSecurityAttributes=*/nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    /*hTemplateFile=*/nullptr));
    ASSERT_TRUE(held.valid());
    const ULONGLONG start = GetTickCount64();
    Error err = AppendCSV(audit, path);
    // It may let go in a moment: the append gives up only after its patience.
    EXPECT_GE(GetTickCount64() - start, sys::AppendFile::kPatienceMs);
    EXPECT_EQ(err.text(), "open " + path + ": " + sys::errorText(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(test::readFile(path), kEarlier);

  // Once the other program lets go, the next audit's row follows the earlier ones.
  EXPECT_FALSE(AppendCSV(audit, path));
  EXPECT_EQ(test::readFile(path), std::string(kEarlier) + "-,PC-01\r\n");
}

DWORD WINAPI closeHalfASecondLater(void* file) {
  Sleep(500);
  CloseHandle(file);
  return 0;
}

// A program that lets go of the file half a second in: the waiting append then gets its turn.
TEST(AppendCSVWin, SummaryHeldBrieflyByAnotherProgram) {
  test::ScratchFolder scratch("kestrane-csv-test-win");
  const std::string path = scratch / "Kestrane Summary.csv";
  ASSERT_FALSE(sys::writeFile(path, kEarlier));
  HANDLE held = CreateFileW(sys::widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                            /*dwShareMode=*/0, /*lpSecurityAttributes=*/nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, /*hTemplateFile=*/nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  sys::WinHandle letGo(CreateThread(/*lpThreadAttributes=*/nullptr, /*dwStackSize=*/0,
                                    closeHalfASecondLater, held, /*dwCreationFlags=*/0,
                                    /*lpThreadId=*/nullptr));
  ASSERT_TRUE(letGo.valid());
  Audit audit;
  audit.Computer = "PC-01";
  Error err = AppendCSV(audit, path);
  WaitForSingleObject(letGo.get(), INFINITE);
  EXPECT_FALSE(err) << err.text();
  EXPECT_EQ(test::readFile(path), std::string(kEarlier) + "-,PC-01\r\n");
}

struct Appender {
  std::string path;
  HANDLE go;
  int n;
  Error err;
};

DWORD WINAPI appendAtTheSignal(void* arg) {
  Appender& appender = *static_cast<Appender*>(arg);
  WaitForSingleObject(appender.go, INFINITE);
  appender.err = AppendCSV(test::numberedAudit(appender.n), appender.path);
  return 0;
}

// Twenty appenders that find no summary and append at the same moment: once the appends were not
// held alone, several wrote the mark and the header and long rows came out torn.
TEST(AppendCSVWin, ManyAppendersAtOnceGiveOneHeaderAndWholeRows) {
  test::ScratchFolder scratch("kestrane-csv-test-win");
  const std::string path = scratch / "Kestrane Summary.csv";
  constexpr int kCopies = 20;
  std::vector<std::string> rows;
  for (int n = 0; n < kCopies; ++n) {
    rows.push_back(test::rowAlone(test::numberedAudit(n), scratch.path()));
  }
  sys::WinHandle go(CreateEventW(/*lpEventAttributes=*/nullptr, /*bManualReset=*/TRUE,
                                 /*bInitialState=*/FALSE, /*lpName=*/nullptr));
  ASSERT_TRUE(go.valid());
  std::vector<Appender> appenders;
  for (int n = 0; n < kCopies; ++n) appenders.push_back({path, go.get(), n, {}});
  std::vector<sys::WinHandle> threads;
  for (Appender& appender : appenders) {
    threads.emplace_back(CreateThread(/*lpThreadAttributes=*/nullptr, /*dwStackSize=*/0,
                                      appendAtTheSignal, &appender, /*dwCreationFlags=*/0,
                                      /*lpThreadId=*/nullptr));
    ASSERT_TRUE(threads.back().valid());
  }
  SetEvent(go.get());
  for (sys::WinHandle& thread : threads) WaitForSingleObject(thread.get(), INFINITE);
  for (const Appender& appender : appenders) {
    EXPECT_FALSE(appender.err) << "appender " << appender.n << ": " << appender.err.text();
  }
  EXPECT_TRUE(test::holdsEachRowOnce(test::readFile(path), rows));
}

}  // namespace
}  // namespace kestrane
