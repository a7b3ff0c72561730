// The event wait: window events first, then the thread's messages, dispatched to the
// window procedure, which leaves the event it made in the thread's event state.
#include <windows.h>

#include "windowing/window_layer_win.h"
#include "windowing/window_objects.h"

namespace ekranix::runtime {

namespace {

thread_local EventState thread_state;

}  // namespace

EventState& ThreadEventState() { return thread_state; }

int WaitEvent() {
  EventState& state = ThreadEventState();
  for (;;) {
    if (const int kind = TakeReadyEvent(state)) return kind;
    MSG message;
    // Messages sent from other threads are handled inside PeekMessage; an event they make
    // is returned by the next pass without waiting for a posted message.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    const HWND active = GetActiveWindow();
    const HACCEL accelerators = WindowAccelerators(active);
    if (!accelerators || !TranslateAcceleratorW(active, accelerators, &message)) {
      TranslateMessage(&message);
      state.waitDispatchesHotkey = message.message == WM_HOTKEY;
      DispatchMessageW(&message);
      state.waitDispatchesHotkey = false;
    }
    return FinishMessageEvent(state, message.message, message.wParam, message.lParam);
  }
}

int EventGadgetNumber() { return ThreadEventState().objectNumber; }
int EventMenuItem() { return ThreadEventState().objectNumber; }
int EventTypeCode() { return ThreadEventState().type; }
int EventWindowNumber() { return ThreadEventState().windowNumber; }
std::uintptr_t EventMessageWParam() { return ThreadEventState().lastWParam; }

void SetPendingEvent(int kind, int object, int type) { SetPendingEvent(ThreadEventState(), kind, object, type); }
void ClearPendingEvent() { ClearPendingEvent(ThreadEventState()); }

}  // namespace ekranix::runtime
