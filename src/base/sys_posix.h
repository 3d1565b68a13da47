#pragma once

// Helpers shared by the *_posix.cpp files only.

#include "base/handle.h"

namespace kestrane::sys {

struct FdTraits {
  using Value = int;
  static Value invalid() { return -1; }
  static bool valid(Value fd) { return fd >= 0; }
  static void close(Value fd);
};
using UniqueFd = UniqueHandle<FdTraits>;

}  // namespace kestrane::sys
