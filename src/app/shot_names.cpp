#include "app/shot_names.h"

#include <algorithm>

#include "imaging/jpeg_encoder.h"

namespace ekranix::app {

namespace {

// Indexed by the option: BMP, JPEG, PNG.
constexpr ShotFormat kOptionFormats[] = {
    {".BMP", imaging::IMAGE_FORMAT_BMP}, {".JPEG", imaging::IMAGE_FORMAT_JPEG}, {".PNG", imaging::IMAGE_FORMAT_PNG}};
constexpr ShotFormat kNoOptionFormat = {"", imaging::IMAGE_FORMAT_BMP};

}  // namespace

int SelectedFormatOption(int bmp_state, int jpeg_state, int png_state) {
  if (bmp_state == 1) return 0;
  if (jpeg_state == 1) return 1;
  if (png_state == 1) return 2;
  return -1;
}

ShotFormat ShotFormatFromOptions(int bmp_state, int jpeg_state, int png_state) {
  const int option = SelectedFormatOption(bmp_state, jpeg_state, png_state);
  return option < 0 ? kNoOptionFormat : kOptionFormats[option];
}

int ShotQualityFromSpin(int spin_state) {
  return std::clamp(spin_state, imaging::JPEG_QUALITY_MINIMUM, imaging::JPEG_QUALITY_MAXIMUM);
}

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
