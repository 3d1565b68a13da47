#pragma once

#include <windows.h>

#include "base/sys_win.h"

namespace kestrane::test {

inline DWORD WINAPI closeHalfASecondLater(void* file) {
  Sleep(500);
  CloseHandle(file);
  return 0;
}

// Another program's hold on a file, through held, that ends half a second from now: a thread
// closes the handle. Wait for the thread returned (invalid when it could not start) before
// looking at the file.
inline sys::WinHandle letGoLater(HANDLE held) {
  return sys::WinHandle(CreateThread(/*lpThreadAttributes=*/nullptr, /*dwStackSize=*/0,
                                     closeHalfASecondLater, held, /*dwCreationFlags=*/0,
                                     /*lpThreadId=*/nullptr));
}

}  // namespace kestrane::test
