#include <windows.h>

#include <algorithm>

#include "base/cmdline.h"
#include "base/sys.h"
#include "base/sys_win.h"
#include "collect/process.h"

namespace kestrane {

using sys::WinHandle;

struct ChildProcess::Impl {
  WinHandle readEnd;
  WinHandle writeEnd;
  WinHandle process;

  ~Impl() {
    readEnd.reset();
    writeEnd.reset();
    if (process) WaitForSingleObject(process.get(), INFINITE);
  }
};

ChildProcess::ChildProcess() : impl_(std::make_unique<Impl>()) {}
ChildProcess::~ChildProcess() = default;
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;

Error ChildProcess::makePipe() {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, /*lpPipeAttributes=*/nullptr, /*nSize=*/0)) {
    const DWORD code = GetLastError();
    return Error("create pipe: " + sys::errorText(code));
  }
  impl_->readEnd.reset(readEnd);
  impl_->writeEnd.reset(writeEnd);
  // Only the write end goes to the child. Were the read end inherited too, the child would hold
  // both ends and ReadFile would never report the end of its output.
  if (!SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    const DWORD code = GetLastError();
    impl_->readEnd.reset();
    impl_->writeEnd.reset();
    return Error("create pipe: " + sys::errorText(code));
  }
  return {};
}

Error ChildProcess::start(const std::string& program, const std::vector<std::string>& args) {
  if (!impl_->writeEnd) return Error("the output pipe was not made");

  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof inheritable;
  inheritable.bInheritHandle = TRUE;
  WinHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                            /*dwFlagsAndAttributes=*/0,
                            /*hTemplateFile=*/nullptr));
  if (!nul) {
    const DWORD code = GetLastError();
    impl_->writeEnd.reset();
    return Error(sys::errorText(code));
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = nul.get();
  startup.hStdOutput = impl_->writeEnd.get();
  startup.hStdError = nul.get();

  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::wstring commandLine = sys::widen(windowsCommandLine(argv));

  PROCESS_INFORMATION info{};
  // No application name: the first token of the command line is looked up the way Windows does,
  // which is what a bare "powershell.exe" needs.
  BOOL started = CreateProcessW(
      /*lpApplicationName=*/nullptr, commandLine.data(), /*lpProcessAttributes=*/nullptr,
      /*lpThreadAttributes=*/nullptr, /*bInheritHandles=*/TRUE, CREATE_NO_WINDOW,
      /*lpEnvironment=*/nullptr, /*lpCurrentDirectory=*/nullptr, &startup, &info);
  const DWORD code = GetLastError();
  // The child has its own copies now; ours must go so that ReadFile sees the end of the output
  // when the child exits.
  impl_->writeEnd.reset();
  if (!started) return Error(sys::errorText(code));
  CloseHandle(info.hThread);
  impl_->process.reset(info.hProcess);
  return {};
}

ChildProcess::Read ChildProcess::read(char* buffer, size_t capacity) {
  DWORD size = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(capacity, MAXDWORD));
  // The end of the output shows as ERROR_BROKEN_PIPE once every write end is closed. A
  // successful read of 0 bytes (a child's empty write) is not the end.
  if (!ReadFile(impl_->readEnd.get(), buffer, chunk, &size, /*lpOverlapped=*/nullptr)) {
    return {size, true};
  }
  return {size, false};
}

void ChildProcess::wait() {
  if (!impl_->process) return;
  WaitForSingleObject(impl_->process.get(), INFINITE);
  impl_->process.reset();
}

}  // namespace kestrane
