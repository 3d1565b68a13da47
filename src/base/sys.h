#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/handle.h"

// The few operating-system services the collector needs, with texts in UTF-8 on every platform.
// Implemented by sys_win.cpp (wide Win32 calls) and sys_posix.cpp.
namespace kestrane::sys {

// '\\' on Windows, '/' elsewhere.
extern const char kPathSeparator;

// The value of an environment variable; empty when it is unset or set to the empty text.
std::string getEnv(const std::string& name);

// Sets an environment variable of this process, seen by the children it starts from then on;
// the empty value removes the variable. Used by tests to aim the system at their fixtures.
Error setEnv(const std::string& name, const std::string& value);

// The user's temporary folder as the system reports it: GetTempPathW on Windows (from TMP, TEMP,
// ...; it ends with a separator), TMPDIR or else /tmp elsewhere. Whether it exists is not checked.
std::string tempFolder();

unsigned long processId();

// Creates or truncates the file and writes data whole (permission bits 0644 where they exist).
// On failure the error names the operation, the path and the system's reason, e.g.
// "write C:\Temp\kestrane-12.ps1: Access is denied."; the file may then be partly written.
Error writeFile(const std::string& path, std::string_view data);

// Reads the whole file into data, replacing what it held, or only its first maxBytes bytes. On
// failure (missing, no rights, a folder, ...) data is emptied and the error reads
// "read <path>: <reason>".
Error readFile(const std::string& path, std::string& data, size_t maxBytes = SIZE_MAX);

// Renames the file from over the file to, replacing it, in one step: readers see either the old
// or the new file, never a mix. Both must be on the same volume. On failure nothing is renamed
// and the error reads "rename <from> <to>: <reason>".
Error replaceFile(const std::string& from, const std::string& to);

// Writes data to path whole or not at all: into a temporary file of its own in path's folder,
// which is flushed to the disk and only then renamed over path. On failure (a full disk, no
// rights, ...) the temporary file is removed, whatever was at path before stays as it was, and
// the error reads "write <path>: <reason>".
Error writeFileWhole(const std::string& path, std::string_view data);

// One file for writeTogether: where it goes and all of its bytes.
struct FileData {
  std::string path;
  std::string_view data;
};

// Writes the files all or none, never replacing anything: each whole into a temporary file of its
// own in its folder (flushed to the disk), then each renamed to its path in turn. Should a path
// be taken (by any entry, a folder too) or a rename fail, the files renamed before it are removed
// again. On failure no temporary file is left, every path holds what it held before, and the
// error reads "write <path>: <reason>" for the file that failed (for a taken path the system's
// reason for an existing file). Running out of memory part-way leaves the same and is passed on
// as std::bad_alloc.
Error writeTogether(std::span<const FileData> files);

// The pieces writeFileWhole and writeTogether are made of; each returns 0 or the system's error
// code. writeNew creates a file that is not there yet, writes data and flushes it to the disk; on
// failure the file may be left, partly written. renameOver is replaceFile's rename, written
// through to the disk before it returns. renameNew is the same rename where nothing is at to yet,
// and fails, leaving both as they were, when something is.
unsigned long writeNew(const std::string& path, std::string_view data);
unsigned long renameOver(const std::string& from, const std::string& to);
unsigned long renameNew(const std::string& from, const std::string& to);
// The Windows folder: the environment variable SystemRoot, or when that is unset the folder that
// GetWindowsDirectoryW names. Elsewhere SystemRoot alone, empty when unset.
std::string windowsFolder();

// Text that a console program wrote, as UTF-8, line by line (utf8Lines): a line that is valid
// UTF-8 is kept, any other is read by oemText. PowerShell writes in the console's OEM code page
// wherever its script cannot switch the output to UTF-8 (Constrained Language Mode, some
// PowerShell 2.0). Always valid UTF-8; moved in, valid text is not copied.
std::string consoleText(std::string bytes);

// One line in the console's code page as UTF-8: the OEM code page on Windows. Elsewhere consoles
// write UTF-8 and there is nothing else to read the bytes in, so each bad byte becomes U+FFFD.
std::string oemText(std::string_view bytes);

// The folder of the running program's executable file; empty when the system cannot tell.
std::string exeFolder();

// Removes the file; a failure is ignored (the callers only remove what is safe to leave behind).
void removeFile(const std::string& path);

// The names of the files in folder (not its folders, nor "." and ".."), in no particular order,
// replacing what names held. On failure names is empty and the error reads
// "list <folder>: <reason>".
Error listFiles(const std::string& folder, std::vector<std::string>& names);

// Whether the file system reports an entry (file, folder, anything) at path.
bool exists(const std::string& path);

// dir and name with one separator between; name alone when dir is empty, so an unset base folder
// gives a path relative to the current folder.
std::string joinPath(std::string_view dir, std::string_view name);

// Creates the folder and every missing folder above it (permission bits 0755 where they exist);
// a folder that is already there is fine. A root (a drive, a share) is never made: none can be.
// On failure the error names "mkdir", the folder that could not be made (the path itself or one
// above it, below the root) and the system's reason, e.g. "mkdir Q:\Audit Reports: The system
// cannot find the path specified." or "mkdir \\server\share\Audit Reports: The network path
// was not found."; folders made before it stay.
Error makeFolders(const std::string& path);

// The pieces makeFolders is made of. makeFolder creates one folder whose parent exists and
// returns 0, or the system's error code.
bool isFolder(const std::string& path);
// The folder above path, keeping a drive root's separator ("C:\a" gives "C:\", "/a" gives "/");
// empty when path names no folder above it ("name", a root).
std::string parentFolder(std::string_view path);
// Whether path is a root: "/" elsewhere; on Windows a drive ("C:\", "C:"), the current drive's
// root ("\") or a share ("\\server\share"), with or without separators after it.
bool isRoot(std::string_view path);
unsigned long makeFolder(const std::string& path);

// parentFolder and isRoot by Windows' rules ('\' and '/' both separate), as plain text
// functions, so that they are tested on every platform; Windows' parentFolder and isRoot are they.
std::string windowsParentFolder(std::string_view path);
bool windowsRoot(std::string_view path);

// The length of the root that path starts with, by Windows' rules ('\' and '/' both separate):
// "C:\" 3, "C:" 2 (a bare drive names its current folder), "\" 1, "\\server\share" up to the
// share's end (without the separator after it, separators doubled anywhere in it skipped); 0 for
// a relative path. The one reading of a Windows path's root, for every caller.
size_t windowsRootLength(std::string_view path);

// What makeFolders asks of the file system: the real one's pieces above, or a test's, to play a
// drive or a share that is not there.
struct FolderSystem {
  std::function<bool(const std::string&)> exists;
  std::function<bool(const std::string&)> isFolder;
  std::function<unsigned long(const std::string&)> makeFolder;
  std::function<std::string(std::string_view)> parentFolder;
  std::function<bool(std::string_view)> isRoot;
};
Error makeFolders(const std::string& path, const FolderSystem& system);

// The size in bytes of the entry at path; false, leaving size untouched, when the file system
// cannot report it (missing, no rights, ...).
bool fileSize(const std::string& path, uint64_t& size);

// An open file handle: a HANDLE on Windows, a descriptor elsewhere.
struct FileTraits {
  using Value = intptr_t;
  static Value invalid() { return -1; }
  static bool valid(Value file);
  static void close(Value file);
};

// A file open for appending by this appender alone: while it is open, others may read the file
// but nobody else may write to it, so everything written between open and close lands in one
// piece at the end, even when many processes append to one file at once. Move-only; the file is
// closed (and let go) when the appender is destroyed or closed, and an error from closing is not
// reported.
class AppendFile {
 public:
  // How long open waits for another writer to let go of the file.
  static constexpr unsigned kPatienceMs = 5000;

  AppendFile() = default;

  // Opens path for appending (and for reading its end), creating an ordinary file (permission
  // bits 0644 where they exist) when there is none. While another appender or program holds the
  // file for writing (or, on Windows, holds it without sharing it at all, as a spreadsheet program
  // does), tries again with short pauses for up to kPatienceMs. On failure the appender stays
  // closed and the error reads "open <path>: <reason>", e.g. the sharing violation once the
  // patience has run out.
  Error open(const std::string& path);

  // Whether the last successful open created the file and found it still empty. Creating and
  // taking hold are one step, so of many appenders that find no file at once exactly one sees
  // true, and nobody writes before it has closed the file again.
  bool created() const { return created_; }

  // Writes all of data at the end of the file. On failure the error reads "write <path>:
  // <reason>" and part of data may already be in the file.
  Error write(std::string_view data);

  // The file's length now and its last byte ('\0' when it is empty), as this appender holds it:
  // no other appender can change them until it closes. On failure the error reads "read <path>:
  // <reason>".
  Error end(uint64_t& size, char& last);

  // Cuts the file back to size bytes, taking back what this appender wrote after size. On
  // failure the error reads "truncate <path>: <reason>".
  Error cut(uint64_t size);

  void close() { file_.reset(); }
  bool isOpen() const { return file_.valid(); }

 private:
  UniqueHandle<FileTraits> file_;
  std::string path_;
  bool created_ = false;
};

// A temporary file of this process alone, for another program to read or write while this one
// holds it. Its name is fresh and unpredictable, "<prefix><16 random hexadecimal digits><suffix>"
// in folder, and this call makes it: a name that is taken already (by a file, a link to another
// file or a folder someone put there) is passed over for another, and what is there stays as it
// was. While it is held, nobody else may write to it, rename it or delete it: on Windows its
// handle shares reading only; elsewhere only its owner may use it (permission bits 0600, 0400
// once a file to read is written), which is all such systems offer. Move-only; remove() or the
// destructor lets go of it and then deletes it (a failed deletion is ignored).
class TempFile {
 public:
  TempFile() = default;
  ~TempFile() { remove(); }
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;

  // Makes the file holding data and then holds it for reading alone, so that a program that
  // opens it to read while sharing only reading (as PowerShell opens its script) can, and
  // nobody can change it. What is held is checked to be the file made and to hold data. On
  // failure nothing is held or left and the error reads "write <path>: <reason>".
  Error createToRead(const std::string& folder, std::string_view prefix, std::string_view suffix,
                     std::string_view data);

  // Makes the file empty and holds it for writing and reading, for a child to write to through
  // handle() (its standard error). On failure nothing is held and the error reads
  // "create <path>: <reason>".
  Error createToWrite(const std::string& folder, std::string_view prefix, std::string_view suffix);

  // The file's first maxBytes bytes (all of it when it is shorter), read through the handle held.
  // On failure data is empty and the error reads "read <path>: <reason>".
  Error readStart(std::string& data, size_t maxBytes) const;

  FileTraits::Value handle() const { return file_.get(); }
  const std::string& path() const { return path_; }
  bool isOpen() const { return file_.valid(); }

  // Lets go of the file and deletes it; nothing when none is held.
  void remove();

 private:
  UniqueHandle<FileTraits> file_;
  std::string path_;
};

// A number from the system's source of cryptographic randomness, which nobody can foretell.
uint64_t randomNumber();

// "<prefix><16 hexadecimal digits of randomNumber()><suffix>".
std::string randomName(std::string_view prefix, std::string_view suffix);

// A test seam: while active, the folder (and everything in it; folder ends with the separator)
// behaves as on a disk with room for only `room` more bytes in all. The file writes above that
// target it (writeFile, writeNew, AppendFile) write what fits and then fail as on a full disk.
// Only the tests set it, under its lock; the program never does.
struct RoomLimit {
  std::mutex lock;
  bool active = false;
  std::string folder;
  uint64_t room = 0;
};
RoomLimit& roomLimit();

// How many of the wanted bytes fit at path now; the writes above call it before each write and
// use up what it grants. wanted itself while no limit applies to path.
size_t roomFor(const std::string& path, size_t wanted);

// The system's own text for an error code (GetLastError's through FormatMessageW on Windows,
// errno's through strerror elsewhere), without a trailing line break.
std::string errorText(unsigned long code);

// The form of every file-system error: "<operation> <path>: <reason>".
inline Error pathError(std::string_view operation, std::string_view path, unsigned long code) {
  std::string text(operation);
  text.append(" ").append(path).append(": ").append(errorText(code));
  return Error(std::move(text));
}

}  // namespace kestrane::sys
