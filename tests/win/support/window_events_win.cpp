/*
 * Gathers the window layer's events for tests and produces the key presses and mouse clicks that
 * cause them. CollectEventsUntil pulls events through the runtime's own wait until a test's
 * condition holds or a timer runs out. EventsUntilMarker builds on it: it posts a numbered message
 * and returns what came out before it. Both read the calling thread's message queue, so they must
 * run on the thread that owns the windows.
 */
#include "window_events.h"

#include <string>

#include "windowing/window_objects.h"
#include "test_support.h"

namespace ekranix::testing {

namespace {
constexpr UINT kMarkerMessage = WM_APP + 0x3A5;
}

bool CollectEventsUntil(const std::function<bool(const SeenEvent&)>& done, std::vector<SeenEvent>* seen,
                        DWORD timeout_ms) {
  // WaitEvent blocks, so the time limit has to arrive as an event too. With no window the system
  // picks the timer's id, which comes back as the WM_TIMER wParam.
  const UINT_PTR timer = SetTimer(nullptr, 0, timeout_ms, nullptr);
  bool reached = false;
  for (;;) {
    SeenEvent event;
    event.kind = runtime::WaitEvent();
    event.object = runtime::EventGadgetNumber();
    event.type = runtime::EventTypeCode();
    event.window = runtime::EventWindowNumber();
    event.wparam = runtime::EventMessageWParam();
    if (event.kind == WM_TIMER && event.wparam == timer) break;
    if (seen) seen->push_back(event);
    if (done(event)) {
      reached = true;
      break;
    }
  }
  KillTimer(nullptr, timer);
  return reached;
}

std::vector<SeenEvent> EventsUntilMarker(HWND window, bool* complete, DWORD timeout_ms) {
  static WPARAM serial = 0;
  // A new number for each call keeps a marker left by a call that timed out from ending a later
  // one.
  const WPARAM marker = ++serial;
  if (window)
    PostMessageW(window, kMarkerMessage, marker, 0);
  else
    PostThreadMessageW(GetCurrentThreadId(), kMarkerMessage, marker, 0);
  std::vector<SeenEvent> events;
  const bool arrived = CollectEventsUntil(
      [&](const SeenEvent& event) { return event.kind == static_cast<int>(kMarkerMessage) && event.wparam == marker; },
      &events, timeout_ms);
  if (arrived) events.pop_back();
  if (complete) *complete = arrived;
  return events;
}

// A negative object counts every event of the kind.
int CountEvents(const std::vector<SeenEvent>& events, int kind, int object) {
  int count = 0;
  for (const SeenEvent& event : events)
    if (event.kind == kind && (object < 0 || event.object == object)) ++count;
  return count;
}

std::vector<INPUT> KeyPressInputs(const std::vector<WORD>& keys, int repeats) {
  std::vector<INPUT> inputs;
  for (const WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  // Holding repeats only the last key: {Ctrl, C} with repeats 3 gives Ctrl, C, C, C down, then C
  // and Ctrl up.
  if (!inputs.empty())
    for (int n = 1; n < repeats; ++n) inputs.push_back(inputs[keys.size() - 1]);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  return inputs;
}

bool PressKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs = KeyPressInputs(keys);
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool ClickScreen(POINT point) {
  const std::string command = "xdotool mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) +
                              " sleep 0.1 click 1";
  return RunUnixShell(command) == 0;
}

POINT ScreenPointIn(HWND window, int dx, int dy) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return POINT{(rect.left + rect.right) / 2 + dx, (rect.top + rect.bottom) / 2 + dy};
}

RECT ChildRectIn(HWND parent, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // The rectangle is converted as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace ekranix::testing
