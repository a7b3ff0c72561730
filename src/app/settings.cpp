#include "app/settings.h"

#include "runtime/preferences.h"

namespace ekranix::app {

namespace {

struct SettingsState {
  Settings settings;
  runtime::FilePath iniPath;
  runtime::FilePath iniCopyPath;
};
SettingsState state;

// The two files whose keys are written, the copy only when there is one.
int SettingsFiles(const runtime::FilePath* files[2]) {
  files[0] = &state.iniPath;
  files[1] = &state.iniCopyPath;
  return state.iniCopyPath.empty() ? 1 : 2;
}

// A file missing while the other is there is made again from it: the temporary folder's
// file after a cleaning, the copy when it was never made. An existing file is never replaced.
void BringBackMissingFile() {
  if (state.iniCopyPath.empty()) return;
  runtime::CopyPreferenceFileWhenMissing(state.iniCopyPath, state.iniPath);
  runtime::CopyPreferenceFileWhenMissing(state.iniPath, state.iniCopyPath);
}

}  // namespace

Settings& CurrentSettings() { return state.settings; }

const runtime::FilePath& IniPath() { return state.iniPath; }
void SetIniPath(const runtime::FilePath& path) { state.iniPath = path; }
const runtime::FilePath& IniCopyPath() { return state.iniCopyPath; }
void SetIniCopyPath(const runtime::FilePath& path) { state.iniCopyPath = path; }

runtime::FilePath DefaultShotFolder() {
  const runtime::FilePath own = ProgramFolder();
  if (!own.empty() && CanCreateFileIn(own)) return own;
  const runtime::FilePath pictures = PicturesFolder();
  return pictures.empty() ? own : pictures;
}

void LoadSettings() {
  using namespace runtime;
  BringBackMissingFile();
  const int opened = OpenPreferenceFile(state.iniPath);
  // After a failed open every read gives its default.
  // A stored folder is taken as it is; only without one is a default looked for.
  state.settings.PathEkran = PreferenceKeyExists("PathEkran") ? PathFromStoredText(ReadPreferenceText("PathEkran"))
                                                        : DefaultShotFolder();
  const Settings defaults;
  state.settings.EkranType = ReadPreferenceNumber("EkranType", defaults.EkranType);
  state.settings.JPGPAK = ReadPreferenceNumber("JPGPAK", defaults.JPGPAK);
  state.settings.AutoRunState = ReadPreferenceNumber("AutoRunState", defaults.AutoRunState);
  state.settings.StyleMenu = ReadPreferenceNumber("StyleMenu", defaults.StyleMenu);
  state.settings.IconState = ReadPreferenceNumber("IconState", defaults.IconState);
  if (!opened) CreatePreferenceFile(state.iniPath);
  ClosePreferenceFile();
}

// A failed open leaves the preference layer pending: the writes are collected and the
// close creates the file when it is missing. A file that is there but locked stays so.
bool SaveSettings() {
  using namespace runtime;
  BringBackMissingFile();
  std::string stored_folder;
  const bool storable = StoredPathText(state.settings.PathEkran, &stored_folder);
  bool kept = storable;
  const FilePath* files[2];
  const int count = SettingsFiles(files);
  for (int i = 0; i < count; ++i) {
    OpenPreferenceFile(*files[i]);
    // Without a key the next start takes the program's folder: a folder that cannot be
    // stored is kept all the same when it is that one.
    if (!storable && i == 0) kept = !PreferenceKeyExists("PathEkran") && state.settings.PathEkran == DefaultShotFolder();
    if (storable) WritePreferenceText("PathEkran", stored_folder.c_str());
    WritePreferenceNumber("EkranType", state.settings.EkranType);
    WritePreferenceNumber("JPGPAK", state.settings.JPGPAK);
    WritePreferenceNumber("AutoRunState", state.settings.AutoRunState);
    WritePreferenceNumber("StyleMenu", state.settings.StyleMenu);
    WritePreferenceNumber("IconState", state.settings.IconState);
    ClosePreferenceFile();
  }
  return kept;
}

void SaveMenuStyleSettings() {
  using namespace runtime;
  BringBackMissingFile();
  const FilePath* files[2];
  const int count = SettingsFiles(files);
  for (int i = 0; i < count; ++i) {
    OpenPreferenceFile(*files[i]);
    WritePreferenceNumber("StyleMenu", state.settings.StyleMenu);
    WritePreferenceNumber("IconState", state.settings.IconState);
    ClosePreferenceFile();
  }
}

}  // namespace ekranix::app
