# The shipped program: 32-bit Windows.
set(KESTRANE_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# Doubles in SSE2 registers, as in the x86_64 and native builds: x87's 80-bit intermediates
# would let a comparison such as 15 % free space come out differently in one build than in the
# others. Every processor that runs Windows 8 or later has SSE2, as do those still running 7.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
