#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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

}  // namespace kestrane::test
