/*
 * Turns option states and a spin value into encoder settings, and builds the file names of shots.
 * Each search for a free name runs through one numbered loop, which asks a callback about one
 * candidate at a time; a plain "is it taken" test is wrapped to fit that callback. The functions
 * keep no state between calls.
 */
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
  // The -1 for no selection has to be caught here, before it could index the table.
  return option < 0 ? kNoOptionFormat : kOptionFormats[option];
}

int ShotQualityFromSpin(int spin_state) {
  return std::clamp(spin_state, imaging::JPEG_QUALITY_MINIMUM, imaging::JPEG_QUALITY_MAXIMUM);
}

runtime::FilePath ClaimFirstFreeShotName(const runtime::FilePath& folder, const std::string& stamp,
                                         const std::string& extension, ClaimNameFunction claim, void* context,
                                         runtime::FilePath* failed) {
  using runtime::PathFromAscii;
  // Cleared up front, so that a name left from an earlier call cannot pass for a failure; the
  // pointer must not be null.
  failed->clear();
  for (int suffix = 1; suffix <= 9999; ++suffix) {
    // Suffix 1 stands for the plain name: stamp 14_05_09 with .PNG tries 14_05_09.PNG, then
    // 14_05_09_2.PNG.
    const std::string numbered = suffix == 1 ? stamp + extension : stamp + "_" + std::to_string(suffix) + extension;
    const runtime::FilePath candidate = folder + PathFromAscii(numbered);
    switch (claim(candidate, context)) {
      case NameClaim::Claimed:
        return candidate;
      case NameClaim::Failed:
        *failed = candidate;
        return runtime::FilePath();
      case NameClaim::Taken:
        break;
    }
  }
  return runtime::FilePath();
}

runtime::FilePath FirstFreeShotName(const runtime::FilePath& folder, const std::string& stamp,
                                    const std::string& extension, NameTakenFunction is_taken) {
  // Looking is claiming nothing: a free name is "claimed" by being found free.
  const auto look = [](const runtime::FilePath& path, void* context) {
    // The test travels in the context pointer because a lambda that captured it would not convert
    // to a plain function pointer.
    return reinterpret_cast<NameTakenFunction>(context)(path) ? NameClaim::Taken : NameClaim::Claimed;
  };
  runtime::FilePath failed;
  return ClaimFirstFreeShotName(folder, stamp, extension, look, reinterpret_cast<void*>(is_taken), &failed);
}

runtime::FilePath TemporaryShotName(const runtime::FilePath& path) {
  return path + runtime::PathFromAscii(SHOT_TEMPORARY_SUFFIX);
}

runtime::FilePath ShotNameOfTemporary(const runtime::FilePath& path) {
  const runtime::FilePath suffix = runtime::PathFromAscii(SHOT_TEMPORARY_SUFFIX);
  // The size is compared first, since the unsigned subtraction would wrap on a shorter path; a
  // path that is only the suffix is turned away too.
  if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
    return runtime::FilePath();
  return path.substr(0, path.size() - suffix.size());
}

runtime::FilePath ShotFileName(const runtime::FilePath& folder, runtime::DateValue now,
                               const std::string& extension, NameTakenFunction is_taken) {
  return FirstFreeShotName(folder, runtime::FormatDateText(SHOT_TIME_MASK, now), extension, is_taken);
}

}  // namespace ekranix::app
