#include "collect/step_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrane {
namespace {

std::vector<std::string> stepsOf(const std::vector<std::string>& reads) {
  std::vector<std::string> steps;
  Progress progress = [&](const std::string& step) { steps.push_back(step); };
  StepReader reader(progress);
  for (const std::string& read : reads) reader.feed(read);
  reader.finish();
  return steps;
}

TEST(StepReader, ReportsStepMarkersHoweverTheOutputIsDivided) {
  using Steps = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    Steps want;
  } cases[] = {
      {"nothing", {}, {}},
      {"one read",
       {"@@step=Computer\r\n@@cs\r\nName=PC\r\n@@step=Disks\r\n@@end\r\n"},
       {"Computer", "Disks"}},
      {"marker split inside its name", {"@@step=Comp", "uter\r\n"}, {"Computer"}},
      {"marker split inside @@step=", {"x=1\r\n@@st", "ep=Disks\r\n"}, {"Disks"}},
      {"split between CR and LF", {"@@step=Disks\r", "\n@@end\r\n"}, {"Disks"}},
      {"split over three reads",
       {"@@", "step=Display and", " network\r\n"},
       {"Display and network"}},
      {"one byte at a time",
       {"@", "@", "s", "t", "e", "p", "=", "A", "\n", "@", "@", "e", "n", "d"},
       {"A"}},
      {"last line without LF", {"@@step=Installed software"}, {"Installed software"}},
      {"blanks around the line and the name", {" \t@@step=  Disks \t\r\n"}, {"Disks"}},
      {"empty name", {"@@step=\r\n"}, {""}},
      {"byte-order mark in front", {"\xEF\xBB\xBF@@step=Computer\r\n"}, {"Computer"}},
      {"records and the end marker are not steps", {"@@cs\r\n@@end\r\n@@ERR=av\r\nstep=x\r\n"}, {}},
      {"case matters", {"@@Step=Computer\r\n@@STEP=Disks\r\n"}, {}},
      {"no = after step", {"@@step\r\n@@stepDisks\r\n"}, {}},
      {"marker inside a line", {"Name=@@step=Disks\r\n"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stepsOf(c.reads), c.want) << "case: " << c.name;
  }
}

// How far the output came decides whether a collection is whole: the last step and the end
// marker, with or without a progress callback.
TEST(StepReader, KeepsTheLastStepAndTheEndMarker) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::string lastStep;
    bool ended;
  } cases[] = {
      {"nothing", {}, "", false},
      {"whole", {"@@step=Computer\r\n@@cs\r\n@@step=Disks\r\n@@e", "nd\r\n"}, "Disks", true},
      {"end without a line break", {"@@step=A\n@@end"}, "A", true},
      {"cut off before the end",
       {"@@step=Computer\r\n@@step=Security and battery\r\n@@av\r\n"},
       "Security and battery",
       false},
      {"the parser's end marker only", {"@@endx\n @@end\n@@End\nx=@@end\n"}, "", false},
      {"byte-order mark in front", {"\xEF\xBB\xBF@@end\n"}, "", true},
  };
  for (const Case& c : cases) {
    for (bool withProgress : {true, false}) {
      Progress progress;
      if (withProgress) progress = [](const std::string&) {};
      StepReader reader(progress);
      for (const std::string& read : c.reads) reader.feed(read);
      reader.finish();
      EXPECT_EQ(reader.lastStep(), c.lastStep) << "case: " << c.name;
      EXPECT_EQ(reader.ended(), c.ended) << "case: " << c.name;
    }
  }
}

TEST(StepReader, WithoutProgressDoesNothing) {
  Progress none;
  StepReader reader(none);
  reader.feed("@@step=Computer\r\n@@step=Dis");
  reader.finish();
}

}  // namespace
}  // namespace kestrane
