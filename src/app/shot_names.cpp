#include "app/shot_names.h"

namespace ekranix::app {

ShotFormat ShotFormatFromOptions(int bmp_state, int jpeg_state, int png_state) {
  if (bmp_state == 1) return {".BMP", imaging::IMAGE_FORMAT_BMP};
  if (jpeg_state == 1) return {".JPEG", imaging::IMAGE_FORMAT_JPEG};
  if (png_state == 1) return {".PNG", imaging::IMAGE_FORMAT_PNG};
  return {"", imaging::IMAGE_FORMAT_BMP};
}

int ShotQualityFromSpin(int spin_state) { return spin_state / 10; }

runtime::FilePath FirstFreeShotName(const runtime::FilePath& folder, const std::string& stamp,
                                    const std::string& extension, NameTakenFunction is_taken) {
  using runtime::PathFromAscii;
  const runtime::FilePath first = folder + PathFromAscii(stamp + extension);
  if (!is_taken(first)) return first;
  for (int suffix = 2; suffix <= 9999; ++suffix) {
    const runtime::FilePath candidate = folder + PathFromAscii(stamp + "_" + std::to_string(suffix) + extension);
    if (!is_taken(candidate)) return candidate;
  }
  return runtime::FilePath();
}

runtime::FilePath ShotFileName(const runtime::FilePath& folder, runtime::DateValue now,
                               const std::string& extension, NameTakenFunction is_taken) {
  return FirstFreeShotName(folder, runtime::FormatDateText(SHOT_TIME_MASK, now), extension, is_taken);
}

}  // namespace ekranix::app
