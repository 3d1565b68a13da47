#pragma once

// The window layer's own state, shared by window.cpp and the window tests, which start each test
// afresh from it. Windows-only, like window.h.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/win/window.h"

namespace kestrane::win {

// The queue's wake-up message, posted to the main window.
constexpr UINT kWakeUp = WM_APP + 77;

struct State {
  // Every live top-level window made by NewWindow. Shared pointers, so that wndProc can keep a
  // Window alive while its own handler destroys it.
  std::map<HWND, std::shared_ptr<Window>> registry;
  // Set during NewWindow's CreateWindowExW, which sends messages before it returns the handle.
  std::shared_ptr<Window> underConstruction;
  // Windows the system refused to create: kept so that NewWindow's reference stays valid.
  std::vector<std::shared_ptr<Window>> refused;
  // Read by UI on worker threads, hence atomic.
  std::atomic<HWND> main{nullptr};
  std::set<std::wstring> classes;
  int dpi = 96;
  std::mutex queueMutex;
  std::vector<std::function<void()>> queue;
};

// The one state of the process, made on first use and never destroyed.
State& state();

}  // namespace kestrane::win
