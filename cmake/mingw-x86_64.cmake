# 64-bit Windows. Not shipped: the tests run this build on hosts whose Wine cannot run 32-bit
# programs.
set(KESTRANE_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
