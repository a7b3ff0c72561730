#include <windows.h>

#include <vector>

#include "app/settings.h"
#include "runtime/shell_utilities.h"
#include "runtime/wide_text.h"

namespace ekranix::app {

void TakeIniPathFromTemporaryDirectory() { SetIniPath(runtime::TemporaryDirectory() + INI_FILE_NAME); }

// The buffer grows until the whole name fits: a cut name would give a wrong folder.
std::string ProgramFolder() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::string();
    if (length < name.size()) break;
    if (name.size() >= 32768) return std::string();
    name.resize(name.size() * 2);
  }
  return runtime::PathFolderPart(runtime::TextFromWide(name.data()));
}

}  // namespace ekranix::app
