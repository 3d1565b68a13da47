#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane::test {

// The collector's step names, in the order the script prints them. Defined once: as an inline
// variable, its copies made the i686 linker warn that they differ in size.
extern const std::vector<std::string> kSteps;

// Path of a fixture under tests/data. The Windows suite runs under Wine, where the source
// folder has another name: the environment variable KESTRANE_TEST_DATA then names the folder.
std::string dataPath(const std::string& name);

// Whole contents of a fixture; fails the running test when it cannot be read.
std::string readData(const std::string& name);

// How many times part occurs in text, overlapping occurrences included.
size_t countOf(std::string_view text, std::string_view part);

// Empty when got and golden are the same bytes; otherwise where they first differ, with the
// surroundings on both sides. For single-line texts too long for EXPECT_EQ's diff to be read.
std::string firstDifference(const std::string& got, const std::string& golden);

// firstDifference of got against the fixture name. When the environment variable
// KESTRANE_RECORD is recording, the fixture is first written anew from got: the way to record a
// deliberate change, whose difference is then reviewed before it is committed.
std::string againstGolden(const std::string& got, const std::string& name,
                          std::string_view recording);

// Running out of memory on purpose: the test binary's operator new fails the allocation `after`
// allocations from the call (0: the very next one) with std::bad_alloc, once, on any thread;
// those before and after it succeed. Until then and afterwards every allocation is counted.
void failAllocationAfter(long after);
// Calls off a failure that has not come yet; whether it came.
bool stopFailingAllocations();
// How many allocations the binary has made so far.
long allocationCount();

}  // namespace kestrane::test
