#pragma once
// Screenshot file names: the folder text, the time of day and the extension, joined as they
// are. A name that is taken already (a second shot in the same second, or the same time on
// another day) gets "_2", "_3", ... before the extension, so no shot replaces another.
#include <string>

namespace ekranix::app {

using NameTakenFunction = bool (*)(const std::string& path);

// folder + stamp + extension when that is free, else the first free
// folder + stamp + "_N" + extension for N = 2, 3, ...; "" when none up to _9999 is free.
std::string FirstFreeShotName(const std::string& folder, const std::string& stamp,
                              const std::string& extension, NameTakenFunction is_taken);

}  // namespace ekranix::app
