#pragma once
// For tests only: how many helper threads have been started so far, and how many
// EncodersStandAside scopes are open.
#include "imaging/helper_threads.h"

namespace ekranix::imaging {

int StartedHelperThreads();
int StandAsideScopesOpen();

}  // namespace ekranix::imaging
