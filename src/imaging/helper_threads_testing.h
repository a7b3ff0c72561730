#pragma once
// For tests only: how many helper threads have been started so far.
#include "imaging/helper_threads.h"

namespace ekranix::imaging {

int StartedHelperThreads();

}  // namespace ekranix::imaging
