#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <vector>

namespace kestrane::test {

const std::vector<std::string> kSteps{"Computer",
                                      "Processor and memory",
                                      "Disks",
                                      "Display and network",
                                      "Security and battery",
                                      "Windows and Office licence",
                                      "Installed software"};

std::string dataPath(const std::string& name) {
  const char* dir = std::getenv("KESTRANE_TEST_DATA");
  return std::string(dir && *dir ? dir : KESTRANE_TEST_DATA_DIR) + "/" + name;
}

std::string readData(const std::string& name) {
  std::ifstream in(dataPath(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read fixture " << dataPath(name);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string againstGolden(const std::string& got, const std::string& name,
                          std::string_view recording) {
  const char* record = std::getenv("KESTRANE_RECORD");
  if (record != nullptr && record == recording) {
    std::ofstream(dataPath(name), std::ios::binary) << got;
  }
  const std::string difference = firstDifference(got, readData(name));
  if (difference.empty()) return difference;
  return difference + "\nafter a deliberate change: KESTRANE_RECORD=" + std::string(recording);
}

size_t countOf(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

std::string firstDifference(const std::string& got, const std::string& golden) {
  if (got == golden) return "";
  size_t at = 0;
  while (at < got.size() && at < golden.size() && got[at] == golden[at]) ++at;
  const size_t from = at < 80 ? 0 : at - 80;
  return "differ at byte " + std::to_string(at) + " (sizes " + std::to_string(got.size()) +
         " and " + std::to_string(golden.size()) + ")\n  got:    " + got.substr(from, 200) +
         "\n  golden: " + golden.substr(from, 200);
}

namespace {

std::atomic<long> allocations{0};
// Allocations left before the one that fails; negative: none fails.
std::atomic<long> failIn{-1};
std::atomic<bool> failed{false};

}  // namespace

void failAllocationAfter(long after) {
  failed = false;
  failIn = after;
}

bool stopFailingAllocations() {
  failIn = -1;
  return failed;
}

long allocationCount() { return allocations; }

}  // namespace kestrane::test

// The seam itself: every allocation through new in the test binary comes here.
void* operator new(std::size_t size) {
  ++kestrane::test::allocations;
  if (kestrane::test::failIn.load() >= 0 && kestrane::test::failIn.fetch_sub(1) == 0) {
    kestrane::test::failed = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }
// Replaced as well, so that no block is taken from one allocator and given back to another.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return ::operator new(size, nothrow);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
