// Drives the real Kestrane.exe from outside, the way a person at the keyboard would: finds its
// main window by class and title, its controls by id and its message boxes among the top-level
// windows of its process, types into edit boxes, clicks buttons and reads texts back.
//
// usage: gui_driver STEP [ARGS...] [-- STEP [ARGS...]]...
// The steps run in order in one process, so that a click and what follows it are not held
// apart by a program start. Every wait has a limit in seconds; the first step that fails ends
// the run with a message on standard error and exit status 1.
//
// A control (CTL) is named as in app/control_ids.h ("customer", "folder", "key", "generate",
// "status", ...) or given by its number. Output is UTF-8, one line per item, each line
// starting with a label and ": ", so that a reader picks the line by its label and more lines
// do not move the others; the label of a step on a control is the step's name and the
// control's (its number when it has no name). Texts are printed with CR, LF and backslash
// escaped as \r, \n and \\.
//
//   wait-window SECS        until the main window is visible
//   wait-gone SECS          until the main window no longer exists
//   wait-letterhead SECS    until the letterhead dialog is visible; the controls named "lh-..."
//                           are its own
//   wait-no-letterhead SECS until the letterhead dialog is closed
//   text CTL                prints "text CTL: TEXT"
//   set CTL TEXT            replaces a control's text (WM_SETTEXT)
//   click CTL [COUNT]       posts BM_CLICK to a button, COUNT times back to back
//   command CTL [COUNT]     posts the button's click notification straight to the main window,
//                           which even a disabled button's id gets through
//   enabled CTL             prints "enabled CTL: 1" or "enabled CTL: 0"
//   checked CTL             prints "checked CTL: 1" or "checked CTL: 0"
//   wait-text CTL SECS PREFIX  until the control's text starts with PREFIX
//   watch CTL SECS PREFIX... prints "watch CTL: TEXT" for the control's text and every change
//                           of it, looking every 5 ms, until it starts with one of the prefixes
//   wait-box SECS           until a message box of the program is open; prints
//                           "box: CAPTION|TEXT|BUTTONS" (buttons' texts joined by "/")
//   no-box                  fails when a message box of the program is open
//   press NAME SECS         presses ok, cancel, yes or no in the open message box and waits
//                           until the box is gone
//   box-details             prints "box-icon: NAME" (warning, information, error or
//                           question: the system icon the box's icon looks most like on screen)
//                           and "box-default: TEXT" (its default button's text)
//   close                   asks the main window to close, like its title bar's X
//   focus                   prints "focus: NAME": the control with the keyboard focus in the
//                           program, "window" for the main window itself, "box" for a control
//                           of an open message box, "other CLASS" for another window, "gone"
//                           for a destroyed one, "none"; waits up to 5 s until the focus has
//                           not moved for 150 ms and is not in a hidden window (a message box
//                           being closed)
//   key NAME                posts a key press to where the program's keyboard focus is (the
//                           active window when no control has it): enter, escape, alt (held
//                           down, not released), or alt+LETTER (the access key's character)
//   type TEXT               posts TEXT to the focus as typed characters (WM_CHAR)
//   choose-file PATH SECS   puts PATH in the open file chooser's file name box, presses Open
//                           and waits until the chooser is gone
//   dump                    prints "client: W H", then per control "control CTL: ID CLASS X Y
//                           W H STYLE EXSTYLE ENABLED TEXT" (client coordinates, styles in hex)
//   env NAME                prints "env NAME: VALUE", the variable as this prefix sets it
//   sleep MS
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "base/maker.h"

namespace {

constexpr wchar_t kClass[] = L"KestraneWnd";
constexpr wchar_t kTitle[] = L"" KESTRANE_PRODUCT " - made by " KESTRANE_MAKER;
// How long one message to the program may take before it counts as hung.
constexpr UINT kSendMs = 3000;
constexpr auto kPoll = std::chrono::milliseconds(20);
// watch looks more often: a quick step's text may stand for only some tens of milliseconds. Not
// without a pause, though: a flood of messages holds up the program that it watches.
constexpr auto kWatchPoll = std::chrono::milliseconds(5);

struct Failure {
  std::wstring text;
};

[[noreturn]] void fail(const std::wstring& text) { throw Failure{text}; }

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              /*lpDefaultChar=*/nullptr, /*lpUsedDefaultChar=*/nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      /*lpDefaultChar=*/nullptr, /*lpUsedDefaultChar=*/nullptr);
  return out;
}

std::wstring escaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\\') {
      out += L"\\\\";
    } else if (c == L'\r') {
      out += L"\\r";
    } else if (c == L'\n') {
      out += L"\\n";
    } else {
      out += c;
    }
  }
  return out;
}

void print(const std::wstring& line) {
  std::string bytes = utf8(line) + "\n";
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  // Flushed per line, so that a watcher's lines arrive while it still runs.
  std::fflush(stdout);
}

int number(const std::wstring& text) {
  wchar_t* end = nullptr;
  long value = std::wcstol(text.c_str(), &end, 10);
  if (text.empty() || *end != L'\0') fail(L"not a number: " + text);
  return static_cast<int>(value);
}

// Polls until ready() holds or secs have passed; false on timeout.
template <typename Ready>
bool waitFor(double secs, Ready ready, std::chrono::milliseconds poll = kPoll) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(secs);
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= limit) return false;
    std::this_thread::sleep_for(poll);
  }
}

HWND mainWindow() { return FindWindowW(kClass, kTitle); }

HWND requireMain() {
  HWND main = mainWindow();
  if (main == nullptr) fail(L"the Kestrane window is not open");
  return main;
}

std::wstring wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The letterhead dialog, when it is open.
HWND letterheadDialog() { return FindWindowW(L"KestraneLetterhead", L"Letterhead"); }

// Every named control: the main window's, then the letterhead dialog's.
std::vector<kestrane::ctl::Named> allNames() {
  std::vector<kestrane::ctl::Named> names(std::begin(kestrane::ctl::kNames),
                                          std::end(kestrane::ctl::kNames));
  names.insert(names.end(), std::begin(kestrane::ctl::kLetterheadNames),
               std::end(kestrane::ctl::kLetterheadNames));
  return names;
}

// A control's id from its name in app/control_ids.h or its number.
int controlId(const std::wstring& text) {
  for (const kestrane::ctl::Named& named : allNames()) {
    if (text == wide(named.name)) return named.id;
  }
  if (!text.empty() && text.find_first_not_of(L"0123456789") == std::wstring::npos) {
    return number(text);
  }
  std::wstring names;
  for (const kestrane::ctl::Named& named : allNames()) {
    names += (names.empty() ? L"" : L", ") + wide(named.name);
  }
  fail(L"no control is called '" + text + L"' (" + names + L", or a number)");
}

// The control's name for output labels; its number when it has none.
std::wstring controlName(int id) {
  for (const kestrane::ctl::Named& named : allNames()) {
    if (named.id == id) return wide(named.name);
  }
  return std::to_wstring(id);
}

// A control of the main window, or else of the letterhead dialog.
HWND control(int id) {
  HWND ctl = GetDlgItem(requireMain(), id);
  if (ctl == nullptr && letterheadDialog() != nullptr) ctl = GetDlgItem(letterheadDialog(), id);
  if (ctl == nullptr) fail(L"no control with id " + std::to_wstring(id));
  return ctl;
}

// "LABEL: VALUE" on a line of its own.
void printLabelled(const std::wstring& label, const std::wstring& value) {
  print(label + L": " + value);
}

// WM_GETTEXT through the system's cross-process marshalling, with a limit so that a hung
// program fails the step instead of the whole test run. The text may change between asking
// for its length and reading it, so a read that fills the buffer is repeated with a larger one.
std::wstring textOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendMs, &length)) {
    fail(L"the program does not answer WM_GETTEXTLENGTH");
  }
  for (size_t size = length + 256;; size *= 2) {
    std::wstring buffer(size, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(),
                             reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG, kSendMs,
                             &copied)) {
      fail(L"the program does not answer WM_GETTEXT");
    }
    if (copied + 1 < size) return buffer.substr(0, copied);
  }
}

std::wstring classOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

bool startsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

DWORD processOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

struct BoxSearch {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK findBox(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  if (processOf(hwnd) == search->pid && IsWindowVisible(hwnd) && classOf(hwnd) == L"#32770") {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The program's visible dialog-class window, if any: a message box or the folder chooser.
HWND openBox() {
  HWND main = mainWindow();
  if (main == nullptr) return nullptr;
  BoxSearch search{processOf(main), nullptr};
  EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK addChild(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> children(HWND parent) {
  std::vector<HWND> list;
  EnumChildWindows(parent, addChild, reinterpret_cast<LPARAM>(&list));
  return list;
}

// "CAPTION|TEXT|BUTTONS" of a message box: the text is its first static control that holds
// any text (the icon is a static control too, without text).
std::wstring describeBox(HWND box) {
  std::wstring text, buttons;
  for (HWND child : children(box)) {
    if (!IsWindowVisible(child)) continue;
    std::wstring cls = classOf(child);
    if (_wcsicmp(cls.c_str(), L"Static") == 0 && text.empty()) {
      text = textOf(child);
    } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
      if (!buttons.empty()) buttons += L"/";
      buttons += textOf(child);
    }
  }
  return textOf(box) + L"|" + escaped(text) + L"|" + buttons;
}

int buttonId(const std::wstring& name) {
  if (name == L"ok") return IDOK;
  if (name == L"cancel") return IDCANCEL;
  if (name == L"yes") return IDYES;
  if (name == L"no") return IDNO;
  fail(L"unknown button name: " + name + L" (ok, cancel, yes, no)");
}

// The program's user-interface thread's focus, or its active window when nothing has the focus.
HWND focusTarget() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(requireMain(), nullptr), &info)) {
    fail(L"cannot read the program's keyboard focus");
  }
  return info.hwndFocus != nullptr ? info.hwndFocus : info.hwndActive;
}

void postKey(const std::wstring& name) {
  HWND target = focusTarget();
  if (target == nullptr) fail(L"key: the program has no focus and no active window");
  auto post = [&](UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!PostMessageW(target, msg, wParam, lParam)) fail(L"could not post the key " + name);
  };
  // The key-up bits: previous state down, transition.
  constexpr LPARAM kUp = (1u << 30) | (1u << 31);
  constexpr LPARAM kAlt = 1 << 29;
  if (name == L"enter" || name == L"escape") {
    const WPARAM vk = name == L"enter" ? VK_RETURN : VK_ESCAPE;
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    post(WM_KEYDOWN, vk, 1 | scan);
    post(WM_KEYUP, vk, 1 | scan | kUp);
  } else if (name == L"alt") {
    post(WM_SYSKEYDOWN, VK_MENU, 1 | kAlt);
  } else if (name.size() == 5 && name.compare(0, 4, L"alt+") == 0) {
    // What TranslateMessage makes of Alt held with the letter pressed.
    post(WM_SYSCHAR, name[4], 1 | kAlt);
  } else {
    fail(L"unknown key: " + name + L" (enter, escape, alt, alt+LETTER)");
  }
}

// The bits of a screen area or of an icon drawn on a plain background, 32 bits a pixel.
std::vector<DWORD> pixels(HDC source, int x, int y, int w, int h, HICON icon, COLORREF bg) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bitmap);
  if (icon != nullptr) {
    HBRUSH brush = CreateSolidBrush(bg);
    RECT all{0, 0, w, h};
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    DrawIconEx(mem, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  } else {
    BitBlt(mem, 0, 0, w, h, source, x, y, SRCCOPY);
  }
  SelectObject(mem, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> bits(static_cast<size_t>(w) * h);
  GetDIBits(mem, bitmap, 0, h, bits.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return bits;
}

// The system icon that the box's icon control shows, judged by its pixels on screen: another
// process's icon handle cannot be read.
std::wstring boxIcon(HWND box) {
  HWND iconCtl = nullptr;
  for (HWND child : children(box)) {
    if (IsWindowVisible(child) && _wcsicmp(classOf(child).c_str(), L"Static") == 0 &&
        (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      iconCtl = child;
    }
  }
  if (iconCtl == nullptr) return L"none";
  RECT r{};
  GetWindowRect(iconCtl, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  const std::vector<DWORD> shown = pixels(screen, r.left, r.top, w, h, nullptr, 0);
  ReleaseDC(nullptr, screen);
  const DWORD corner = shown.empty() ? 0 : shown[0];
  const COLORREF bg = RGB((corner >> 16) & 0xFF, (corner >> 8) & 0xFF, corner & 0xFF);
  struct Known {
    const wchar_t* name;
    LPCWSTR id;
  } known[] = {{L"warning", IDI_WARNING},
               {L"information", IDI_INFORMATION},
               {L"error", IDI_ERROR},
               {L"question", IDI_QUESTION}};
  std::wstring best = L"none";
  long long bestDistance = -1;
  for (const Known& k : known) {
    const std::vector<DWORD> drawn = pixels(nullptr, 0, 0, w, h, LoadIconW(nullptr, k.id), bg);
    long long distance = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      for (int shift : {0, 8, 16}) {
        distance += std::abs(static_cast<int>((drawn[i] >> shift) & 0xFF) -
                             static_cast<int>((shown[i] >> shift) & 0xFF));
      }
    }
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = k.name;
    }
  }
  return best;
}

// The text of the box's default push button.
std::wstring boxDefault(HWND box) {
  for (HWND child : children(box)) {
    if (IsWindowVisible(child) && _wcsicmp(classOf(child).c_str(), L"Button") == 0 &&
        (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return textOf(child);
    }
  }
  return L"none";
}

void dump() {
  HWND main = requireMain();
  RECT client{};
  GetClientRect(main, &client);
  printLabelled(L"client", std::to_wstring(client.right) + L" " + std::to_wstring(client.bottom));
  for (HWND child : children(main)) {
    if (GetParent(child) != main) continue;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&r), 2);
    wchar_t styles[64];
    swprintf(styles, 64, L"%08lX %08lX",
             static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE)),
             static_cast<unsigned long>(GetWindowLongW(child, GWL_EXSTYLE)));
    const int id = GetDlgCtrlID(child);
    printLabelled(L"control " + controlName(id),
                  std::to_wstring(id) + L" " + classOf(child) + L" " + std::to_wstring(r.left) +
                      L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) +
                      L" " + std::to_wstring(r.bottom - r.top) + L" " + styles + L" " +
                      (IsWindowEnabled(child) ? L"1" : L"0") + L" " + escaped(textOf(child)));
  }
}

// Runs one step: args[0] is its name, the rest its arguments.
void step(const std::vector<std::wstring>& args) {
  const std::wstring& name = args[0];
  auto arg = [&](size_t i) -> const std::wstring& {
    if (i >= args.size()) fail(name + L": missing argument " + std::to_wstring(i));
    return args[i];
  };
  auto seconds = [&](size_t i) { return std::wcstod(arg(i).c_str(), nullptr); };
  // The control named by the first argument, and the label of this step's output on it.
  auto ctlId = [&] { return controlId(arg(1)); };
  auto label = [&] { return name + L" " + controlName(ctlId()); };

  if (name == L"wait-window") {
    if (!waitFor(seconds(1), [] {
          HWND main = mainWindow();
          return main != nullptr && IsWindowVisible(main);
        })) {
      fail(L"the Kestrane window did not open within " + arg(1) + L" s");
    }
  } else if (name == L"wait-letterhead" || name == L"wait-no-letterhead") {
    const bool open = name == L"wait-letterhead";
    if (!waitFor(seconds(1), [open] {
          HWND dialog = letterheadDialog();
          return open == (dialog != nullptr && IsWindowVisible(dialog));
        })) {
      fail(open ? L"the letterhead dialog did not open within " + arg(1) + L" s"
                : L"the letterhead dialog is still open after " + arg(1) + L" s");
    }
  } else if (name == L"wait-gone") {
    if (!waitFor(seconds(1), [] { return mainWindow() == nullptr; })) {
      fail(L"the Kestrane window is still open after " + arg(1) + L" s");
    }
  } else if (name == L"text") {
    printLabelled(label(), escaped(textOf(control(ctlId()))));
  } else if (name == L"set") {
    HWND ctl = control(ctlId());
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(ctl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(arg(2).c_str()),
                             SMTO_ABORTIFHUNG, kSendMs, &result)) {
      fail(L"the program does not answer WM_SETTEXT");
    }
  } else if (name == L"click" || name == L"command") {
    const int id = ctlId();
    const int count = args.size() > 2 ? number(args[2]) : 1;
    HWND ctl = control(id);
    for (int i = 0; i < count; ++i) {
      // Posted, not sent: a click that opens a message box would otherwise hold this program
      // until someone closed the box.
      BOOL posted = name == L"click"
                        ? PostMessageW(ctl, BM_CLICK, 0, 0)
                        : PostMessageW(requireMain(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                       reinterpret_cast<LPARAM>(ctl));
      if (!posted) fail(L"could not post the click to control " + arg(1));
    }
  } else if (name == L"enabled") {
    printLabelled(label(), IsWindowEnabled(control(ctlId())) ? L"1" : L"0");
  } else if (name == L"checked") {
    DWORD_PTR state = 0;
    if (!SendMessageTimeoutW(control(ctlId()), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kSendMs,
                             &state)) {
      fail(L"the program does not answer BM_GETCHECK");
    }
    printLabelled(label(), state == BST_CHECKED ? L"1" : L"0");
  } else if (name == L"wait-text") {
    HWND ctl = control(ctlId());
    const std::wstring& prefix = arg(3);
    std::wstring last;
    if (!waitFor(seconds(2), [&] { return startsWith(last = textOf(ctl), prefix); })) {
      fail(L"control " + arg(1) + L" still reads '" + escaped(last) + L"' after " + arg(2) +
           L" s, not '" + prefix + L"...'");
    }
  } else if (name == L"watch") {
    HWND ctl = control(ctlId());
    const std::wstring watched = label();
    const std::vector<std::wstring> prefixes(args.size() > 3 ? args.begin() + 3 : args.end(),
                                             args.end());
    if (args.size() < 4) fail(L"watch: no end prefix given");
    std::wstring shown;
    bool first = true;
    bool ended = waitFor(
        seconds(2),
        [&] {
          std::wstring now = textOf(ctl);
          if (first || now != shown) printLabelled(watched, escaped(now));
          first = false;
          shown = now;
          for (const std::wstring& prefix : prefixes) {
            if (startsWith(now, prefix)) return true;
          }
          return false;
        },
        kWatchPoll);
    if (!ended) fail(L"control " + arg(1) + L" did not reach an end text within " + arg(2) + L" s");
  } else if (name == L"wait-box") {
    // A box may show before its buttons are all shown and labelled: wait until it has buttons
    // and reads the same twice in a row.
    std::wstring seen, before;
    if (!waitFor(seconds(1), [&] {
          HWND box = openBox();
          if (box == nullptr) return false;
          before = seen;
          seen = describeBox(box);
          return seen.back() != L'|' && seen == before;
        })) {
      fail(seen.empty() ? L"no message box opened within " + arg(1) + L" s"
                        : L"the message box is still incomplete after " + arg(1) + L" s: " + seen);
    }
    printLabelled(L"box", seen);
  } else if (name == L"no-box") {
    if (HWND box = openBox()) fail(L"a message box is open: " + describeBox(box));
  } else if (name == L"press") {
    HWND box = openBox();
    if (box == nullptr) fail(L"press: no message box is open");
    HWND button = GetDlgItem(box, buttonId(arg(1)));
    if (button == nullptr)
      fail(L"press: the box has no " + arg(1) + L" button: " + describeBox(box));
    PostMessageW(button, BM_CLICK, 0, 0);
    if (!waitFor(seconds(2), [&] { return !IsWindow(box) || !IsWindowVisible(box); })) {
      fail(L"the message box is still open " + arg(2) + L" s after pressing " + arg(1));
    }
  } else if (name == L"box-details") {
    HWND box = openBox();
    if (box == nullptr) fail(L"box-details: no message box is open");
    printLabelled(L"box-icon", boxIcon(box));
    printLabelled(L"box-default", boxDefault(box));
  } else if (name == L"focus") {
    // Posted keys take effect when the program gets to them, and a message box closed a moment
    // ago may hold the focus while hidden until it is destroyed: the focus counts once it has
    // stayed put for a while outside a hidden window.
    HWND focus = nullptr;
    HWND before = nullptr;
    waitFor(
        5,
        [&] {
          before = focus;
          focus = focusTarget();
          return focus == before &&
                 (focus == nullptr || IsWindowVisible(GetAncestor(focus, GA_ROOT)));
        },
        std::chrono::milliseconds(150));
    HWND main = requireMain();
    std::wstring where = L"none";
    HWND box = openBox();
    if (focus == main) {
      where = L"window";
    } else if (focus != nullptr && (GetAncestor(focus, GA_PARENT) == main ||
                                    (letterheadDialog() != nullptr &&
                                     GetAncestor(focus, GA_PARENT) == letterheadDialog()))) {
      where = controlName(GetDlgCtrlID(focus));
    } else if (focus != nullptr && box != nullptr && (focus == box || IsChild(box, focus))) {
      where = L"box";
    } else if (focus != nullptr && !IsWindow(focus)) {
      where = L"gone";
    } else if (focus != nullptr) {
      where = L"other " + classOf(focus);
    }
    printLabelled(L"focus", where);
  } else if (name == L"key") {
    postKey(arg(1));
  } else if (name == L"choose-file") {
    // The file name box of the system's file chooser: a combo box (cmb13) in the Explorer
    // style, an edit box (edt1) in the old one. Set whole, so that a name left there by an
    // earlier choice goes, then opened as the Open button does.
    HWND box = openBox();
    if (box == nullptr) fail(L"choose-file: no file chooser is open");
    HWND nameBox = GetDlgItem(box, 0x47C);
    if (nameBox == nullptr) nameBox = GetDlgItem(box, 0x480);
    HWND open = GetDlgItem(box, IDOK);
    if (nameBox == nullptr || open == nullptr) {
      fail(L"choose-file: the open box is no file chooser: " + describeBox(box));
    }
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(arg(1).c_str()),
                             SMTO_ABORTIFHUNG, kSendMs, &result)) {
      fail(L"the program does not answer WM_SETTEXT");
    }
    PostMessageW(open, BM_CLICK, 0, 0);
    if (!waitFor(seconds(2), [&] { return !IsWindow(box) || !IsWindowVisible(box); })) {
      fail(L"the file chooser is still open " + arg(2) + L" s after choosing " + arg(1));
    }
  } else if (name == L"type") {
    HWND target = focusTarget();
    if (target == nullptr) fail(L"type: the program has no focus");
    for (wchar_t c : arg(1)) PostMessageW(target, WM_CHAR, c, 1);
  } else if (name == L"close") {
    PostMessageW(requireMain(), WM_CLOSE, 0, 0);
  } else if (name == L"dump") {
    dump();
  } else if (name == L"env") {
    std::vector<wchar_t> value(32768);
    DWORD n = GetEnvironmentVariableW(arg(1).c_str(), value.data(), value.size());
    printLabelled(name + L" " + arg(1), std::wstring(value.data(), n < value.size() ? n : 0));
  } else if (name == L"sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(number(arg(1))));
  } else {
    fail(L"unknown step: " + name);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Text mode would turn every LF written into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs("usage: gui_driver STEP [ARGS...] [-- STEP [ARGS...]]...\n", stderr);
    return 2;
  }
  try {
    std::vector<std::wstring> current;
    for (size_t i = 0; i <= args.size(); ++i) {
      if (i < args.size() && args[i] != L"--") {
        current.push_back(args[i]);
        continue;
      }
      if (current.empty()) fail(L"an empty step");
      step(current);
      current.clear();
    }
  } catch (const Failure& failure) {
    std::string text = "gui_driver: " + utf8(failure.text) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 1;
  }
  return 0;
}
