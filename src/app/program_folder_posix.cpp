// The POSIX bodies of ProgramFolder, CanCreateFileIn and PicturesFolder, for the host build.
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "app/settings.h"
#include "windowing/shell_utilities.h"

namespace ekranix::app {

runtime::FilePath ProgramFolder() {
  std::vector<char> name(4096);
  // readlink adds no terminating zero, so the path is built from the returned length; a failure,
  // -1, gives an empty path.
  const ssize_t length = readlink("/proc/self/exe", name.data(), name.size() - 1);
  if (length <= 0) return std::string();
  return runtime::PathFolderPart(std::string(name.data(), static_cast<std::size_t>(length)));
}

bool CanCreateFileIn(const runtime::FilePath& folder) {
  std::string name = folder + "Ekranix-XXXXXX";
  // mkstemp replaces the X's in name with the characters it chose, so unlink below removes exactly
  // the file made here; folder must already end with a slash.
  const int file = mkstemp(name.data());
  if (file < 0) return false;
  close(file);
  unlink(name.c_str());
  return true;
}

runtime::FilePath PicturesFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::string();
  // The closing slash stays in the result.
  const std::string folder = std::string(home) + "/Pictures/";
  struct stat about {};
  return stat(folder.c_str(), &about) == 0 && S_ISDIR(about.st_mode) ? folder : std::string();
}

}  // namespace ekranix::app
#endif
