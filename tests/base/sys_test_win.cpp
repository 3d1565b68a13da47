#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/let_go_win.h"
#include "base/sys.h"
#include "base/sys_win.h"
#include "collect/standin.h"

namespace kestrane {
namespace {

// A browser or a second audit that holds the site overview open for a moment: the file is
// replaced once it lets go, not refused as "Access denied". Held for good, the write fails
// after the same patience as the summary's append, and the file stays as it was.
TEST(WriteFileWholeWin, WaitsForAFileHeldOpen) {
  test::ScratchFolder scratch("kestrane-sys-test-win");
  const std::string path = scratch / "Site Overview - Acme.html";
  ASSERT_FALSE(sys::writeFile(path, "before"));
  const auto hold = [&] {
    return CreateFileW(sys::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                       /*lpSecurityAttributes=*/nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       /*hTemplateFile=*/nullptr);
  };
  HANDLE held = hold();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const sys::WinHandle letGo = test::letGoLater(held);
  ASSERT_TRUE(letGo.valid());
  const Error err = sys::writeFileWhole(path, "after");
  WaitForSingleObject(letGo.get(), INFINITE);
  EXPECT_FALSE(err) << err.text();
  EXPECT_EQ(test::readFile(path), "after");

  sys::WinHandle kept(hold());
  ASSERT_TRUE(kept.valid());
  const ULONGLONG start = GetTickCount64();
  EXPECT_TRUE(sys::writeFileWhole(path, "never"));
  EXPECT_GE(GetTickCount64() - start, sys::AppendFile::kPatienceMs);
  kept.reset();
  EXPECT_EQ(test::readFile(path), "after");
}

}  // namespace
}  // namespace kestrane
