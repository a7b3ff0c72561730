// The icon file check under libFuzzer: whatever the bytes, the span it accepts lies inside
// them, and copying it (as the image layer does before the system sees it) stays in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ekranix::imaging::IconImageSpan span{};
  if (!ekranix::imaging::FindFirstIconImage(data, size, &span)) return 0;
  if (span.offset > size || span.size > size - span.offset) std::abort();
  if (span.width < 1 || span.height < 1 || span.size < 40) std::abort();
  std::vector<std::uint8_t> copy(data + span.offset, data + span.offset + span.size);
  volatile std::uint8_t last = copy.back();
  (void)last;
  return 0;
}
