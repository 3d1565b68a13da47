#pragma once

#include <string>
#include <string_view>

#include "audit/audit.h"
#include "collect/parser.h"

namespace kestrane {

// A processor as its CPUID identifies it, read from Win32_Processor's caption ("Intel64 Family 6
// Model 158 Stepping 10"; "x86 ..." on 32-bit Windows, where the maker's name "GenuineIntel" or
// "AuthenticAMD" tells the vendor), in any letter case and spacing; a part that is missing or not
// a number stays -1.
enum class Vendor { kOther, kIntel, kAMD };
struct CpuId {
  Vendor vendor = Vendor::kOther;
  int family = -1, model = -1, stepping = -1;
};
CpuId readCaption(std::string_view caption, std::string_view manufacturer);

// Whether a processor is of a generation that Windows 11 supports, from the CPUID family, model
// and stepping in Win32_Processor's caption ("Intel64 Family 6 Model 158 Stepping 10"; "x86 ..."
// on 32-bit Windows, where the maker's name "GenuineIntel" or "AuthenticAMD" tells the vendor).
// why names the generation when it is not supported ("6th generation or older"); a caption
// that does not read is kUnknown, never kYes.
struct ProcessorGeneration {
  Met state = Met::kUnknown;
  std::string why;
};
ProcessorGeneration processorGeneration(std::string_view caption, std::string_view manufacturer);

// Fills W11Checks and W11Ready for a Windows older than 11 that is no Windows Server (WinMajor,
// Server and the processor, memory and storage facts must be filled already); leaves them empty
// otherwise. Never fails.
void readinessSection(const Raw& raw, Audit& audit);

}  // namespace kestrane
