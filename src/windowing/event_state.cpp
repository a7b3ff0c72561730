/*
 * Chooses what a wait returns: the pending event first, then the oldest queued one, else the
 * message itself. The start and the end of a wait both hand out a pending event through
 * ReturnPending, which copies its details into the state for the caller to read. The caller owns
 * the state.
 */
#include "windowing/event_state.h"

namespace ekranix::runtime {

namespace {

int ReturnPending(EventState& state) {
  const PendingEvent event = state.pending;
  // Emptied here so that one event is returned only once.
  state.pending = PendingEvent{};
  state.objectNumber = event.object;
  state.type = event.type;
  state.windowNumber = event.window;
  return event.kind;
}

}  // namespace

void QueueWindowEvent(EventState& state, int kind, int window) {
  if (window == -1) return;
  if (!state.queue.empty() && state.queue.back().kind == kind && state.queue.back().window == window) return;
  state.queue.push_back(QueuedEvent{kind, window});
}

void SetPendingEvent(EventState& state, int kind, int object, int type) {
  // The window comes from windowNumber, which must be stored before this call.
  state.pending = PendingEvent{kind, object, type, state.windowNumber};
}

void ClearPendingEvent(EventState& state) { state.pending = PendingEvent{}; }

int TakeReadyEvent(EventState& state) {
  state.type = -1;
  if (state.pending.kind != 0) return ReturnPending(state);
  if (state.queue.empty()) return 0;
  const QueuedEvent event = state.queue.front();
  state.queue.pop_front();
  state.windowNumber = event.window;
  return event.kind;
}

int FinishMessageEvent(EventState& state, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (state.pending.kind != 0) return ReturnPending(state);
  state.lastWParam = wparam;
  state.lastLParam = lparam;
  return static_cast<int>(message);
}

}  // namespace ekranix::runtime
