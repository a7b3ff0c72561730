#pragma once
// The state of the event wait and the rules that need no system: which event a wait
// returns before it takes a message, and what it returns after a message was dispatched.
// The window procedure fills the state while a message is dispatched (window_objects_win.cpp).
#include <cstdint>
#include <deque>

namespace ekranix::runtime {

// A window event waiting to be returned: its kind and its window number.
struct QueuedEvent {
  int kind = 0;
  int window = -1;
};

// The event made while a message was dispatched (or while a gadget text was written).
struct PendingEvent {
  int kind = 0;  // 0: none
  int object = 0;
  int type = -1;
  int window = -1;
};

struct EventState {
  int objectNumber = 0;  // gadget number, menu item id or tray icon number
  int windowNumber = -1;
  int type = -1;
  PendingEvent pending;
  std::uintptr_t lastWParam = 0;
  std::intptr_t lastLParam = 0;
  std::deque<QueuedEvent> queue;  // oldest first
  // True only while the wait itself dispatches a WM_HOTKEY: the window procedure then leaves
  // the message to the wait, which returns it. A WM_HOTKEY that any other loop dispatches
  // (a menu, a message box, a window drag) goes to the hotkey message handler instead.
  bool waitDispatchesHotkey = false;
};

// Queues a window event for a window with a number; a window without one (-1) queues
// nothing. When the newest entry already has this kind and window, nothing is added, so a
// burst of moves between two waits gives one move event.
void QueueWindowEvent(EventState& state, int kind, int window);

// The event of the message in hand, with the window number stored last.
void SetPendingEvent(EventState& state, int kind, int object, int type);
void ClearPendingEvent(EventState& state);

// The start of a wait: type -1, then the pending event if one is left over (one made
// outside a dispatch, for example by writing an edit gadget's text), else the oldest
// queued event. Returns its kind, or 0 when the wait has to take a message.
int TakeReadyEvent(EventState& state);

// The end of a wait, after the message was dispatched: the event the dispatch made, or
// else the message number itself with its two parameters kept.
int FinishMessageEvent(EventState& state, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace ekranix::runtime
