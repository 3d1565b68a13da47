// Reads the resources of the Kestrane.exe built beside this test program the way Windows does:
// the icon group, the version record and the manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/resource_ids.h"
#include "base/maker.h"
#include "base/sys_win.h"

namespace kestrane {
namespace {

std::wstring programPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = GetModuleFileNameW(/*hModule=*/nullptr, path.data(), path.size());
    if (size < path.size()) {
      path.resize(size);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"Kestrane.exe";
}

// Kestrane.exe mapped as resource data only: none of its code runs.
class Program : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(path_.c_str(), /*hFile=*/nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot load " << sys::narrow(path_) << " (error "
                                << GetLastError() << ")";
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // The bytes of one resource; empty when there is none.
  std::string_view resource(const wchar_t* type, int id) const {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data == nullptr) return {};
    return {static_cast<const char*>(data), SizeofResource(module_, found)};
  }

  std::wstring path_ = programPath();
  HMODULE module_ = nullptr;
};

template <typename T>
T readAt(std::string_view bytes, size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The width of an icon image as Windows decodes it (a DIB or, at 256 pixels, a PNG); 0 when it
// cannot.
int decodedWidth(std::string_view image) {
  if (image.empty()) return 0;
  HICON icon = CreateIconFromResourceEx(
      reinterpret_cast<BYTE*>(const_cast<char*>(image.data())), image.size(), /*fIcon=*/TRUE,
      /*dwVer=*/0x00030000, /*cxDesired=*/0, /*cyDesired=*/0, LR_DEFAULTCOLOR);
  if (icon == nullptr) return 0;
  int width = 0;
  ICONINFO info{};
  if (GetIconInfo(icon, &info)) {
    BITMAP bitmap{};
    if (GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap)) {
      width = bitmap.bmWidth;
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  DestroyIcon(icon);
  return width;
}

TEST_F(Program, IconGroupHoldsSevenSizesIn32BitColour) {
  std::string_view group = resource(RT_GROUP_ICON, KESTRANE_ICON);
  ASSERT_GE(group.size(), 6u) << "no icon group " << KESTRANE_ICON;
  EXPECT_EQ(readAt<WORD>(group, 2), 1) << "resource type: 1 is an icon";
  const WORD count = readAt<WORD>(group, 4);
  ASSERT_EQ(group.size(), 6u + 14u * count) << "directory size for " << count << " entries";

  // Each entry: width, height (0 stands for 256), colour count, reserved, planes, bits per pixel,
  // image size and the RT_ICON resource holding the image.
  std::string entries;
  for (WORD i = 0; i < count; ++i) {
    const size_t at = 6 + 14 * i;
    const int width = readAt<BYTE>(group, at), height = readAt<BYTE>(group, at + 1);
    const int bits = readAt<WORD>(group, at + 6);
    const DWORD size = readAt<DWORD>(group, at + 8);
    const WORD id = readAt<WORD>(group, at + 12);
    entries +=
        std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(bits) + " ";
    const std::string_view image = resource(RT_ICON, id);
    EXPECT_EQ(image.size(), size) << "image of entry " << i << ", icon " << id;
    EXPECT_EQ(decodedWidth(image), width == 0 ? 256 : width) << "entry " << i << ", icon " << id;
  }
  EXPECT_EQ(entries, "16x16/32 24x24/32 32x32/32 48x48/32 64x64/32 128x128/32 0x0/32 ");
}

TEST_F(Program, VersionRecord) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version record";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), /*dwHandle=*/0, size, info.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  auto dotted = [](DWORD ms, DWORD ls) {
    return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." +
           std::to_string(HIWORD(ls)) + "." + std::to_string(LOWORD(ls));
  };
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS), KESTRANE_VERSION_FULL);
  EXPECT_EQ(dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS), KESTRANE_VERSION_FULL);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u) << "one language and code page pair";
  EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409) << "US English";
  EXPECT_EQ(static_cast<const WORD*>(value)[1], 0x04B0) << "Unicode";

  auto text = [&](const std::wstring& name) -> std::string {
    const std::wstring key = L"\\StringFileInfo\\040904B0\\" + name;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) {
      return "(missing)";
    }
    // The length counts the terminating NUL.
    return sys::narrow(std::wstring_view(static_cast<const wchar_t*>(value), length - 1));
  };
  const struct {
    const wchar_t* name;
    std::string want;
  } cases[] = {
      {L"CompanyName", "Orvanta"},           {L"FileDescription", "Kestrane"},
      {L"FileVersion", KESTRANE_VERSION},    {L"InternalName", "Kestrane"},
      {L"ProductName", "Kestrane"},          {L"ProductVersion", KESTRANE_VERSION},
      {L"OriginalFilename", "Kestrane.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.name), c.want) << sys::narrow(c.name);

  // The legal notice carries every maker detail, all of them made up: the telephone number
  // is in the range kept for fiction and the addresses are under example.com.
  const std::string notice = text(L"LegalCopyright");
  for (std::string_view part :
       {KESTRANE_MAKER, KESTRANE_MAKER_ADDRESS, KESTRANE_MAKER_PHONE, KESTRANE_MAKER_EMAIL,
        KESTRANE_MAKER_WEB, "555-01", "@example.com", "https://www.example.com"}) {
    EXPECT_NE(notice.find(part), std::string::npos) << "\"" << part << "\" in: " << notice;
  }
}

TEST_F(Program, Manifest) {
  const std::string_view manifest = resource(RT_MANIFEST, /*CREATEPROCESS_MANIFEST_RESOURCE_ID=*/1);
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  const char* const pieces[] = {
      R"(name="Orvanta.Kestrane")",
      "version=\"" KESTRANE_VERSION_FULL "\"",
      "<description>Kestrane</description>",
      R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
      R"(publicKeyToken="6595b64144ccf1df")",
      R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
      R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>)",
  };
  for (const char* piece : pieces) {
    EXPECT_NE(manifest.find(piece), std::string_view::npos) << piece;
  }
  EXPECT_EQ(manifest.find('@'), std::string_view::npos) << "a name the build did not fill in";
}

}  // namespace
}  // namespace kestrane
