#pragma once

// Helpers shared by the *_win.cpp files only. Kept free of <windows.h>, as every header the
// portable core or a *_win.cpp file of it includes is; only the window layer's headers
// (app/win/window.h and those built on it), which no portable file includes, bring it in.

#include <string>
#include <string_view>

#include "base/handle.h"

namespace kestrane::sys {

// UTF-8 to UTF-16 and back, at the boundary of every Win32 call. Invalid sequences become U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A Win32 HANDLE; both NULL and INVALID_HANDLE_VALUE count as empty, since the API returns either
// on failure depending on the call.
struct WinHandleTraits {
  using Value = void*;
  static Value invalid() { return nullptr; }
  static bool valid(Value handle);
  static void close(Value handle);
};
using WinHandle = UniqueHandle<WinHandleTraits>;

}  // namespace kestrane::sys
