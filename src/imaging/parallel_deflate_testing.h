#pragma once
// For tests only: how many helper threads the compression has started so far.
#include "imaging/parallel_deflate.h"

namespace ekranix::imaging {

int StartedDeflateHelpers();

}  // namespace ekranix::imaging
