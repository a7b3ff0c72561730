#include "app/settings.h"

#include "runtime/preferences.h"

namespace ekranix::app {

namespace {

Settings settings;
runtime::FilePath ini_path;
runtime::FilePath ini_copy_path;

// The two files whose keys are written, the copy only when there is one.
int SettingsFiles(const runtime::FilePath* files[2]) {
  files[0] = &ini_path;
  files[1] = &ini_copy_path;
  return ini_copy_path.empty() ? 1 : 2;
}

// A file missing while the other is there is made again from it: the temporary folder's
// file after a cleaning, the copy when it was never made. An existing file is never replaced.
void BringBackMissingFile() {
  if (ini_copy_path.empty()) return;
  runtime::CopyPreferenceFileWhenMissing(ini_copy_path, ini_path);
  runtime::CopyPreferenceFileWhenMissing(ini_path, ini_copy_path);
}

}  // namespace

Settings& CurrentSettings() { return settings; }

const runtime::FilePath& IniPath() { return ini_path; }
void SetIniPath(const runtime::FilePath& path) { ini_path = path; }
const runtime::FilePath& IniCopyPath() { return ini_copy_path; }
void SetIniCopyPath(const runtime::FilePath& path) { ini_copy_path = path; }

runtime::FilePath DefaultShotFolder() {
  const runtime::FilePath own = ProgramFolder();
  if (!own.empty() && CanCreateFileIn(own)) return own;
  const runtime::FilePath pictures = PicturesFolder();
  return pictures.empty() ? own : pictures;
}

void LoadSettings() {
  using namespace runtime;
  BringBackMissingFile();
  const int opened = OpenPreferenceFile(ini_path);
  // After a failed open every read gives its default.
  // A stored folder is taken as it is; only without one is a default looked for.
  settings.PathEkran = PreferenceKeyExists("PathEkran") ? PathFromStoredText(ReadPreferenceText("PathEkran"))
                                                        : DefaultShotFolder();
  const Settings defaults;
  settings.EkranType = ReadPreferenceNumber("EkranType", defaults.EkranType);
  settings.JPGPAK = ReadPreferenceNumber("JPGPAK", defaults.JPGPAK);
  settings.AutoRunState = ReadPreferenceNumber("AutoRunState", defaults.AutoRunState);
  settings.StyleMenu = ReadPreferenceNumber("StyleMenu", defaults.StyleMenu);
  settings.IconState = ReadPreferenceNumber("IconState", defaults.IconState);
  if (!opened) CreatePreferenceFile(ini_path);
  ClosePreferenceFile();
}

// A failed open leaves the preference layer pending: the writes are collected and the
// close creates the file when it is missing. A file that is there but locked stays so.
bool SaveSettings() {
  using namespace runtime;
  BringBackMissingFile();
  std::string stored_folder;
  const bool storable = StoredPathText(settings.PathEkran, &stored_folder);
  bool kept = storable;
  const FilePath* files[2];
  const int count = SettingsFiles(files);
  for (int i = 0; i < count; ++i) {
    OpenPreferenceFile(*files[i]);
    // Without a key the next start takes the program's folder: a folder that cannot be
    // stored is kept all the same when it is that one.
    if (!storable && i == 0) kept = !PreferenceKeyExists("PathEkran") && settings.PathEkran == DefaultShotFolder();
    if (storable) WritePreferenceText("PathEkran", stored_folder.c_str());
    WritePreferenceNumber("EkranType", settings.EkranType);
    WritePreferenceNumber("JPGPAK", settings.JPGPAK);
    WritePreferenceNumber("AutoRunState", settings.AutoRunState);
    WritePreferenceNumber("StyleMenu", settings.StyleMenu);
    WritePreferenceNumber("IconState", settings.IconState);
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
    WritePreferenceNumber("StyleMenu", settings.StyleMenu);
    WritePreferenceNumber("IconState", settings.IconState);
    ClosePreferenceFile();
  }
}

}  // namespace ekranix::app
