#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace kestrane::bench {

namespace {

std::atomic<size_t> inUse{0};
std::atomic<size_t> peak{0};

void* allocate(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  // The usable size, not the asked one: a free must take back exactly what was added.
  const size_t now =
      inUse.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  size_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return p;
}

void release(void* p) {
  if (!p) return;
  inUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

size_t heapInUse() { return inUse.load(std::memory_order_relaxed); }
size_t heapPeak() { return peak.load(std::memory_order_relaxed); }
void resetHeapPeak() { peak.store(heapInUse(), std::memory_order_relaxed); }

}  // namespace kestrane::bench

// Aligned forms are left to the library: it pairs them with its own aligned delete, and nothing
// in the pipeline asks for over-aligned memory.
void* operator new(size_t size) { return kestrane::bench::allocate(size); }
void* operator new[](size_t size) { return kestrane::bench::allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return kestrane::bench::allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return kestrane::bench::allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { kestrane::bench::release(p); }
void operator delete[](void* p) noexcept { kestrane::bench::release(p); }
void operator delete(void* p, size_t) noexcept { kestrane::bench::release(p); }
void operator delete[](void* p, size_t) noexcept { kestrane::bench::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { kestrane::bench::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { kestrane::bench::release(p); }
