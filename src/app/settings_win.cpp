/*
 * Answers what the settings code has to ask Windows: where the preference file and its copy
 * belong, where the program runs from, whether a folder takes new files, and where Pictures is. A
 * folder that cannot be had comes back as an empty path, and the callers branch on that. Folder
 * paths end in a backslash, so that a file name can be appended directly.
 * TakeIniPathFromTemporaryDirectory has to run before LoadSettings, which reads both paths.
 */
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "app/app_state.h"
#include "windowing/tray_icons.h"
#include "windowing/shell_utilities.h"
#include "services/scoped_win.h"

namespace ekranix::app {

namespace {

// %APPDATA%\Ekranix\, made when it is missing; empty when the system gives no such folder.
runtime::FilePath CopyFolder() {
  wchar_t app_data[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, app_data) != S_OK ||
      app_data[0] == L'\0')
    return runtime::FilePath();
  runtime::FilePath folder = app_data;
  if (folder.back() != L'\\') folder += L'\\';
  folder += runtime::PathFromAscii(INI_COPY_FOLDER_NAME);
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return runtime::FilePath();
  return folder + L'\\';
}

}  // namespace

void TakeIniPathFromTemporaryDirectory() {
  SetIniPath(runtime::TemporaryDirectory() + runtime::PathFromAscii(INI_FILE_NAME));
  const runtime::FilePath copy_folder = CopyFolder();
  // The empty path is passed on alone, since emptiness is what switches the copy off; a bare file
  // name would count as a copy in the current directory.
  SetIniCopyPath(copy_folder.empty() ? copy_folder : copy_folder + runtime::PathFromAscii(INI_FILE_NAME));
}

// The buffer grows until the whole name fits: a cut name would give a wrong folder.
runtime::FilePath ProgramFolder() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return runtime::FilePath();
    if (length < name.size()) break;
    // A cut name gives a length equal to the buffer size. The sizes tried are 260, 520 and so on
    // to 33280, the first that reaches 32768.
    if (name.size() >= 32768) return runtime::FilePath();
    name.resize(name.size() * 2);
  }
  return runtime::PathFolderPart(name.data());
}

// An empty folder would test the current directory, so DefaultShotFolder rules that out first.
bool CanCreateFileIn(const runtime::FilePath& folder) {
  // A name of this process and moment, made only when it does not exist, and gone when closed.
  const runtime::FilePath name = folder + runtime::PathFromAscii("Ekranix-" + std::to_string(GetCurrentProcessId()) +
                                                                 "-" + std::to_string(GetTickCount()) + ".tmp");
  constexpr DWORD kProbeFlags = FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE;
  const runtime::ScopedKernelHandle file(
      CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, kProbeFlags, nullptr));
  return static_cast<bool>(file);
}

void ReportSettingsNotSaved() {
  runtime::ShowTrayBalloon(APP_TRAY_ICON, SETTINGS_NOT_SAVED_TITLE, SETTINGS_NOT_SAVED_TEXT, runtime::TRAY_BALLOON_WARNING);
}

runtime::FilePath PicturesFolder() {
  wchar_t path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK ||
      !path[0])
    return runtime::FilePath();
  runtime::FilePath folder = path;
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

}  // namespace ekranix::app
