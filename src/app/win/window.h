#pragma once

// A thin layer over the Windows user-interface API, just large enough for one form-like window:
// top-level windows with a few callbacks, child controls placed in units of 1/96 inch, fonts,
// a background colour and per-control text colours, a message loop with dialog-style keyboard
// navigation, and a queue through which other threads hand closures to the user-interface thread.
//
// Threads: everything here must be called on the user-interface thread (the thread that creates
// the windows and runs RunLoop), except UI, which any thread may call.
//
// Texts are UTF-8 everywhere in this interface; they become UTF-16 only at the system calls.
//
// Handlers must not throw: an exception cannot unwind through the system's frames between
// DispatchMessageW and wndProc, so one escaping a handler or a queued closure ends the program.
//
// Windows-only: this header includes <windows.h> and is never compiled into the portable core.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/handle.h"

namespace kestrane::win {

// A GDI object (font or brush) owned by a move-only wrapper that deletes it on destruction and
// on reassignment. A control given a font does not own it: keep the font alive as long as the
// control may draw with it.
template <typename H>
struct GdiTraits {
  using Value = H;
  static Value invalid() { return nullptr; }
  static bool valid(Value object) { return object != nullptr; }
  static void close(Value object) { DeleteObject(object); }
};
using FontHandle = UniqueHandle<GdiTraits<HFONT>>;
using BrushHandle = UniqueHandle<GdiTraits<HBRUSH>>;

// What OnMsg answers: handled true means wndProc returns result and looks no further.
struct MsgResult {
  LRESULT result = 0;
  bool handled = false;
};

// A child control made by Window::Ctl.
struct Control {
  HWND hwnd = nullptr;
  int id = 0;
};

// One top-level window made by NewWindow.
//
// Ownership and lifetime: the window registry owns every Window. NewWindow returns a reference
// that stays valid from NewWindow until the window's WM_DESTROY has been handled (a handler
// running at that moment finishes safely: wndProc keeps its Window alive until it returns).
// Do not use the reference after the window is destroyed; the Window frees its Font and Bg then.
// Not copyable or movable, so that the reference, and `this` captured by handlers, stay put.
struct Window {
  HWND Hwnd = nullptr;
  // The font Ctl gives every control: Segoe UI, 9 points, normal weight.
  FontHandle Font;
  // Command handler: (control id, notification code, control handle). May be empty.
  std::function<void(int id, int code, HWND ctl)> OnCmd;
  // Close guard: returning false keeps the window open. May be empty (the window closes).
  std::function<bool()> OnClose;
  // Size handler: the new client size in pixels. May be empty.
  std::function<void(int width, int height)> OnSize;
  // Notification handler: WM_NOTIFY's lParam in, the message's result out. May be empty.
  std::function<LRESULT(LPARAM data)> OnNotify;
  // First look at every message; may be empty.
  std::function<MsgResult(UINT msg, WPARAM wParam, LPARAM lParam)> OnMsg;
  // The default button's control id, or 0 for none. Enter in a control that does not take it
  // presses this button when it is enabled, or the push button that has the focus, as in a
  // dialog; Escape closes the window as its close box does (OnClose decides).
  int DefaultId = 0;
  // Solid background brush for static texts, check boxes, radio buttons and behind buttons, or
  // empty (then the system colours apply).
  BrushHandle Bg;
  // Text colours (0x00BBGGRR) of chosen static controls, drawn on Bg. Used only when Bg is set.
  std::map<HWND, COLORREF> statics;

  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates a visible child control with the caller's id, the measures given in 1/96 inch, and
  // this window's Font. style is combined with WS_CHILD | WS_VISIBLE. The ids are the caller's
  // to keep apart: GetDlgItem finds only one control per id. Returns the control and its id;
  // the control's handle is null when the system could not create it. The control belongs to
  // the window and is destroyed with it.
  Control Ctl(int id, std::string_view className, std::string_view text, DWORD style, DWORD exStyle,
              int x, int y, int w, int h);

  // Shows and paints the window.
  void Show();

  // Keeps a further font (for example a bold one for a few controls) until the window is
  // destroyed, and returns its handle for WM_SETFONT.
  HFONT keep(FontHandle font);

 private:
  friend LRESULT CALLBACK wndProc(HWND, UINT, WPARAM, LPARAM) noexcept;
  friend void RunLoop();
  std::vector<FontHandle> kept_;
  // The control that last had the focus, given back when the window is activated again.
  HWND lastFocus_ = nullptr;
};

// Reads the screen DPI into the layer; until then, and when it cannot be read, it stays 96.
// Call once at start-up, before the first NewWindow.
void initDPI();

// The DPI the layer scales by.
int dpi();

// units (1/96 inch) in pixels at the layer's DPI, truncating toward zero.
int px(int units);

// A font of `points` points at the layer's DPI (height -(points * DPI / 72)), bold or normal
// weight, ClearType quality. The caller owns it; empty if the system could not make it.
FontHandle mkFont(int points, bool bold, std::string_view face);

// Registers a window class with wndProc, the arrow cursor, the program's icon 1 and a solid
// background of `colour` (0x00BBGGRR; 0 means the system's button-face colour). A name is
// registered once per process; later calls, whatever the colour, change nothing. Returns the
// program's module handle.
HINSTANCE registerClass(std::string_view className, COLORREF colour);

// Creates a hidden top-level window whose client area is exactly width by height units of 1/96
// inch, centred on the primary screen (its top edge never above the screen), resizable or of
// fixed size. colour (0x00BBGGRR) is the background and Bg; 0 means none. The first window
// ever created becomes the main window: UI wakes the user-interface thread through it, and its
// destruction ends RunLoop. Returns the Window, owned by the registry (see Window); should the
// system refuse the window, its Hwnd is null and the Window lives until the process ends.
// With an owner the window is a dialog of it: kept above it, no minimise box; disabling the
// owner while it is open is the caller's.
Window& NewWindow(std::string_view className, std::string_view title, int width, int height,
                  bool resizable, COLORREF colour, HWND owner = nullptr);

// The main window's handle, or null before the first NewWindow. It is not cleared when the main
// window is destroyed.
HWND mainWindow();

// The Window of a live top-level window made by NewWindow, or null.
Window* findWindow(HWND hwnd);

// Runs the message loop until the quit message (the main window's destruction posts it) or an
// error. Tab, Shift+Tab and the arrow keys move between controls with WS_TABSTOP; Enter and
// Escape act as Window::DefaultId says; Alt with a letter presses the button whose text has
// that access key ("&" before it), or moves the focus to the control after such a label.
void RunLoop();

// The top-level window of hwnd (or hwnd itself) if it is one of ours, else null.
HWND topOf(HWND hwnd);

// Whether hwnd is an edit box (window class "Edit").
bool isEditCtl(HWND hwnd);

// Queues a closure to run on the user-interface thread, after those queued before it, and
// wakes that thread through the main window. Callable from any thread, also from a queued
// closure. The queue owns the closure until it runs: one queued before the main window exists,
// or whose wake-up could not be posted, waits for the next wake-up; one still queued when the
// loop ends for good is never run and is freed with the process.
void UI(std::function<void()> closure);

// The window procedure of every class registered here.
LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

// The NUL-terminated UTF-16 form of text for a system call (c_str()). A text that holds a NUL
// character cannot be passed whole and becomes "?". Invalid UTF-8 becomes U+FFFD.
std::wstring u16(std::string_view text);

// Sets or reads the text of a window or control.
void setText(HWND hwnd, std::string_view text);
std::string getText(HWND hwnd);

// Reads or sets a check box.
bool checked(HWND hwnd);
void setChecked(HWND hwnd, bool on);

// A standard message box; returns the id of the button pressed (IDOK, IDYES, ...), 0 on failure.
int msgBox(HWND owner, std::string_view text, std::string_view caption, UINT flags);

// Opens a file or folder with its associated program; a failure goes unnoticed.
void shellOpen(std::string_view path, std::string_view params = {});

// Opens a folder in the file browser with the "explore" verb, which only folders and drives
// have: a file at path is not started. A failure goes unnoticed.
void exploreFolder(std::string_view path);

// COM initialised as a single-threaded apartment on the constructing thread for the object's
// life, as the shell's functions (ShellExecuteW, the folder chooser) ask of their callers. One
// the thread already has is kept; the destructor undoes only what the constructor did, so
// construct and destroy it on the same thread. ok tells whether COM is usable as asked (false
// when the thread already has another kind of apartment).
struct ComApartment {
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool ok = false;
};

// The system's folder chooser; returns the chosen folder, or "" when the user cancelled or the
// chosen item has no file-system path. Has COM (apartment) on the calling thread while it runs.
std::string browseFolder(HWND owner, std::string_view title);

// The system's file chooser for opening one existing file, showing the files that match
// patterns ("*.png;*.jpg") under the name kind; returns the chosen file's path, or "" when the
// user cancelled.
std::string chooseFile(HWND owner, std::string_view title, std::string_view kind,
                       std::string_view patterns);

}  // namespace kestrane::win
