/*
 * Works out the memory a grab takes and whether the queue has room for it.
 */
#include "app/shot_writer.h"

namespace ekranix::app {

std::uint64_t ShotPictureBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::uint64_t>(imaging::ImageRowStride(width)) * (static_cast<std::uint64_t>(height) +
                                                                        imaging::ROW_BUFFER_SPARE_ROWS);
}

bool ShotQueueTakes(int pictures, std::uint64_t held, std::uint64_t bytes) {
  // Without this, a picture larger than SHOT_QUEUE_BYTES would keep HandShotOver waiting forever.
  if (pictures <= 0) return true;  // one picture always, however large
  return pictures < SHOT_QUEUE_PICTURES && held + bytes <= SHOT_QUEUE_BYTES;
}

}  // namespace ekranix::app
