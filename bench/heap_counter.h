#pragma once

#include <cstddef>

namespace kestrane::bench {

// The benchmark binary replaces the global operator new and delete (heap_counter.cpp) to keep
// count of the heap bytes in use, as malloc rounds them. Only for this binary's own statistics.
size_t heapInUse();

// The most heap in use since the last resetHeapPeak (which starts it at heapInUse()).
size_t heapPeak();
void resetHeapPeak();

}  // namespace kestrane::bench
