#pragma once

#include <string>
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

// Empty when got and golden are the same bytes; otherwise where they first differ, with the
// surroundings on both sides. For single-line texts too long for EXPECT_EQ's diff to be read.
std::string firstDifference(const std::string& got, const std::string& golden);

}  // namespace kestrane::test
