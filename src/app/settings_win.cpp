#include <windows.h>
#include <shlobj.h>

#include <string>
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

bool CanCreateFileIn(const std::string& folder) {
  // A name of this process and moment, made only when it does not exist, and gone when closed.
  const std::string name = folder + "Ekranix-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(GetTickCount()) + ".tmp";
  const HANDLE file = CreateFileW(runtime::WideFromText(name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::string PicturesFolder() {
  wchar_t path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK ||
      !path[0])
    return std::string();
  std::wstring folder = path;
  if (folder.back() != L'\\') folder += L'\\';
  // Kept only when the program's 8-bit text holds it letter for letter.
  BOOL lossy = FALSE;
  const int length = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, folder.c_str(), static_cast<int>(folder.size()),
                                         nullptr, 0, nullptr, &lossy);
  if (length <= 0 || lossy) return std::string();
  return runtime::TextFromWide(folder);
}

}  // namespace ekranix::app
