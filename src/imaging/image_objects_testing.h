#pragma once
// For tests only: what the image table holds beyond what image_objects.h tells.
#include <cstddef>

namespace ekranix::imaging {

// The number of entries of the numbered table: 16 at the start; a creation under a number
// beyond it makes it that number plus 16.
std::size_t ImageTableSize();

}  // namespace ekranix::imaging
