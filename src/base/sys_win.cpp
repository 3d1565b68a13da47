#include "base/sys_win.h"

#include <windows.h>
// windows.h first: ntsecapi.h depends on it.
#include <ntsecapi.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/sys.h"

namespace kestrane::sys {

const char kPathSeparator = '\\';

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, /*dwFlags=*/0, utf8.data(), static_cast<int>(utf8.size()),
                                 nullptr, 0);
  std::wstring utf16(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, /*dwFlags=*/0, utf8.data(), static_cast<int>(utf8.size()),
                      utf16.data(), size);
  return utf16;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  int size =
      WideCharToMultiByte(CP_UTF8, /*dwFlags=*/0, utf16.data(), static_cast<int>(utf16.size()),
                          nullptr, 0, /*lpDefaultChar=*/nullptr, /*lpUsedDefaultChar=*/nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, /*dwFlags=*/0, utf16.data(), static_cast<int>(utf16.size()),
                      utf8.data(), size, /*lpDefaultChar=*/nullptr, /*lpUsedDefaultChar=*/nullptr);
  return utf8;
}

bool WinHandleTraits::valid(void* handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void WinHandleTraits::close(void* handle) { CloseHandle(handle); }

std::string getEnv(const std::string& name) {
  const std::wstring wideName = widen(name);
  std::wstring value(256, L'\0');
  while (true) {
    DWORD size =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (size == 0) return {};
    // A result of the buffer's size or more is the size needed, terminating NUL included.
    if (size < value.size()) {
      value.resize(size);
      return narrow(value);
    }
    value.resize(size);
  }
}

Error setEnv(const std::string& name, const std::string& value) {
  const std::wstring wideValue = widen(value);
  // SetEnvironmentVariableW changes the block that CreateProcessW hands on and that GetTempPathW
  // reads; the C runtime's copy (_wputenv) would reach neither.
  if (!SetEnvironmentVariableW(widen(name).c_str(), value.empty() ? nullptr : wideValue.c_str())) {
    const DWORD code = GetLastError();
    return Error("set " + name + ": " + errorText(code));
  }
  return {};
}

std::string tempFolder() {
  std::wstring path(MAX_PATH + 1, L'\0');
  while (true) {
    DWORD size = GetTempPathW(static_cast<DWORD>(path.size()), path.data());
    if (size == 0) return {};
    if (size < path.size()) {
      path.resize(size);
      return narrow(path);
    }
    path.resize(size);
  }
}

unsigned long processId() { return GetCurrentProcessId(); }

namespace {

// Writes all of data to file at its position; 0 or the error code.
DWORD writeAll(HANDLE file, const std::string& path, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = static_cast<DWORD>(roomFor(path, std::min<size_t>(data.size(), 1u << 30)));
    if (chunk == 0) return ERROR_DISK_FULL;
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, /*lpOverlapped=*/nullptr)) {
      return GetLastError();
    }
    data.remove_prefix(written);
  }
  return 0;
}

// Writes data into a file made with disposition, then closes it; 0 or the error code.
DWORD writeAndClose(const std::string& path, DWORD disposition, std::string_view data, bool flush) {
  WinHandle file(CreateFileW(widen(path).c_str(), GENERIC_WRITE, /*dwShareMode=*/0,
                             /*lpSecurityAttributes=*/nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                             /*hTemplateFile=*/nullptr));
  if (!file) return GetLastError();
  if (const DWORD code = writeAll(file.get(), path, data)) return code;
  if (flush && !FlushFileBuffers(file.get())) return GetLastError();
  return 0;
}

// Runs attempt (0 or an error code) again while it fails with a code busy accepts, another
// program holding the file, for up to AppendFile::kPatienceMs; its last code. Waiters pause for
// random times, growing up to 100 ms, so that many of them neither poll in step nor flood a
// network share with opens.
template <typename Attempt, typename Busy>
DWORD patiently(Attempt attempt, Busy busy) {
  const ULONGLONG start = GetTickCount64();
  std::minstd_rand random(GetCurrentProcessId() ^ static_cast<DWORD>(start));
  DWORD pause = 4;
  while (true) {
    const DWORD code = attempt();
    if (code == 0 || !busy(code) || GetTickCount64() - start >= AppendFile::kPatienceMs) {
      return code;
    }
    Sleep(pause / 2 + random() % (pause / 2 + 1));
    pause = std::min<DWORD>(pause * 2, 100);
  }
}

}  // namespace

Error writeFile(const std::string& path, std::string_view data) {
  if (const DWORD code = writeAndClose(path, CREATE_ALWAYS, data, /*flush=*/false)) {
    return pathError("write", path, code);
  }
  return {};
}

unsigned long writeNew(const std::string& path, std::string_view data) {
  return writeAndClose(path, CREATE_NEW, data, /*flush=*/true);
}

unsigned long renameOver(const std::string& from, const std::string& to) {
  const std::wstring wideFrom = widen(from), wideTo = widen(to);
  // Write-through: the call returns only once the new name is on the disk, so a power cut
  // right after leaves the old file or the new one, not neither.
  const auto rename = [&]() -> DWORD {
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    return GetLastError();
  };
  // A file at to that a viewer, a virus scanner or another audit's rename holds open is refused
  // as access denied or a sharing violation, as the summary's opens are: wait for it as they
  // do. A folder at to is refused for good.
  return patiently(rename, [&](DWORD code) {
    const DWORD attributes = GetFileAttributesW(wideTo.c_str());
    return (code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED) &&
           attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  });
}

unsigned long renameNew(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails with ERROR_ALREADY_EXISTS when anything,
  // a folder too, is at to.
  if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  return GetLastError();
}

Error readFile(const std::string& path, std::string& data, size_t maxBytes) {
  data.clear();
  // Sharing everything: another program may hold the file open, even to replace it. Should the
  // path name a pipe, its server may learn who connected but not act as this user.
  WinHandle file(CreateFileW(
      widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      /*lpSecurityAttributes=*/nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
      /*hTemplateFile=*/nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    return pathError("read", path, code);
  }
  // A device (a serial port, the console, NUL) or a pipe opens like a file, and reading one can
  // wait for ever; only a file on a disk is read.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return notRegularFile(path);
  LARGE_INTEGER size;
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
      static_cast<unsigned long long>(size.QuadPart) < data.max_size()) {
    data.reserve(std::min(static_cast<size_t>(size.QuadPart), maxBytes));
  }
  std::vector<char> buffer(65536);
  while (data.size() < maxBytes) {
    DWORD got = 0;
    const size_t want = std::min(buffer.size(), maxBytes - data.size());
    if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(want), &got,
                  /*lpOverlapped=*/nullptr)) {
      const DWORD code = GetLastError();
      data.clear();
      return pathError("read", path, code);
    }
    if (got == 0) return {};
    data.append(buffer.data(), got);
  }
  return {};
}

std::string windowsFolder() {
  std::string folder = getEnv("SystemRoot");
  if (!folder.empty()) return folder;
  wchar_t path[MAX_PATH + 1];
  const UINT size = GetWindowsDirectoryW(path, MAX_PATH + 1);
  if (size == 0 || size > MAX_PATH) return {};
  return narrow(std::wstring_view(path, size));
}

std::string oemText(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = MultiByteToWideChar(CP_OEMCP, /*dwFlags=*/0, bytes.data(),
                                       static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_OEMCP, /*dwFlags=*/0, bytes.data(), static_cast<int>(bytes.size()),
                      wide.data(), size);
  return narrow(wide);
}

Error replaceFile(const std::string& from, const std::string& to) {
  if (const unsigned long code = renameOver(from, to)) {
    return Error("rename " + from + " " + to + ": " + errorText(code));
  }
  return {};
}

std::string exeFolder() {
  std::wstring path(MAX_PATH + 1, L'\0');
  // Paths beyond MAX_PATH are possible; the Unicode limit of a path is 32,767 characters.
  while (path.size() <= 65536) {
    const DWORD size =
        GetModuleFileNameW(/*hModule=*/nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return {};
    // A result that fills the buffer was cut short (and, before Vista, left unterminated).
    if (size < path.size()) {
      path.resize(size);
      return parentFolder(narrow(path));
    }
    path.resize(path.size() * 2);
  }
  return {};
}

void removeFile(const std::string& path) { DeleteFileW(widen(path).c_str()); }

namespace {

// A search of FindFirstFileExW, closed with FindClose: a name that cannot be stored (out of
// memory) must not leave the folder held open.
struct FindHandleTraits {
  using Value = HANDLE;
  static Value invalid() { return INVALID_HANDLE_VALUE; }
  static bool valid(Value search) { return search != INVALID_HANDLE_VALUE; }
  static void close(Value search) { FindClose(search); }
};

}  // namespace

Error listFiles(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  WIN32_FIND_DATAW found;
  const UniqueHandle<FindHandleTraits> search(FindFirstFileExW(widen(joinPath(folder, "*")).c_str(),
                                                               FindExInfoBasic, &found,
                                                               FindExSearchNameMatch, nullptr, 0));
  if (!search) {
    const DWORD code = GetLastError();
    // A folder with nothing in it at all (a drive's root can be one) is no failure.
    if (code == ERROR_FILE_NOT_FOUND) return {};
    return pathError("list", folder, code);
  }
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      names.push_back(narrow(found.cFileName));
  } while (FindNextFileW(search.get(), &found));
  const DWORD code = GetLastError();
  if (code != ERROR_NO_MORE_FILES) {
    names.clear();
    return pathError("list", folder, code);
  }
  return {};
}

bool exists(const std::string& path) {
  return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string joinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // GetTempPathW's answer already ends with a separator; Windows takes '/' as one too.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  return path;
}

bool isFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string parentFolder(std::string_view path) { return windowsParentFolder(path); }

bool isRoot(std::string_view path) { return windowsRoot(path); }

unsigned long makeFolder(const std::string& path) {
  // Windows has no permission bits to give; the folder inherits its parent's access list.
  if (CreateDirectoryW(widen(path).c_str(), /*lpSecurityAttributes=*/nullptr)) return 0;
  return GetLastError();
}

bool fileSize(const std::string& path, uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) return false;
  size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool FileTraits::valid(intptr_t file) {
  return WinHandleTraits::valid(reinterpret_cast<HANDLE>(file));
}

void FileTraits::close(intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

Error AppendFile::open(const std::string& path) {
  close();
  created_ = false;
  const std::wstring wide = widen(path);
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD openCode = 0;
  const auto openFile = [&]() -> DWORD {
    // Sharing only reading keeps every other writer out until this handle is closed, so a row
    // written in several pieces stays whole; a viewer may still read meanwhile. OPEN_ALWAYS
    // creates the file and takes hold of it in one step: nobody can slip a row in ahead of the
    // creator's header. Reading and writing anywhere, not only appending: the append looks at
    // the last byte and may cut a failed row off again (SetEndOfFile needs FILE_WRITE_DATA).
    file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                       /*lpSecurityAttributes=*/nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       /*hTemplateFile=*/nullptr);
    openCode = GetLastError();
    return file != INVALID_HANDLE_VALUE ? 0 : openCode;
  };
  // Another appender, or a spreadsheet program that holds the file without sharing it.
  if (const DWORD code =
          patiently(openFile, [](DWORD failed) { return failed == ERROR_SHARING_VIOLATION; })) {
    return pathError("open", path, code);
  }
  file_.reset(reinterpret_cast<intptr_t>(file));
  path_ = path;
  // Nobody else writes while this handle is open, so writing on from the end is appending.
  LARGE_INTEGER none{};
  if (!SetFilePointerEx(file, none, /*lpNewFilePointer=*/nullptr, FILE_END)) {
    const DWORD seekCode = GetLastError();
    close();
    return pathError("open", path, seekCode);
  }
  // Wine decides "created" from a look-up of the name made before the file is created, so
  // two appenders that race can both be told they made it; the later one then finds the
  // first one's header already there. Windows decides in one step; the size costs nothing.
  LARGE_INTEGER size{};
  created_ = openCode != ERROR_ALREADY_EXISTS && GetFileSizeEx(file, &size) && size.QuadPart == 0;
  return {};
}

Error AppendFile::write(std::string_view data) {
  if (!isOpen()) return pathError("write", path_, ERROR_INVALID_HANDLE);
  if (const DWORD code = writeAll(reinterpret_cast<HANDLE>(file_.get()), path_, data)) {
    return pathError("write", path_, code);
  }
  return {};
}

Error AppendFile::end(uint64_t& size, char& last) {
  const HANDLE file = reinterpret_cast<HANDLE>(file_.get());
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file, &length)) {
    const DWORD code = GetLastError();
    return pathError("read", path_, code);
  }
  size = static_cast<uint64_t>(length.QuadPart);
  last = '\0';
  if (size == 0) return {};
  // Read at an offset of its own; the file position then lies just past it, at the end, where
  // the next write belongs.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(size - 1);
  at.OffsetHigh = static_cast<DWORD>((size - 1) >> 32);
  DWORD got = 0;
  if (!ReadFile(file, &last, 1, &got, &at)) {
    const DWORD code = GetLastError();
    return pathError("read", path_, code);
  }
  return {};
}

Error AppendFile::cut(uint64_t size) {
  const HANDLE file = reinterpret_cast<HANDLE>(file_.get());
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(file, at, /*lpNewFilePointer=*/nullptr, FILE_BEGIN) ||
      !SetEndOfFile(file)) {
    const DWORD code = GetLastError();
    return pathError("truncate", path_, code);
  }
  return {};
}

uint64_t randomNumber() {
  uint64_t number = 0;
  // RtlGenRandom (SystemFunction036 in advapi32.dll) is the system's own generator, there since
  // Windows XP; rand_s draws from it too.
  if (!RtlGenRandom(&number, sizeof number)) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    number = static_cast<uint64_t>(counter.QuadPart) ^ (uint64_t{GetCurrentProcessId()} << 40);
  }
  return number;
}

namespace {

// How many fresh names to try before giving up: one clash is an accident already.
constexpr int kNameTries = 16;

// Whether CreateFileW's CREATE_NEW failed because the name is taken, by anything.
bool nameTaken(const std::string& path, DWORD code) {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ||
         (code == ERROR_ACCESS_DENIED && exists(path));
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Whether file, read from its start, holds data and nothing else.
bool holds(HANDLE file, std::string_view data) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || static_cast<uint64_t>(size.QuadPart) != data.size()) {
    return false;
  }
  std::string read(data.size(), '\0');
  size_t done = 0;
  while (done < read.size()) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(read.size() - done, 1u << 20));
    if (!ReadFile(file, read.data() + done, chunk, &got, /*lpOverlapped=*/nullptr) || got == 0) {
      return false;
    }
    done += got;
  }
  return read == data;
}

}  // namespace

Error TempFile::createToRead(const std::string& folder, std::string_view prefix,
                             std::string_view suffix, std::string_view data) {
  remove();
  for (int attempt = 1;; ++attempt) {
    const std::string path = joinPath(folder, randomName(prefix, suffix));
    const std::wstring wide = widen(path);
    BY_HANDLE_FILE_INFORMATION made{};
    {
      // CREATE_NEW never opens what is there already: a planted file, a link to another file.
      WinHandle writer(CreateFileW(wide.c_str(), GENERIC_WRITE, /*dwShareMode=*/0,
                                   /*lpSecurityAttributes=*/nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, /*hTemplateFile=*/nullptr));
      if (!writer) {
        const DWORD code = GetLastError();
        if (attempt < kNameTries && nameTaken(path, code)) continue;
        return pathError("write", path, code);
      }
      DWORD code = writeAll(writer.get(), path, data);
      if (code == 0 && !GetFileInformationByHandle(writer.get(), &made)) code = GetLastError();
      if (code != 0) {
        writer.reset();
        DeleteFileW(wide.c_str());
        return pathError("write", path, code);
      }
    }
    // PowerShell opens its script sharing reading only, which no handle with write access may
    // meet, so the writer has gone and the file is held again for reading alone. Whatever
    // happened in between shows now: held so, nobody can change it any more, and it must still
    // be the file made (not a link put in its place) and hold exactly what was written.
    WinHandle reader(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                 /*lpSecurityAttributes=*/nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, /*hTemplateFile=*/nullptr));
    DWORD code = reader ? 0 : GetLastError();
    BY_HANDLE_FILE_INFORMATION held{};
    if (code == 0 && (!GetFileInformationByHandle(reader.get(), &held) || !sameFile(held, made) ||
                      (held.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) {
      // Not the file made: what is at the name now belongs to someone else and stays.
      reader.reset();
      code = ERROR_FILE_INVALID;
    } else if (code == 0 && !holds(reader.get(), data)) {
      reader.reset();
      DeleteFileW(wide.c_str());
      code = ERROR_FILE_INVALID;
    }
    if (code == 0) {
      file_.reset(reinterpret_cast<intptr_t>(reader.release()));
      path_ = path;
      return {};
    }
    if (attempt >= kNameTries) return pathError("write", path, code);
  }
}

Error TempFile::createToWrite(const std::string& folder, std::string_view prefix,
                              std::string_view suffix) {
  remove();
  for (int attempt = 1;; ++attempt) {
    const std::string path = joinPath(folder, randomName(prefix, suffix));
    HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                              /*lpSecurityAttributes=*/nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              /*hTemplateFile=*/nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      file_.reset(reinterpret_cast<intptr_t>(file));
      path_ = path;
      return {};
    }
    const DWORD code = GetLastError();
    if (attempt >= kNameTries || !nameTaken(path, code)) return pathError("create", path, code);
  }
}

Error TempFile::readStart(std::string& data, size_t maxBytes) const {
  data.clear();
  const HANDLE file = reinterpret_cast<HANDLE>(file_.get());
  std::vector<char> buffer(65536);
  while (data.size() < maxBytes) {
    // At an offset of its own: a child that wrote through a copy of the handle moved the
    // position to the end.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(data.size());
    DWORD got = 0;
    const size_t want = std::min(buffer.size(), maxBytes - data.size());
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(want), &got, &at)) {
      const DWORD code = GetLastError();
      if (code == ERROR_HANDLE_EOF) return {};
      data.clear();
      return pathError("read", path_, code);
    }
    if (got == 0) return {};
    data.append(buffer.data(), got);
  }
  return {};
}

std::string errorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      /*lpSource=*/nullptr, code, /*dwLanguageId=*/0, reinterpret_cast<wchar_t*>(&buffer),
      /*nSize=*/0, /*Arguments=*/nullptr);
  if (size == 0) return "Windows error " + std::to_string(code);
  std::wstring text(buffer, size);
  LocalFree(buffer);
  // The system's messages end with CR LF (some with a blank before it): not part of the reason.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  return narrow(text);
}

}  // namespace kestrane::sys
