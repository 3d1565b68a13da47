#include "app/win/window.h"

// windows.h (through window.h) first: the shell, COM and common-dialog headers depend on it.
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "app/resource_ids.h"
#include "app/win/window_state.h"
#include "base/sys_win.h"

namespace kestrane::win {

// Never destroyed: a worker abandoned when the window closes may still call UI while the
// process runs its exit-time destructors, and must not find the mutex gone. What is left in
// the queue then goes with the process.
State& state() {
  static State& s = *new State;
  return s;
}

namespace {

// Runs every closure queued so far, in order. The lock is held only to take the list, so a
// closure may call UI; what it queues waits for the wake-up that call posts.
void drainQueue() {
  State& s = state();
  std::vector<std::function<void()>> taken;
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    taken.swap(s.queue);
  }
  for (auto& closure : taken) closure();
}

// The window's left and top edges for an outer size, centred on a screen of the given size.
// Only the top is kept on screen, so that the title bar stays reachable.
POINT centred(int screenW, int screenH, int outerW, int outerH) {
  POINT at{(screenW - outerW) / 2, (screenH - outerH) / 2};
  if (at.y < 0) at.y = 0;
  return at;
}

}  // namespace

Control Window::Ctl(int id, std::string_view className, std::string_view text, DWORD style,
                    DWORD exStyle, int x, int y, int w, int h) {
  HWND ctl = CreateWindowExW(exStyle, u16(className).c_str(), u16(text).c_str(),
                             style | WS_CHILD | WS_VISIBLE, px(x), px(y), px(w), px(h), Hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             /*hInstance=*/nullptr, /*lpParam=*/nullptr);
  if (ctl != nullptr) {
    SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(Font.get()), /*redraw=*/TRUE);
  }
  return {ctl, id};
}

void Window::Show() {
  ShowWindow(Hwnd, SW_SHOW);
  UpdateWindow(Hwnd);
}

HFONT Window::keep(FontHandle font) {
  kept_.push_back(std::move(font));
  return kept_.back().get();
}

void initDPI() {
  HDC screen = GetDC(/*hWnd=*/nullptr);
  if (screen == nullptr) return;
  const int logPixels = GetDeviceCaps(screen, LOGPIXELSX);
  if (logPixels > 0) state().dpi = logPixels;
  ReleaseDC(/*hWnd=*/nullptr, screen);
}

int dpi() { return state().dpi; }

int px(int units) { return units * state().dpi / 96; }

FontHandle mkFont(int points, bool bold, std::string_view face) {
  // A negative height asks for the character height, without the internal leading.
  return FontHandle(CreateFontW(-(points * state().dpi / 72), /*cWidth=*/0, /*cEscapement=*/0,
                                /*cOrientation=*/0, bold ? FW_BOLD : FW_NORMAL,
                                /*bItalic=*/FALSE, /*bUnderline=*/FALSE, /*bStrikeOut=*/FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u16(face).c_str()));
}

HINSTANCE registerClass(std::string_view className, COLORREF colour) {
  HINSTANCE module = GetModuleHandleW(/*lpModuleName=*/nullptr);
  std::wstring name = u16(className);
  State& s = state();
  if (s.classes.count(name) != 0) return module;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = wndProc;
  wc.hInstance = module;
  wc.hIcon = LoadIconW(module, MAKEINTRESOURCEW(KESTRANE_ICON));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorW(/*hInstance=*/nullptr, IDC_ARROW);
  // The class keeps its brush for the life of the process, like the class itself.
  wc.hbrBackground = colour != 0
                         ? CreateSolidBrush(colour)
                         : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = name.c_str();
  // A failure (say, a name some other module registered) shows as CreateWindowExW's failure.
  RegisterClassExW(&wc);
  s.classes.insert(std::move(name));
  return module;
}

Window& NewWindow(std::string_view className, std::string_view title, int width, int height,
                  bool resizable, COLORREF colour, HWND owner) {
  HINSTANCE module = registerClass(className, colour);
  State& s = state();

  auto window = std::make_shared<Window>();
  if (colour != 0) window->Bg.reset(CreateSolidBrush(colour));

  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  const int clientW = px(width);
  const int clientH = px(height);
  // A first guess at the frame; the client-size check below settles it.
  int outerW = clientW + px(16);
  int outerH = clientH + px(39);
  POINT at = centred(screenW, screenH, outerW, outerH);

  const std::wstring wideClass = u16(className);
  const std::wstring wideTitle = u16(title);
  s.underConstruction = window;
  HWND hwnd =
      CreateWindowExW(WS_EX_CONTROLPARENT, wideClass.c_str(), wideTitle.c_str(),
                      resizable          ? WS_OVERLAPPEDWINDOW
                      : owner != nullptr ? WS_CAPTION | WS_SYSMENU
                                         : WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                      at.x, at.y, outerW, outerH, /*hWndParent=*/owner, /*hMenu=*/nullptr, module,
                      /*lpParam=*/nullptr);
  s.underConstruction.reset();
  if (hwnd == nullptr) {
    // wndProc may have entered it under a handle that died during creation.
    if (window->Hwnd != nullptr) {
      auto it = s.registry.find(window->Hwnd);
      if (it != s.registry.end() && it->second == window) s.registry.erase(it);
    }
    window->Hwnd = nullptr;
    s.refused.push_back(window);
    return *window;
  }
  window->Hwnd = hwnd;
  s.registry[hwnd] = window;

  // The frame's real thickness depends on the system's metrics and theme.
  RECT client{};
  GetClientRect(hwnd, &client);
  const int gotW = client.right - client.left;
  const int gotH = client.bottom - client.top;
  if (gotW != clientW || gotH != clientH) {
    outerW += clientW - gotW;
    outerH += clientH - gotH;
    at = centred(screenW, screenH, outerW, outerH);
    MoveWindow(hwnd, at.x, at.y, outerW, outerH, /*bRepaint=*/TRUE);
  }

  HWND none = nullptr;
  s.main.compare_exchange_strong(none, hwnd);
  window->Font = mkFont(9, /*bold=*/false, "Segoe UI");
  return *window;
}

HWND mainWindow() { return state().main.load(); }

Window* findWindow(HWND hwnd) {
  State& s = state();
  auto it = s.registry.find(hwnd);
  return it == s.registry.end() ? nullptr : it->second.get();
}

void RunLoop() {
  MSG msg;
  // GetMessageW gives -1 on error, 0 for WM_QUIT.
  while (GetMessageW(&msg, /*hWnd=*/nullptr, 0, 0) > 0) {
    HWND top = topOf(msg.hwnd);
    // Where the focus was before this message, for WM_SETFOCUS to pass on: a message box may
    // already have taken it when the window hears that it is no longer active.
    if (Window* window = top != nullptr ? findWindow(top) : nullptr) {
      HWND focus = GetFocus();
      if (focus != nullptr && IsChild(top, focus)) window->lastFocus_ = focus;
    }
    // IsDialogMessageW dispatches whatever it does not turn into navigation itself.
    if (top != nullptr && IsDialogMessageW(top, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

HWND topOf(HWND hwnd) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  return findWindow(root) != nullptr ? root : nullptr;
}

bool isEditCtl(HWND hwnd) {
  wchar_t name[32];
  const int length = GetClassNameW(hwnd, name, 32);
  return std::wstring_view(name, length > 0 ? length : 0) == L"Edit";
}

void UI(std::function<void()> closure) {
  State& s = state();
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.push_back(std::move(closure));
  }
  // Without a main window yet, a post to no window would be a thread message to the caller,
  // which nothing dispatches; the closure then waits in the queue for the first wake-up. A
  // failed post leaves it there the same way.
  HWND main = s.main.load();
  if (main != nullptr) PostMessageW(main, kWakeUp, /*wParam=*/0, /*lParam=*/0);
}

LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  State& s = state();
  // A strong reference for this call: a handler that destroys its own window (WM_DESTROY
  // removes it from the registry) still returns into a live Window and live std::functions.
  std::shared_ptr<Window> window;
  if (auto it = s.registry.find(hwnd); it != s.registry.end()) {
    window = it->second;
  } else if (s.underConstruction != nullptr && s.underConstruction->Hwnd == nullptr) {
    window = s.underConstruction;
    window->Hwnd = hwnd;
    s.registry[hwnd] = window;
  }
  if (window == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // The last message of every window. Should OnMsg have kept WM_DESTROY to itself, the handle
  // must still leave the registry: the system reuses handle values.
  if (msg == WM_NCDESTROY) s.registry.erase(hwnd);

  if (window->OnMsg) {
    const MsgResult answer = window->OnMsg(msg, wParam, lParam);
    if (answer.handled) return answer.result;
  }

  switch (msg) {
    case WM_DESTROY:
      s.registry.erase(hwnd);
      if (hwnd == s.main.load()) PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE:
      // A message box may take the focus before its owner hears that it is no longer active;
      // RunLoop has noted the control before that.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd, focus)) window->lastFocus_ = focus;
      }
      break;
    case WM_SETFOCUS:
      // As in a dialog: the focus given to the window (when it is activated again, or when a
      // message box closes) goes on to the control that had it last.
      if (window->lastFocus_ != nullptr && IsChild(hwnd, window->lastFocus_) &&
          IsWindowEnabled(window->lastFocus_) && IsWindowVisible(window->lastFocus_)) {
        SetFocus(window->lastFocus_);
        return 0;
      }
      break;
    case WM_SIZE:
      if (window->OnSize) window->OnSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_CLOSE:
      if (window->OnClose && !window->OnClose()) return 0;
      DestroyWindow(hwnd);
      return 0;
    case WM_NOTIFY:
      if (window->OnNotify) return window->OnNotify(lParam);
      break;
    case DM_GETDEFID: {
      // Asked by the dialog keyboard handling when Enter is pressed.
      HWND focus = GetFocus();
      if (focus != nullptr && IsChild(hwnd, focus) &&
          (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) != 0) {
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
      }
      if (window->DefaultId != 0) return MAKELRESULT(window->DefaultId, DC_HASDEFID);
      break;
    }
    case WM_NEXTDLGCTL: {
      // Sent by the dialog keyboard handling for an access key on a label: the focus goes to
      // the label, then on to the next control. A window that is no dialog must do it itself.
      HWND next = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                              : GetNextDlgTabItem(hwnd, GetFocus(), /*bPrevious=*/wParam != 0);
      if (next != nullptr) {
        SetFocus(next);
        if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
          SendMessageW(next, EM_SETSEL, 0, -1);
        }
      }
      return 0;
    }
    case WM_COMMAND:
      // Escape in the dialog keyboard handling: IDCANCEL from no control.
      if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      if (window->OnCmd) {
        window->OnCmd(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      }
      return 0;
    case WM_CTLCOLORBTN:
      if (window->Bg) {
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(window->Bg.get());
      }
      break;
    case WM_CTLCOLORSTATIC: {
      // Edit boxes, read-only ones included, send this too; they keep the system's look.
      HWND ctl = reinterpret_cast<HWND>(lParam);
      if (window->Bg && !isEditCtl(ctl)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        if (auto colour = window->statics.find(ctl); colour != window->statics.end()) {
          SetTextColor(dc, colour->second);
        }
        return reinterpret_cast<LRESULT>(window->Bg.get());
      }
      break;
    }
    case kWakeUp:
      drainQueue();
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::wstring u16(std::string_view text) {
  // The system would stop at the NUL and show a shortened text as if it were whole.
  if (text.find('\0') != std::string_view::npos) return L"?";
  return sys::widen(text);
}

void setText(HWND hwnd, std::string_view text) { SetWindowTextW(hwnd, u16(text).c_str()); }

std::string getText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(text.find(L'\0'));
  return sys::narrow(text);
}

bool checked(HWND hwnd) {
  return SendMessageW(hwnd, BM_GETCHECK, /*wParam=*/0, /*lParam=*/0) == BST_CHECKED;
}

void setChecked(HWND hwnd, bool on) {
  SendMessageW(hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, /*lParam=*/0);
}

int msgBox(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
  return MessageBoxW(owner, u16(text).c_str(), u16(caption).c_str(), flags);
}

void shellOpen(std::string_view path, std::string_view params) {
  const std::wstring file = u16(path);
  const std::wstring args = u16(params);
  ShellExecuteW(/*hwnd=*/nullptr, L"open", file.c_str(), params.empty() ? nullptr : args.c_str(),
                /*lpDirectory=*/nullptr, SW_SHOWNORMAL);
}

void exploreFolder(std::string_view path) {
  ShellExecuteW(/*hwnd=*/nullptr, L"explore", u16(path).c_str(), /*lpParameters=*/nullptr,
                /*lpDirectory=*/nullptr, SW_SHOWNORMAL);
}

ComApartment::ComApartment() {
  const HRESULT result = CoInitializeEx(/*pvReserved=*/nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE: the thread had one already, and this call counts as one more user of it.
  ok = SUCCEEDED(result);
}

ComApartment::~ComApartment() {
  if (ok) CoUninitialize();
}

std::string browseFolder(HWND owner, std::string_view title) {
  // The chooser's new dialog style needs an apartment.
  const ComApartment com;

  wchar_t displayName[260] = {};
  const std::wstring wideTitle = u16(title);
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;
  info.pszDisplayName = displayName;
  info.lpszTitle = wideTitle.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  // No callback: the chooser opens at its default place.
  std::unique_ptr<ITEMIDLIST, decltype(&CoTaskMemFree)> item(SHBrowseForFolderW(&info),
                                                             &CoTaskMemFree);
  if (item == nullptr) return {};

  wchar_t path[1024] = {};
  if (!SHGetPathFromIDListW(item.get(), path)) return {};
  return sys::narrow(path);
}

std::string chooseFile(HWND owner, std::string_view title, std::string_view kind,
                       std::string_view patterns) {
  // The filter is pairs of NUL-terminated texts, ended by one more NUL.
  std::wstring filter = u16(kind);
  filter += L'\0';
  filter += u16(patterns);
  filter += L'\0';
  filter += L'\0';
  const std::wstring wideTitle = u16(title);
  std::wstring path(1024, L'\0');
  OPENFILENAMEW info{};
  info.lStructSize = sizeof info;
  info.hwndOwner = owner;
  info.lpstrFilter = filter.c_str();
  info.lpstrFile = path.data();
  info.nMaxFile = static_cast<DWORD>(path.size());
  info.lpstrTitle = wideTitle.c_str();
  // The current folder stays where the program left it: the chooser would otherwise move it.
  info.Flags =
      OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
  // The shell's parts of the chooser need an apartment, as the folder chooser's do.
  const ComApartment com;
  if (!GetOpenFileNameW(&info)) return {};
  return sys::narrow(path.c_str());
}

}  // namespace kestrane::win
