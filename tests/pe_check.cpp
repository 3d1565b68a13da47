// Checks a built Kestrane.exe before it ships, reading the file itself (no Windows needed):
//   pe_check FILE VERSION
// FILE must be a 32-bit (PE32, i386), large-address-aware GUI-subsystem program that imports
// only Windows' own DLLs and carries a version record whose file and product versions are VERSION
// (e.g. 1.1.0.0) and an application manifest. Prints one line describing the file when it passes;
// otherwise one line per fault on standard error, and exits 1.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Windows' own DLLs that the program may import. Anything else would have to ship beside the
// .exe, which a one-file tool on a pen drive cannot do (and a DLL found beside it is exactly
// what DLL planting puts there).
constexpr std::string_view kSystemDlls[] = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll",   "kernel32.dll",
    "msvcrt.dll",   "ole32.dll",    "oleaut32.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll",   "uxtheme.dll",  "version.dll"};

constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kSubsystemGui = 2;
// IMAGE_FILE_LARGE_ADDRESS_AWARE: the 32-bit program may use 4 GB under 64-bit Windows instead of
// 2 GB, room that the overview of a large site's folder needs.
constexpr uint32_t kLargeAddressAware = 0x20;
constexpr uint32_t kImportDirectory = 1;
constexpr uint32_t kResourceDirectory = 2;
constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kRtManifest = 24;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;

struct Section {
  uint32_t rva = 0, size = 0, offset = 0, rawSize = 0;
};

class Image {
 public:
  explicit Image(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  std::optional<uint32_t> u16(size_t at) const {
    if (at > bytes_.size() || bytes_.size() - at < 2) return std::nullopt;
    return static_cast<uint32_t>(bytes_[at] | (bytes_[at + 1] << 8));
  }
  std::optional<uint32_t> u32(size_t at) const {
    if (at > bytes_.size() || bytes_.size() - at < 4) return std::nullopt;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[at + static_cast<size_t>(i)];
    return v;
  }
  // The file offset of an address in the loaded image, when a section's file data holds it.
  std::optional<size_t> offsetOf(uint32_t rva) const {
    for (const Section& s : sections) {
      const uint32_t extent = std::max(s.size, s.rawSize);
      if (rva >= s.rva && rva - s.rva < extent && rva - s.rva < s.rawSize) {
        return static_cast<size_t>(s.offset) + (rva - s.rva);
      }
    }
    return std::nullopt;
  }
  // The NUL-terminated text at a file offset, up to 260 bytes.
  std::string text(size_t at) const {
    std::string out;
    while (at < bytes_.size() && bytes_[at] != 0 && out.size() < 260) {
      out.push_back(static_cast<char>(bytes_[at++]));
    }
    return out;
  }
  std::string_view span(size_t at, size_t size) const {
    if (at > bytes_.size() || bytes_.size() - at < size) return {};
    return {reinterpret_cast<const char*>(bytes_.data()) + at, size};
  }

  std::vector<Section> sections;

 private:
  std::vector<unsigned char> bytes_;
};

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

struct Report {
  std::vector<std::string> faults;
  void fault(std::string text) { faults.push_back(std::move(text)); }
};

// The data entry of the first resource of a type (first name, first language): its file offset
// and size.
std::optional<std::pair<size_t, uint32_t>> findResource(const Image& image, size_t root,
                                                        uint32_t type) {
  // Levels: type, name, language. Entries follow a 16-byte header; the high bit of an entry's
  // second word marks a directory below, its low bits an offset from the root.
  size_t dir = root;
  for (int level = 0; level < 3; ++level) {
    const auto named = image.u16(dir + 12);
    const auto ids = image.u16(dir + 14);
    if (!named || !ids) return std::nullopt;
    const uint32_t count = *named + *ids;
    std::optional<uint32_t> next;
    for (uint32_t i = 0; i < count && i < 4096; ++i) {
      const size_t entry = dir + 16 + size_t{8} * i;
      const auto id = image.u32(entry);
      const auto target = image.u32(entry + 4);
      if (!id || !target) return std::nullopt;
      if (level == 0 && *id != type) continue;
      next = *target;
      break;
    }
    if (!next) return std::nullopt;
    const bool subdirectory = (*next & 0x80000000u) != 0;
    const size_t at = root + (*next & 0x7FFFFFFFu);
    if (level < 2) {
      if (!subdirectory) return std::nullopt;
      dir = at;
      continue;
    }
    if (subdirectory) return std::nullopt;
    const auto rva = image.u32(at);
    const auto size = image.u32(at + 4);
    if (!rva || !size) return std::nullopt;
    const auto offset = image.offsetOf(*rva);
    if (!offset) return std::nullopt;
    return std::make_pair(*offset, *size);
  }
  return std::nullopt;
}

std::string versionText(uint32_t ms, uint32_t ls) {
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." +
         std::to_string(ls >> 16) + "." + std::to_string(ls & 0xFFFF);
}

std::string check(const std::string& path, const std::string& version, Report& report) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    report.fault("cannot read " + path);
    return {};
  }
  Image image(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
  const auto peAt = image.u32(0x3C);
  if (image.span(0, 2) != "MZ" || !peAt || image.span(*peAt, 4) != std::string_view("PE\0\0", 4)) {
    report.fault("not a Windows program (no MZ and PE headers)");
    return {};
  }
  const size_t coff = *peAt + 4;
  const auto machine = image.u16(coff);
  const auto sectionCount = image.u16(coff + 2);
  const auto optionalSize = image.u16(coff + 16);
  const auto characteristics = image.u16(coff + 18);
  const size_t opt = coff + 20;
  const auto magic = image.u16(opt);
  if (!machine || !sectionCount || !optionalSize || !characteristics || !magic) {
    report.fault("truncated headers");
    return {};
  }
  if (*machine != kMachineI386)
    report.fault("not built for 32-bit x86 (machine " + std::to_string(*machine) + ")");
  if (*magic != kMagicPe32) {
    report.fault("not a PE32 image (optional header magic " + std::to_string(*magic) + ")");
    return {};
  }
  if (image.u16(opt + 68) != kSubsystemGui) report.fault("not a GUI-subsystem program");
  if (!(*characteristics & kLargeAddressAware)) report.fault("not large-address-aware");

  const size_t sectionTable = opt + *optionalSize;
  for (uint32_t i = 0; i < *sectionCount; ++i) {
    const size_t s = sectionTable + size_t{40} * i;
    const auto size = image.u32(s + 8), rva = image.u32(s + 12), raw = image.u32(s + 16),
               offset = image.u32(s + 20);
    if (!size || !rva || !raw || !offset) {
      report.fault("truncated section table");
      return {};
    }
    image.sections.push_back({*rva, *size, *offset, *raw});
  }
  // PE32's data directories start 96 bytes into the optional header, 8 bytes each.
  const auto directory = [&](uint32_t index) { return image.u32(opt + 96 + size_t{8} * index); };

  std::string imports;
  const auto importRva = directory(kImportDirectory);
  const auto importAt = importRva && *importRva ? image.offsetOf(*importRva) : std::nullopt;
  if (!importAt) report.fault("no import table");
  for (size_t d = importAt.value_or(0); importAt; d += 20) {
    const auto nameRva = image.u32(d + 12);
    if (!nameRva) {
      report.fault("truncated import table");
      break;
    }
    if (*nameRva == 0) break;
    const auto nameAt = image.offsetOf(*nameRva);
    const std::string name = nameAt ? image.text(*nameAt) : std::string("?");
    imports += (imports.empty() ? "" : " ") + name;
    bool system = false;
    for (std::string_view dll : kSystemDlls) system = system || lower(name) == dll;
    if (!system) report.fault("imports " + name + ", which is not part of Windows");
  }

  std::string found = "PE32 i386 GUI large-address-aware, imports " + imports;
  const auto resourceRva = directory(kResourceDirectory);
  const auto resourceAt = resourceRva && *resourceRva ? image.offsetOf(*resourceRva) : std::nullopt;
  if (!resourceAt) {
    report.fault("no resources (no version record, no manifest)");
    return found;
  }
  const auto versionData = findResource(image, *resourceAt, kRtVersion);
  if (!versionData) {
    report.fault("no version record");
  } else {
    const std::string_view data = image.span(versionData->first, versionData->second);
    char signature[4];
    std::memcpy(signature, &kFixedInfoSignature, 4);  // both platforms here are little-endian
    const size_t at = data.find(std::string_view(signature, 4));
    if (at == std::string_view::npos) {
      report.fault("the version record has no fixed file information");
    } else {
      const size_t base = versionData->first + at;
      const auto fileMs = image.u32(base + 8), fileLs = image.u32(base + 12),
                 productMs = image.u32(base + 16), productLs = image.u32(base + 20);
      if (!fileMs || !fileLs || !productMs || !productLs) {
        report.fault("truncated version record");
      } else {
        const std::string file = versionText(*fileMs, *fileLs);
        const std::string product = versionText(*productMs, *productLs);
        if (file != version) report.fault("file version " + file + ", expected " + version);
        if (product != version) {
          report.fault("product version " + product + ", expected " + version);
        }
        found += "; version " + file;
      }
    }
  }
  const auto manifest = findResource(image, *resourceAt, kRtManifest);
  const std::string_view manifestText =
      manifest ? image.span(manifest->first, manifest->second) : std::string_view();
  if (manifestText.find("<assembly") == std::string_view::npos) {
    report.fault("no application manifest");
  } else {
    found += "; manifest of " + std::to_string(manifestText.size()) + " bytes";
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pe_check FILE VERSION\n");
    return 2;
  }
  Report report;
  const std::string found = check(argv[1], argv[2], report);
  for (const std::string& fault : report.faults)
    std::fprintf(stderr, "%s: %s\n", argv[1], fault.c_str());
  if (!report.faults.empty()) return 1;
  std::printf("%s: %s\n", argv[1], found.c_str());
  return 0;
}
