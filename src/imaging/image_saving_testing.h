#pragma once
// For tests only: the encoder registry's records in the order they were registered.
#include "imaging/image_saving.h"

namespace ekranix::imaging {

int RegisteredImageEncoderCount();
const EncoderRecord* RegisteredImageEncoder(int slot);  // nullptr outside 0..count-1

}  // namespace ekranix::imaging
