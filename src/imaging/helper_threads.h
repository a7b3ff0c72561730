#pragma once
// The helper threads that the encoders which cut their work into pieces (the PNG deflate,
// the JPEG strips) run beside the calling thread. They are started when first asked for
// and kept, asleep between calls, for the rest of the process, each with a stack
// reservation of HELPER_STACK_RESERVE (a thread costs a start and its system blocks every
// time one is made). One call has them at a time: a call made from a second thread
// meanwhile waits until the first has ended.
//
// A call, on the calling thread:
//   HelperCall call(wanted);            // takes the helpers; call.seats() of them will come
//   ... set up what the helpers share, knowing their number ...
//   call.Run(work, context);            // wakes them: each calls work(context) once
//   ... the caller does its own part ...
//   }                                   // end of scope: waits until every helper has returned
// The helpers come as the system schedules them, possibly after the caller has done
// everything: work must let the caller finish the job alone and must have a late helper
// find nothing to do. A helper runs nothing else until work returns.
#include <chrono>
#include <cstddef>

namespace ekranix::imaging {

// The stack of a helper: zlib's deflate and libjpeg's compression use a few KiB of it.
constexpr std::size_t HELPER_STACK_RESERVE = 128 * 1024;

// Starts helper threads until count of them run (fewer when the system refuses one), so
// that the first call does not wait for them. Any thread may call it.
void StartHelperThreads(int count);

class HelperCall {
 public:
  // Takes the helpers, waiting for another thread's call to end, and starts more until
  // `wanted` of them run (below 0 counts as 0).
  explicit HelperCall(int wanted);
  // Withdraws the seats no helper has taken yet and waits until every helper that took one
  // has returned from work; then the next call may have the helpers.
  ~HelperCall();
  HelperCall(const HelperCall&) = delete;
  HelperCall& operator=(const HelperCall&) = delete;

  // How many helpers Run wakes: wanted, or fewer when the system refused threads.
  int seats() const { return seats_; }
  // Wakes seats() helpers, each of which calls work(context) once on its own thread. At
  // most once a call; the caller keeps context alive until the call ends.
  void Run(void (*work)(void* context), void* context);

 private:
  int seats_ = 0;
  bool running_ = false;
};

// A press that copies the screen while a file is being encoded: the encoders' threads (the
// helpers and the thread that called them) stand aside meanwhile, so that the copy, the
// display server that answers it and the press's thread have the processors (beside
// fourteen busy compression threads a copy of 1920 x 1080 took 45 to 58 ms instead of 28).
//   {
//     const EncodersStandAside aside;   // any thread; scopes may overlap
//     ... claim the name, copy the screen ...
//   }                                   // the encoders go on
// The encoders call StandAsideWhenAsked between their pieces of work (8 KiB of deflate input,
// a JPEG strip; about a millisecond each): it returns at once when no scope is open,
// else when the last one closes, or after STAND_ASIDE_LONGEST at most, so that a copy that
// never ends does not hold a file back for ever.
constexpr std::chrono::milliseconds STAND_ASIDE_LONGEST{1000};

class EncodersStandAside {
 public:
  EncodersStandAside();
  ~EncodersStandAside();
  EncodersStandAside(const EncodersStandAside&) = delete;
  EncodersStandAside& operator=(const EncodersStandAside&) = delete;
};

void StandAsideWhenAsked();

}  // namespace ekranix::imaging
