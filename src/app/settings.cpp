#include "app/settings.h"

#include "runtime/preferences.h"

namespace ekranix::app {

namespace {

Settings settings;
std::string ini_path;

}  // namespace

Settings& CurrentSettings() { return settings; }

const std::string& IniPath() { return ini_path; }
void SetIniPath(const std::string& path) { ini_path = path; }

std::string DefaultShotFolder() {
  const std::string own = ProgramFolder();
  if (!own.empty() && CanCreateFileIn(own)) return own;
  const std::string pictures = PicturesFolder();
  return pictures.empty() ? own : pictures;
}

void LoadSettings() {
  using namespace runtime;
  const int opened = OpenPreferenceFile(ini_path);
  // After a failed open every read gives its default.
  // A stored folder is taken as it is; only without one is a default looked for.
  settings.PathEkran = HasPreferenceKey("PathEkran") ? ReadPreferenceText("PathEkran") : DefaultShotFolder();
  settings.EkranType = ReadPreferenceNumber("EkranType", 0);
  settings.JPGPAK = ReadPreferenceNumber("JPGPAK", 85);
  settings.AutoRunState = ReadPreferenceNumber("AutoRunState", 0);
  settings.StyleMenu = ReadPreferenceNumber("StyleMenu", 3);
  settings.IconState = ReadPreferenceNumber("IconState", 1);
  if (!opened) CreatePreferenceFile(ini_path);
  ClosePreferenceFile();
}

// A failed open leaves the preference layer pending: the writes are collected and the
// close creates the file when it is missing. A file that is there but locked stays so.
void SaveSettings() {
  using namespace runtime;
  OpenPreferenceFile(ini_path);
  WritePreferenceText("PathEkran", settings.PathEkran.c_str());
  WritePreferenceNumber("EkranType", settings.EkranType);
  WritePreferenceNumber("JPGPAK", settings.JPGPAK);
  WritePreferenceNumber("AutoRunState", settings.AutoRunState);
  WritePreferenceNumber("StyleMenu", settings.StyleMenu);
  WritePreferenceNumber("IconState", settings.IconState);
  ClosePreferenceFile();
}

void SaveMenuStyleSettings() {
  using namespace runtime;
  OpenPreferenceFile(ini_path);
  WritePreferenceNumber("StyleMenu", settings.StyleMenu);
  WritePreferenceNumber("IconState", settings.IconState);
  ClosePreferenceFile();
}

}  // namespace ekranix::app
