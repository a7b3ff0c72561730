// The POSIX body of ProgramFolder, for the host build.
#if !defined(_WIN32)
#include <unistd.h>

#include <vector>

#include "app/settings.h"
#include "runtime/shell_utilities.h"

namespace ekranix::app {

runtime::FilePath ProgramFolder() {
  std::vector<char> name(4096);
  const ssize_t length = readlink("/proc/self/exe", name.data(), name.size() - 1);
  if (length <= 0) return std::string();
  return runtime::PathFolderPart(std::string(name.data(), static_cast<std::size_t>(length)));
}

}  // namespace ekranix::app
#endif
