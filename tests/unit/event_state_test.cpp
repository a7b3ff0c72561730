// The event wait's rules: the queue's coalescing and which event a wait returns.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "windowing/event_state.h"
#include "windowing/window_objects.h"

using namespace ekranix::runtime;

namespace {

// Starts from a new EventState and copies out what the pushes left, oldest first.
std::vector<QueuedEvent> Queue(const std::vector<QueuedEvent>& pushes) {
  EventState state;
  for (const QueuedEvent& event : pushes) QueueWindowEvent(state, event.kind, event.window);
  return std::vector<QueuedEvent>(state.queue.begin(), state.queue.end());
}

}  // namespace

namespace ekranix::runtime {
// This operator and PrintTo stand in the namespace of QueuedEvent because std::vector's comparison
// and GoogleTest find them by argument-dependent lookup.
bool operator==(const QueuedEvent& a, const QueuedEvent& b) { return a.kind == b.kind && a.window == b.window; }
void PrintTo(const QueuedEvent& event, std::ostream* out) { *out << "{" << event.kind << ", " << event.window << "}"; }
}  // namespace ekranix::runtime

// A push is dropped when both kind and window equal those of the newest entry. In move0, move1,
// move0 the newest entry at the third push is move1, so all three stay. Window -1 queues nothing
// at all.
TEST(EventState, QueueAddsNothingWhenTheNewestEntryIsTheSame) {
  struct Case {
    std::vector<QueuedEvent> pushes, queued;
  };
  const QueuedEvent move0{EVENT_MOVE_WINDOW, 0}, move1{EVENT_MOVE_WINDOW, 1}, size0{EVENT_SIZE_WINDOW, 0};
  const Case cases[] = {
      {{move0, move0, move0}, {move0}},
      {{move0, move1, move0}, {move0, move1, move0}},  // only the newest entry counts
      {{move0, size0, move0}, {move0, size0, move0}},
      {{size0, move0, move0, size0, size0}, {size0, move0, size0}},
      {{{EVENT_MOVE_WINDOW, -1}, {EVENT_CLOSE_WINDOW, -1}}, {}},  // a window without a number
  };
  for (const Case& c : cases) EXPECT_EQ(Queue(c.pushes), c.queued);
}

TEST(EventState, WaitReturnsQueuedEventsOldestFirstWithTypeMinusOne) {
  EventState state;
  // A leftover type shows that taking a queued event overwrites it with -1.
  state.type = 768;
  QueueWindowEvent(state, EVENT_CLOSE_WINDOW, 2);
  QueueWindowEvent(state, EVENT_MOVE_WINDOW, 3);
  EXPECT_EQ(TakeReadyEvent(state), EVENT_CLOSE_WINDOW);
  EXPECT_EQ(state.windowNumber, 2);
  EXPECT_EQ(state.type, -1);
  EXPECT_EQ(TakeReadyEvent(state), EVENT_MOVE_WINDOW);
  EXPECT_EQ(state.windowNumber, 3);
  EXPECT_EQ(TakeReadyEvent(state), 0) << "an empty queue sends the wait to the message queue";
}

TEST(EventState, EventMadeByTheDispatchIsReturnedInsteadOfTheMessage) {
  EventState state;
  state.windowNumber = 0;
  SetPendingEvent(state, EVENT_MENU, 4, -1);
  // The pending event takes the place of message 0x111 and is used up by this call, so the
  // TakeReadyEvent below finds nothing.
  EXPECT_EQ(FinishMessageEvent(state, 0x111, 4, 0), EVENT_MENU);
  EXPECT_EQ(state.objectNumber, 4);
  EXPECT_EQ(state.type, -1);
  EXPECT_EQ(state.pending.kind, 0);
  EXPECT_EQ(TakeReadyEvent(state), 0);
}

TEST(EventState, MessageWithoutEventIsReturnedWithItsParameters) {
  EventState state;
  // With nothing pending, the message number itself is the result, and its two parameters stay
  // readable in the state.
  EXPECT_EQ(FinishMessageEvent(state, 786, 1, 0x2C0002), 786);
  EXPECT_EQ(state.lastWParam, 1u);
  EXPECT_EQ(state.lastLParam, 0x2C0002);
}

TEST(EventState, PendingEventLeftOutsideADispatchComesBeforeTheQueueAndMessages) {
  EventState state;
  state.windowNumber = 0;
  SetPendingEvent(state, EVENT_GADGET, 1, 768);  // an edit gadget's text was written
  // The current window moves on to 5 after the pending event was set. Taking that event must bring
  // back window 0, which was current when SetPendingEvent ran.
  state.windowNumber = 5;
  QueueWindowEvent(state, EVENT_MOVE_WINDOW, 5);
  EXPECT_EQ(TakeReadyEvent(state), EVENT_GADGET);
  EXPECT_EQ(state.objectNumber, 1);
  EXPECT_EQ(state.type, 768);
  EXPECT_EQ(state.windowNumber, 0) << "the window of the message that made it";
  EXPECT_EQ(TakeReadyEvent(state), EVENT_MOVE_WINDOW) << "the queued event is still there";
  EXPECT_EQ(state.type, -1);
}

TEST(EventState, ClearedPendingEventLetsTheMessageThrough) {
  EventState state;
  SetPendingEvent(state, EVENT_SYSTRAY, 1, 1);
  // Without this call FinishMessageEvent would return EVENT_SYSTRAY instead of the message.
  ClearPendingEvent(state);
  EXPECT_EQ(FinishMessageEvent(state, 12502, 1, 0x200), 12502);
}
