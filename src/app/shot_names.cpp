#include "app/shot_names.h"

namespace ekranix::app {

std::string FirstFreeShotName(const std::string& folder, const std::string& stamp,
                              const std::string& extension, NameTakenFunction is_taken) {
  const std::string first = folder + stamp + extension;
  if (!is_taken(first)) return first;
  for (int suffix = 2; suffix <= 9999; ++suffix) {
    const std::string candidate = folder + stamp + "_" + std::to_string(suffix) + extension;
    if (!is_taken(candidate)) return candidate;
  }
  return std::string();
}

}  // namespace ekranix::app
