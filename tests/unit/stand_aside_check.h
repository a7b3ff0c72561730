#pragma once
// For the encoders' tests: whether a piece of work stands aside while a press copies the
// screen. The work runs on a thread of its own while an EncodersStandAside scope is open;
// after a while (well inside STAND_ASIDE_LONGEST) it must not have ended; then the scope
// closes and the work must end.
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "imaging/helper_threads.h"

namespace ekranix::testing {

struct StandAsideSeen {
  bool endedWhileAside = false;  // it ended before the scope closed and before the bound
  bool ended = false;            // it ended after the scope closed
};

inline StandAsideSeen RunWhileStandingAside(const std::function<void()>& work) {
  using Clock = std::chrono::steady_clock;
  StandAsideSeen seen;
  std::optional<imaging::EncodersStandAside> aside;
  aside.emplace();
  std::atomic<bool> done{false};
  const Clock::time_point start = Clock::now();
  std::thread worker([&] {
    work();
    done = true;
  });
  std::this_thread::sleep_for(imaging::STAND_ASIDE_LONGEST / 4);
  // On a machine so busy that the bound has passed, an end tells nothing.
  const bool ended = done.load();
  seen.endedWhileAside = ended && Clock::now() - start < imaging::STAND_ASIDE_LONGEST;
  aside.reset();
  worker.join();
  seen.ended = done.load();
  return seen;
}

}  // namespace ekranix::testing
