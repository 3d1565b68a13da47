// The window layer on a real (Wine) display. Every message loop here ends itself, and a
// watchdog timer ends it with a failure should it not.
//
// The lead's GUI check runs this suite twice: at the prefix's usual 96 DPI, and with LogPixels
// at 144 and KESTRANE_EXPECT_DPI=144, so that a test run at the wrong DPI cannot pass unseen.
#include <gtest/gtest.h>
#include <objbase.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/win/window.h"
#include "app/win/window_state.h"
#include "base/sys.h"

namespace kestrane::win {
namespace {

// Destroys every window still in the registry, forgets the main window (so that the next
// NewWindow becomes the main window), drops the queued closures and removes a pending quit
// message, so that each test starts afresh whatever ran before it.
void resetForTests() {
  State& s = state();
  // Forgotten first, so that destroying it below posts no quit message.
  s.main.store(nullptr);
  std::vector<HWND> live;
  for (const auto& entry : s.registry) live.push_back(entry.first);
  for (HWND hwnd : live) DestroyWindow(hwnd);
  s.registry.clear();

  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    dropped.swap(s.queue);
  }
  MSG msg;
  while (PeekMessageW(&msg, /*hWnd=*/nullptr, kWakeUp, kWakeUp, PM_REMOVE)) {
  }
  while (PeekMessageW(&msg, /*hWnd=*/nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

constexpr char kClass[] = "KestraneTestWnd";

bool watchdogFired = false;

void CALLBACK watchdog(HWND /*hwnd*/, UINT /*msg*/, UINT_PTR /*id*/, DWORD /*time*/) {
  watchdogFired = true;
  PostQuitMessage(0);
}

// RunLoop, ended by the watchdog after `ms` if the test's own ending never comes.
testing::AssertionResult runLoopGuarded(UINT ms = 30000) {
  watchdogFired = false;
  const UINT_PTR timer = SetTimer(/*hWnd=*/nullptr, /*nIDEvent=*/0, ms, watchdog);
  RunLoop();
  KillTimer(/*hWnd=*/nullptr, timer);
  if (watchdogFired) {
    return testing::AssertionFailure() << "the loop did not end by itself within " << ms << " ms";
  }
  return testing::AssertionSuccess();
}

// The main window is process-wide state: every test starts with none, whatever ran before.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    resetForTests();
    initDPI();
    const std::string expected = sys::getEnv("KESTRANE_EXPECT_DPI");
    if (!expected.empty()) {
      ASSERT_EQ(dpi(), std::stoi(expected)) << "the screen DPI is not the one this run is for";
    }
  }
  void TearDown() override { resetForTests(); }
};

// A control's place and size in its parent's client coordinates.
RECT placeIn(HWND ctl, HWND parent) {
  RECT r{};
  GetWindowRect(ctl, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The main window's measures, worked out by hand for the DPIs one meets. 120 DPI is the row
// that catches rounding instead of truncating (587.5 and 237.5).
struct Scaled {
  int dpi;
  int clientW, clientH;  // of 640 by 470
  int x, y, w, h;        // of a control at (190, 90), 420 by 24
  int font9, font15;     // mkFont heights
};
constexpr Scaled kScaled[] = {
    {96, 640, 470, 190, 90, 420, 24, -12, -20},
    {120, 800, 587, 237, 112, 525, 30, -15, -25},
    {144, 960, 705, 285, 135, 630, 36, -18, -30},
};

// The row for the DPI this run has; at some other DPI, the rule itself.
Scaled expectedAt(int dpi) {
  for (const Scaled& row : kScaled) {
    if (row.dpi == dpi) return row;
  }
  auto px = [dpi](int units) { return units * dpi / 96; };
  return {dpi,     px(640), px(470),         px(190),         px(90),
          px(420), px(24),  -(9 * dpi / 72), -(15 * dpi / 72)};
}

TEST_F(WindowTest, ClientAreaIsScaledAndCentred) {
  const Scaled want = expectedAt(dpi());
  Window& w = NewWindow(kClass, "Kestrane test", 640, 470, /*resizable=*/false, RGB(250, 251, 253));
  ASSERT_NE(w.Hwnd, nullptr);
  RECT client{};
  GetClientRect(w.Hwnd, &client);
  EXPECT_EQ(client.right - client.left, want.clientW) << "at " << dpi() << " DPI";
  EXPECT_EQ(client.bottom - client.top, want.clientH) << "at " << dpi() << " DPI";

  RECT outer{};
  GetWindowRect(w.Hwnd, &outer);
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(outer.left, (screenW - (outer.right - outer.left)) / 2);
  EXPECT_EQ(outer.top, std::max(0L, (screenH - (outer.bottom - outer.top)) / 2));
  EXPECT_FALSE(IsWindowVisible(w.Hwnd)) << "NewWindow makes the window hidden";
  w.Show();
  EXPECT_TRUE(IsWindowVisible(w.Hwnd));
}

TEST_F(WindowTest, ControlLandsAtScaledPlace) {
  const Scaled want = expectedAt(dpi());
  Window& w = NewWindow(kClass, "Kestrane test", 640, 470, /*resizable=*/false, 0);
  const Control edit =
      w.Ctl(101, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 190, 90, 420, 24);
  ASSERT_NE(edit.hwnd, nullptr);
  const RECT r = placeIn(edit.hwnd, w.Hwnd);
  EXPECT_EQ(r.left, want.x) << "at " << dpi() << " DPI";
  EXPECT_EQ(r.top, want.y) << "at " << dpi() << " DPI";
  EXPECT_EQ(r.right - r.left, want.w) << "at " << dpi() << " DPI";
  EXPECT_EQ(r.bottom - r.top, want.h) << "at " << dpi() << " DPI";
  EXPECT_EQ(GetParent(edit.hwnd), w.Hwnd);
  EXPECT_EQ(GetWindowLongW(edit.hwnd, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit.hwnd, WM_GETFONT, 0, 0)), w.Font.get());
}

TEST_F(WindowTest, ControlsHaveTheIdsAskedFor) {
  Window& w = NewWindow(kClass, "ids", 300, 200, /*resizable=*/false, 0);
  // Out of order on purpose: the ids are the caller's, not counted up.
  const Control first = w.Ctl(1017, "STATIC", "a", 0, 0, 0, 0, 10, 10);
  const Control second = w.Ctl(1004, "BUTTON", "b", 0, 0, 0, 20, 10, 10);
  EXPECT_EQ(first.id, 1017);
  EXPECT_EQ(second.id, 1004);
  EXPECT_EQ(GetDlgCtrlID(first.hwnd), 1017);
  EXPECT_EQ(GetDlgCtrlID(second.hwnd), 1004);
  EXPECT_EQ(GetDlgItem(w.Hwnd, 1004), second.hwnd);
}

TEST_F(WindowTest, TopEdgeStaysOnScreenWhenTallerThanIt) {
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // Taller than the screen at any DPI: the centring alone would put the title bar above it.
  Window& w = NewWindow(kClass, "tall", 300, screenH * 2, /*resizable=*/true, 0);
  RECT outer{};
  GetWindowRect(w.Hwnd, &outer);
  EXPECT_EQ(outer.top, 0);
}

TEST_F(WindowTest, SecondWindowOfClassIsNotMainAndItsCloseKeepsTheLoop) {
  // The first registration's colour stays: the second NewWindow does not register again.
  registerClass("KestraneTestOnce", RGB(1, 2, 3));
  Window& first = NewWindow("KestraneTestOnce", "first", 200, 100, /*resizable=*/false, 0);
  Window& second =
      NewWindow("KestraneTestOnce", "second", 200, 100, /*resizable=*/false, RGB(4, 5, 6));
  const HWND firstHwnd = first.Hwnd;
  const HWND secondHwnd = second.Hwnd;
  EXPECT_EQ(mainWindow(), firstHwnd);
  EXPECT_NE(mainWindow(), secondHwnd);
  auto classBrush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(secondHwnd, GCLP_HBRBACKGROUND));
  LOGBRUSH brush{};
  ASSERT_EQ(GetObjectW(classBrush, sizeof(brush), &brush), static_cast<int>(sizeof(brush)));
  EXPECT_EQ(brush.lbColor, RGB(1, 2, 3));

  bool secondGone = false;
  bool quitPending = true;
  bool ran = false;
  UI([&] {
    PostMessageW(secondHwnd, WM_CLOSE, 0, 0);
    // Posted after WM_CLOSE, so it runs once the second window is gone.
    UI([&] {
      ran = true;
      secondGone = !IsWindow(secondHwnd) && findWindow(secondHwnd) == nullptr;
      MSG msg;
      quitPending = PeekMessageW(&msg, /*hWnd=*/nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
      DestroyWindow(firstHwnd);
    });
  });
  ASSERT_TRUE(runLoopGuarded());
  EXPECT_TRUE(ran);
  EXPECT_TRUE(secondGone);
  EXPECT_FALSE(quitPending) << "closing the second window ended the loop";
  EXPECT_EQ(findWindow(firstHwnd), nullptr);
}

TEST_F(WindowTest, UIFromTwoThreadsLosesNothingAndKeepsOrder) {
  // More than Windows' 10,000 posted messages per queue: some wake-ups cannot be posted, and the
  // closures behind them must still run with an earlier one.
  constexpr int kEach = 10000;
  Window& w = NewWindow(kClass, "queue", 200, 100, /*resizable=*/false, 0);
  const HWND hwnd = w.Hwnd;
  std::vector<int> seen[2];  // touched by the closures only, on this thread
  int total = 0;
  std::atomic<bool> go{false};
  auto produce = [&](int which) {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kEach; ++i) {
      UI([&, which, i] {
        seen[which].push_back(i);
        if (++total == 2 * kEach) DestroyWindow(hwnd);
      });
    }
  };
  std::thread a(produce, 0);
  std::thread b(produce, 1);
  go.store(true);
  const testing::AssertionResult ended = runLoopGuarded(60000);
  a.join();
  b.join();
  ASSERT_TRUE(ended);
  for (int which = 0; which < 2; ++which) {
    ASSERT_EQ(seen[which].size(), static_cast<size_t>(kEach)) << "thread " << which;
    for (int i = 0; i < kEach; ++i) {
      ASSERT_EQ(seen[which][i], i) << "thread " << which << ", closure " << i;
    }
  }
}

TEST_F(WindowTest, ClosureMayQueueAnother) {
  Window& w = NewWindow(kClass, "nested", 200, 100, /*resizable=*/false, 0);
  const HWND hwnd = w.Hwnd;
  std::string order;
  UI([&] {
    order += 'a';
    // Would deadlock if the queue's lock were held while closures run.
    UI([&] {
      order += 'c';
      DestroyWindow(hwnd);
    });
  });
  UI([&] { order += 'b'; });
  ASSERT_TRUE(runLoopGuarded());
  EXPECT_EQ(order, "abc");
}

TEST_F(WindowTest, ClosureQueuedBeforeTheMainWindowRunsWithTheFirstWakeUp) {
  std::string order;
  UI([&] { order += '1'; });
  Window& w = NewWindow(kClass, "late", 200, 100, /*resizable=*/false, 0);
  const HWND hwnd = w.Hwnd;
  UI([&] {
    order += '2';
    DestroyWindow(hwnd);
  });
  ASSERT_TRUE(runLoopGuarded());
  EXPECT_EQ(order, "12");
}

TEST_F(WindowTest, TabMovesBetweenTabStops) {
  Window& w = NewWindow(kClass, "tabs", 300, 200, /*resizable=*/false, 0);
  const HWND first = w.Ctl(102, "EDIT", "", WS_TABSTOP, WS_EX_CLIENTEDGE, 10, 10, 200, 24).hwnd;
  w.Ctl(103, "STATIC", "no tab stop", 0, 0, 10, 40, 200, 20);
  const HWND second = w.Ctl(104, "BUTTON", "Go", WS_TABSTOP, 0, 10, 70, 80, 26).hwnd;
  w.Show();
  SetForegroundWindow(w.Hwnd);
  SetFocus(first);
  ASSERT_EQ(GetFocus(), first);
  // A real key press arrives as posted WM_KEYDOWN; only RunLoop's dialog handling turns it
  // into a move, since neither control moves the focus on its own.
  PostMessageW(first, WM_KEYDOWN, VK_TAB, 1);
  HWND focused = nullptr;
  const HWND hwnd = w.Hwnd;
  UI([&] {
    focused = GetFocus();
    DestroyWindow(hwnd);
  });
  ASSERT_TRUE(runLoopGuarded());
  EXPECT_EQ(focused, second);
}

TEST_F(WindowTest, FocusComesBackAfterAnotherWindowWasActive) {
  Window& w = NewWindow(kClass, "focus back", 300, 200, /*resizable=*/false, 0);
  w.Ctl(102, "EDIT", "", WS_TABSTOP, WS_EX_CLIENTEDGE, 10, 10, 200, 24);
  const HWND second = w.Ctl(103, "EDIT", "", WS_TABSTOP, WS_EX_CLIENTEDGE, 10, 40, 200, 24).hwnd;
  w.Show();
  SetForegroundWindow(w.Hwnd);
  SetFocus(second);
  ASSERT_EQ(GetFocus(), second);
  // What a message box does to its owner: takes the activation, then gives it back.
  Window& other = NewWindow(kClass, "other", 100, 50, /*resizable=*/false, 0);
  other.Show();
  SetActiveWindow(other.Hwnd);
  ASSERT_NE(GetFocus(), second);
  DestroyWindow(other.Hwnd);
  SetActiveWindow(w.Hwnd);
  EXPECT_EQ(GetFocus(), second);
}

TEST_F(WindowTest, KeysActAsInADialog) {
  constexpr int kEdit = 101, kLabel = 102, kNamed = 103, kGo = 104, kStop = 105;
  constexpr LPARAM kAlt = 1 << 29;
  struct Case {
    const char* name;
    int focus;  // the control with the focus when the key comes
    UINT msg;
    WPARAM key;
    LPARAM bits;
    int pressed;    // the button id OnCmd sees, 0 for none
    int focusedAt;  // the control with the focus afterwards
    bool closing;   // whether the close guard is asked
  } cases[] = {
      {"Enter in an edit box presses the default button", kEdit, WM_KEYDOWN, VK_RETURN, 1, kGo,
       kEdit, false},
      {"Enter on another push button presses that one", kStop, WM_KEYDOWN, VK_RETURN, 1, kStop,
       kStop, false},
      {"Escape closes as the close box does", kEdit, WM_KEYDOWN, VK_ESCAPE, 1, 0, kEdit, true},
      {"Alt and a button's access key presses it", kEdit, WM_SYSCHAR, 's', 1 | kAlt, kStop, kStop,
       false},
      {"Alt and a label's access key moves to the box after it", kEdit, WM_SYSCHAR, 'N', 1 | kAlt,
       0, kNamed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetForTests();
    Window& w = NewWindow(kClass, "keys", 300, 200, /*resizable=*/false, 0);
    w.Ctl(kEdit, "EDIT", "", WS_TABSTOP, WS_EX_CLIENTEDGE, 10, 10, 200, 24);
    w.Ctl(kLabel, "STATIC", "&Name", 0, 0, 10, 40, 60, 20);
    w.Ctl(kNamed, "EDIT", "", WS_TABSTOP, WS_EX_CLIENTEDGE, 80, 40, 200, 24);
    w.Ctl(kGo, "BUTTON", "&Go", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 70, 80, 26);
    w.Ctl(kStop, "BUTTON", "&Stop", WS_TABSTOP, 0, 100, 70, 80, 26);
    w.DefaultId = kGo;
    int pressed = 0;
    bool closing = false;
    w.OnCmd = [&](int id, int code, HWND) {
      if (code == BN_CLICKED) pressed = id;
    };
    w.OnClose = [&] {
      closing = true;
      return false;
    };
    w.Show();
    SetForegroundWindow(w.Hwnd);
    const HWND focus = GetDlgItem(w.Hwnd, c.focus);
    SetFocus(focus);
    ASSERT_EQ(GetFocus(), focus);
    PostMessageW(focus, c.msg, c.key, c.bits);
    // The focus right after the key; a close that the key posted comes through a round later.
    int focusedAt = 0;
    const HWND hwnd = w.Hwnd;
    UI([&] {
      focusedAt = GetDlgCtrlID(GetFocus());
      UI([&] { DestroyWindow(hwnd); });
    });
    ASSERT_TRUE(runLoopGuarded());
    EXPECT_EQ(pressed, c.pressed);
    EXPECT_EQ(focusedAt, c.focusedAt);
    EXPECT_EQ(closing, c.closing);
  }
}

TEST(ComApartment, IsSingleThreadedWhileItLivesAndGoneAfter) {
  // A thread of its own, which has no COM yet whatever other tests did on theirs.
  HRESULT inside = S_OK, after = E_FAIL;
  bool ok = false;
  std::thread([&] {
    {
      const ComApartment com;
      ok = com.ok;
      // Asking for another kind of apartment fails only while this one exists.
      inside = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      if (SUCCEEDED(inside)) CoUninitialize();
    }
    after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(after)) CoUninitialize();
  }).join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(inside, RPC_E_CHANGED_MODE);
  EXPECT_EQ(after, S_OK) << "the apartment outlived the object";
}

TEST_F(WindowTest, TextsRoundTripThroughAnEditBox) {
  Window& w = NewWindow(kClass, "texts", 640, 470, /*resizable=*/false, 0);
  const HWND edit =
      w.Ctl(105, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 190, 90, 420, 24).hwnd;
  std::string nonBmp;
  for (int i = 0; i < 5000; ++i) nonBmp += "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"ascii", "Customer / Company", "Customer / Company"},
      {"latin and cjk", "M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC",
       "M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC"},
      {"10,000 characters", std::string(10000, 'k'), std::string(10000, 'k')},
      {"outside the BMP", nonBmp, nonBmp},
      {"surrogate pair at the end", "x\xF0\x9D\x84\x9E", "x\xF0\x9D\x84\x9E"},
      {"embedded NUL", std::string("before\0after", 12), "?"},
      {"NUL only", std::string(1, '\0'), "?"},
  };
  for (const auto& c : cases) {
    setText(edit, c.text);
    EXPECT_EQ(getText(edit), c.expected) << c.name;
    setText(w.Hwnd, c.text);
    EXPECT_EQ(getText(w.Hwnd), c.expected) << c.name << " (window title)";
  }
  EXPECT_EQ(u16(std::string("a\0b", 3)), L"?");
  EXPECT_EQ(u16("\xF0\x9D\x84\x9E"), L"\xD834\xDD1E");
}

TEST_F(WindowTest, CheckBox) {
  Window& w = NewWindow(kClass, "check", 300, 100, /*resizable=*/false, 0);
  const HWND box =
      w.Ctl(106, "BUTTON", "Include", WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 10, 200, 22).hwnd;
  EXPECT_FALSE(checked(box));
  setChecked(box, true);
  EXPECT_TRUE(checked(box));
  setChecked(box, false);
  EXPECT_FALSE(checked(box));
}

TEST_F(WindowTest, IsEditCtl) {
  Window& w = NewWindow(kClass, "classes", 300, 200, /*resizable=*/false, 0);
  const struct {
    const char* cls;
    DWORD style;
    bool edit;
  } cases[] = {
      {"EDIT", 0, true},
      {"edit", ES_READONLY, true},  // class names are not case-sensitive; the stored name is
      {"STATIC", 0, false},
      {"BUTTON", BS_AUTOCHECKBOX, false},
      {"COMBOBOX", CBS_DROPDOWNLIST, false},
  };
  for (const auto& c : cases) {
    const HWND ctl = w.Ctl(107, c.cls, "", c.style, 0, 0, 0, 50, 20).hwnd;
    ASSERT_NE(ctl, nullptr) << c.cls;
    EXPECT_EQ(isEditCtl(ctl), c.edit) << c.cls;
  }
  EXPECT_FALSE(isEditCtl(w.Hwnd));
}

TEST_F(WindowTest, TopOf) {
  Window& w = NewWindow(kClass, "top", 300, 200, /*resizable=*/false, 0);
  const HWND button = w.Ctl(108, "BUTTON", "b", 0, 0, 0, 0, 50, 20).hwnd;
  HWND foreign = CreateWindowExW(0, L"STATIC", L"not ours", WS_OVERLAPPED, 0, 0, 100, 100,
                                 /*hWndParent=*/nullptr, /*hMenu=*/nullptr,
                                 /*hInstance=*/nullptr, /*lpParam=*/nullptr);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(topOf(button), w.Hwnd);
  EXPECT_EQ(topOf(w.Hwnd), w.Hwnd);
  EXPECT_EQ(topOf(foreign), nullptr);
  EXPECT_EQ(topOf(nullptr), nullptr);
  DestroyWindow(foreign);
}

TEST_F(WindowTest, CloseGuard) {
  Window& w = NewWindow(kClass, "guard", 200, 100, /*resizable=*/false, 0);
  const HWND hwnd = w.Hwnd;
  int asked = 0;
  bool allow = false;
  w.OnClose = [&] {
    ++asked;
    return allow;
  };
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(IsWindow(hwnd)) << "OnClose said no";
  EXPECT_EQ(findWindow(hwnd), &w);
  allow = true;
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(findWindow(hwnd), nullptr);
}

TEST_F(WindowTest, CloseWithoutGuardDestroys) {
  const HWND hwnd = NewWindow(kClass, "unguarded", 200, 100, /*resizable=*/false, 0).Hwnd;
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, MainWindowDestructionEndsTheLoop) {
  const HWND hwnd = NewWindow(kClass, "main", 200, 100, /*resizable=*/false, 0).Hwnd;
  ASSERT_EQ(mainWindow(), hwnd);
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(runLoopGuarded());
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, OnMsgSeesMessagesFirst) {
  Window& w = NewWindow(kClass, "onmsg", 200, 100, /*resizable=*/false, 0);
  bool guardAsked = false;
  w.OnClose = [&] {
    guardAsked = true;
    return true;
  };
  w.OnMsg = [](UINT msg, WPARAM, LPARAM) {
    if (msg == WM_CLOSE) return MsgResult{42, true};
    if (msg == WM_APP + 1) return MsgResult{7, false};
    return MsgResult{};
  };
  EXPECT_EQ(SendMessageW(w.Hwnd, WM_CLOSE, 0, 0), 42);
  EXPECT_FALSE(guardAsked);
  EXPECT_TRUE(IsWindow(w.Hwnd));
  // Not handled: the default procedure's answer, not OnMsg's.
  EXPECT_EQ(SendMessageW(w.Hwnd, WM_APP + 1, 0, 0), 0);
}

TEST_F(WindowTest, CommandSizeAndNotifyHandlers) {
  Window& w = NewWindow(kClass, "handlers", 300, 200, /*resizable=*/true, 0);
  const Control button = w.Ctl(109, "BUTTON", "Go", WS_TABSTOP, 0, 10, 10, 80, 26);
  int clickedId = -1, clickedCode = -1;
  HWND clickedCtl = nullptr;
  w.OnCmd = [&](int id, int code, HWND ctl) {
    clickedId = id;
    clickedCode = code;
    clickedCtl = ctl;
  };
  SendMessageW(button.hwnd, BM_CLICK, 0, 0);
  EXPECT_EQ(clickedId, button.id);
  EXPECT_EQ(clickedCode, BN_CLICKED);
  EXPECT_EQ(clickedCtl, button.hwnd);

  int sizeW = -1, sizeH = -1;
  w.OnSize = [&](int width, int height) {
    sizeW = width;
    sizeH = height;
  };
  RECT outer{};
  GetWindowRect(w.Hwnd, &outer);
  MoveWindow(w.Hwnd, outer.left, outer.top, outer.right - outer.left + 40,
             outer.bottom - outer.top + 30, /*bRepaint=*/TRUE);
  RECT client{};
  GetClientRect(w.Hwnd, &client);
  EXPECT_EQ(sizeW, client.right);
  EXPECT_EQ(sizeH, client.bottom);

  NMHDR note{button.hwnd, static_cast<UINT_PTR>(button.id), 0};
  LPARAM got = 0;
  w.OnNotify = [&](LPARAM data) -> LRESULT {
    got = data;
    return 99;
  };
  EXPECT_EQ(SendMessageW(w.Hwnd, WM_NOTIFY, button.id, reinterpret_cast<LPARAM>(&note)), 99);
  EXPECT_EQ(got, reinterpret_cast<LPARAM>(&note));
}

TEST_F(WindowTest, HandlerMayDestroyItsOwnWindow) {
  Window& w = NewWindow(kClass, "self", 200, 100, /*resizable=*/false, 0);
  const Control button = w.Ctl(110, "BUTTON", "Go", 0, 0, 10, 10, 80, 26);
  const HWND hwnd = w.Hwnd;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  bool aliveAfterDestroy = false;
  // The handler's own captures must outlive DestroyWindow inside it.
  w.OnCmd = [token = std::move(token), hwnd, watch, &aliveAfterDestroy](int, int, HWND) {
    DestroyWindow(hwnd);
    aliveAfterDestroy = !watch.expired();
  };
  SendMessageW(button.hwnd, BM_CLICK, 0, 0);
  EXPECT_TRUE(aliveAfterDestroy);
  EXPECT_TRUE(watch.expired()) << "the Window was not freed after its destruction";
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, ControlColours) {
  const COLORREF bg = RGB(250, 251, 253);
  const COLORREF ink = RGB(11, 79, 138);
  Window& w = NewWindow(kClass, "colours", 300, 200, /*resizable=*/false, bg);
  ASSERT_TRUE(w.Bg);
  const HWND title = w.Ctl(111, "STATIC", "title", 0, 0, 0, 0, 100, 20).hwnd;
  const HWND plain = w.Ctl(112, "STATIC", "plain", 0, 0, 0, 30, 100, 20).hwnd;
  const HWND edit = w.Ctl(113, "EDIT", "", ES_READONLY, 0, 0, 60, 100, 20).hwnd;
  const HWND button = w.Ctl(114, "BUTTON", "b", 0, 0, 0, 90, 100, 20).hwnd;
  w.statics[title] = ink;
  const auto bgResult = reinterpret_cast<LRESULT>(w.Bg.get());

  HDC dc = CreateCompatibleDC(/*hdc=*/nullptr);
  ASSERT_NE(dc, nullptr);
  const struct {
    const char* name;
    UINT msg;
    HWND ctl;
    bool ours;
    COLORREF text;
  } cases[] = {
      {"coloured static", WM_CTLCOLORSTATIC, title, true, ink},
      {"plain static", WM_CTLCOLORSTATIC, plain, true, RGB(0, 0, 0)},
      {"read-only edit", WM_CTLCOLORSTATIC, edit, false, RGB(0, 0, 0)},
      {"button", WM_CTLCOLORBTN, button, true, RGB(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, RGB(0, 0, 0));
    const LRESULT result =
        SendMessageW(w.Hwnd, c.msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(c.ctl));
    EXPECT_EQ(result == bgResult, c.ours) << c.name;
    EXPECT_EQ(GetBkMode(dc), c.ours ? TRANSPARENT : OPAQUE) << c.name;
    if (c.ours) {
      EXPECT_EQ(GetTextColor(dc), c.text) << c.name;
    }
  }

  // Without a background colour the system draws as usual.
  Window& grey = NewWindow(kClass, "grey", 300, 200, /*resizable=*/false, 0);
  EXPECT_FALSE(grey.Bg);
  const HWND label = grey.Ctl(115, "STATIC", "label", 0, 0, 0, 0, 100, 20).hwnd;
  SetBkMode(dc, OPAQUE);
  SendMessageW(grey.Hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(label));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  DeleteDC(dc);
}

LOGFONTW fontOf(HFONT font) {
  LOGFONTW lf{};
  GetObjectW(font, sizeof(lf), &lf);
  return lf;
}

TEST_F(WindowTest, FontsAreScaledToTheDpi) {
  const Scaled want = expectedAt(dpi());
  const struct {
    int points;
    bool bold;
    int height;
  } cases[] = {{9, false, want.font9}, {9, true, want.font9}, {15, true, want.font15}};
  for (const auto& c : cases) {
    FontHandle font = mkFont(c.points, c.bold, "Segoe UI");
    ASSERT_TRUE(font) << c.points << " pt";
    const LOGFONTW lf = fontOf(font.get());
    EXPECT_EQ(lf.lfHeight, c.height) << c.points << " pt at " << dpi() << " DPI";
    EXPECT_EQ(lf.lfWeight, c.bold ? FW_BOLD : FW_NORMAL) << c.points << " pt";
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Segoe UI");
  }

  Window& w = NewWindow(kClass, "font", 200, 100, /*resizable=*/false, 0);
  const LOGFONTW windowFont = fontOf(w.Font.get());
  EXPECT_EQ(windowFont.lfHeight, want.font9);
  EXPECT_EQ(windowFont.lfWeight, FW_NORMAL);
}

TEST_F(WindowTest, FontHandleFreesWhatItHeldWhenMovedInto) {
  FontHandle a = mkFont(9, /*bold=*/false, "Segoe UI");
  FontHandle b = mkFont(15, /*bold=*/true, "Segoe UI");
  const HFONT old = a.get();
  const HFONT kept = b.get();
  a = std::move(b);
  EXPECT_EQ(GetObjectType(old), 0u) << "the overwritten font leaked";
  EXPECT_EQ(a.get(), kept);
  EXPECT_FALSE(b);
  a.reset();
  EXPECT_EQ(GetObjectType(kept), 0u);
}

TEST_F(WindowTest, KeptFontsLiveAsLongAsTheWindow) {
  Window& w = NewWindow(kClass, "kept", 200, 100, /*resizable=*/false, 0);
  const HFONT bold = w.keep(mkFont(9, /*bold=*/true, "Segoe UI"));
  const HFONT normal = w.Font.get();
  EXPECT_EQ(GetObjectType(bold), static_cast<DWORD>(OBJ_FONT));
  DestroyWindow(w.Hwnd);
  EXPECT_EQ(GetObjectType(bold), 0u);
  EXPECT_EQ(GetObjectType(normal), 0u);
}

// Answers this thread's first visible dialog (message box, folder chooser) with a command, from a
// thread timer that the dialog's own modal loop dispatches.
struct DialogAnswer {
  static inline WPARAM command = 0;
  static inline std::wstring caption;
  static inline bool found = false;
  static inline UINT_PTR timer = 0;

  static BOOL CALLBACK visit(HWND hwnd, LPARAM /*unused*/) {
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (std::wstring_view(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    caption = text;
    found = true;
    KillTimer(/*hWnd=*/nullptr, timer);
    PostMessageW(hwnd, WM_COMMAND, command, 0);
    return FALSE;
  }

  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), visit, /*lParam=*/0);
  }

  static void start(WPARAM answer) {
    command = answer;
    caption.clear();
    found = false;
    timer = SetTimer(/*hWnd=*/nullptr, /*nIDEvent=*/0, 200, tick);
  }
  static void stop() { KillTimer(/*hWnd=*/nullptr, timer); }
};

TEST_F(WindowTest, MessageBoxReturnsTheButtonPressed) {
  Window& w = NewWindow(kClass, "owner", 200, 100, /*resizable=*/false, 0);
  DialogAnswer::start(IDNO);
  const int pressed =
      msgBox(w.Hwnd, "The audit is still running. Close anyway?", "Kestrane \xE2\x9C\x93", 52);
  DialogAnswer::stop();
  ASSERT_TRUE(DialogAnswer::found);
  EXPECT_EQ(pressed, IDNO);
  EXPECT_EQ(DialogAnswer::caption, L"Kestrane \x2713");
}

TEST_F(WindowTest, CancelledFolderChooserGivesEmptyText) {
  Window& w = NewWindow(kClass, "owner", 200, 100, /*resizable=*/false, 0);
  DialogAnswer::start(IDCANCEL);
  const std::string chosen = browseFolder(w.Hwnd, "Choose the folder");
  DialogAnswer::stop();
  ASSERT_TRUE(DialogAnswer::found);
  EXPECT_EQ(chosen, "");
}

}  // namespace
}  // namespace kestrane::win
