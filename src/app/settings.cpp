#include "app/settings.h"

#include "services/preferences.h"

namespace ekranix::app {

namespace {

struct SettingsState {
  Settings settings;
  runtime::FilePath iniPath;
  runtime::FilePath iniCopyPath;
  std::int32_t saveCount = 0;  // the SAVE_COUNT_KEY of the file read last, or of the last save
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

SettingsFileLook LookAt(const runtime::FilePath& file) {
  using namespace runtime;
  SettingsFileLook look;
  look.opened = !file.empty() && OpenPreferenceFile(file) != 0;
  look.whole = PreferenceFileIsWhole() != 0;
  look.read = PreferenceFileContentRead() != 0;
  look.counted = PreferenceKeyExists(SAVE_COUNT_KEY) != 0;
  look.saveCount = ReadPreferenceNumber(SAVE_COUNT_KEY, 0);
  ClosePreferenceFile();
  return look;
}

// Reads the seven settings from the current file (after a failed open: the defaults).
void ReadSettings() {
  using namespace runtime;
  // A stored folder is taken as it is, in its long form; only without one is a default
  // looked for.
  state.settings.PathEkran = PreferenceKeyExists("PathEkran")
                                 ? LongPathForm(PathFromUtf16(ReadPreferenceUnicodeText("PathEkran", u"")))
                                 : DefaultShotFolder();
  const Settings defaults;
  state.settings.EkranType = ReadPreferenceNumber("EkranType", defaults.EkranType);
  state.settings.JPGPAK = ReadPreferenceNumber("JPGPAK", defaults.JPGPAK);
  state.settings.AutoRunState = ReadPreferenceNumber("AutoRunState", defaults.AutoRunState);
  state.settings.StyleMenu = ReadPreferenceNumber("StyleMenu", defaults.StyleMenu);
  state.settings.IconState = ReadPreferenceNumber("IconState", defaults.IconState);
  state.settings.ClipboardState = ReadPreferenceNumber("ClipboardState", defaults.ClipboardState);
  state.saveCount = ReadPreferenceNumber(SAVE_COUNT_KEY, 0);
}

void WriteAllSettings() {
  using namespace runtime;
  WritePreferenceUnicodeText("PathEkran", Utf16FromPath(state.settings.PathEkran));
  WritePreferenceNumber("EkranType", state.settings.EkranType);
  WritePreferenceNumber("JPGPAK", state.settings.JPGPAK);
  WritePreferenceNumber("AutoRunState", state.settings.AutoRunState);
  WritePreferenceNumber("StyleMenu", state.settings.StyleMenu);
  WritePreferenceNumber("IconState", state.settings.IconState);
  WritePreferenceNumber("ClipboardState", state.settings.ClipboardState);
}

// Whether the current file holds the save already: the last save's count and every key
// with the record's value.
bool HoldsSettings(bool menu_settings_only) {
  using namespace runtime;
  auto holds = [](const char* key, std::int32_t value) {
    return PreferenceKeyExists(key) && ReadPreferenceNumber(key, value + 1) == value;
  };
  if (!holds(SAVE_COUNT_KEY, state.saveCount)) return false;
  if (!holds("StyleMenu", state.settings.StyleMenu) || !holds("IconState", state.settings.IconState)) return false;
  if (menu_settings_only) return true;
  return PreferenceKeyExists("PathEkran") &&
         ReadPreferenceUnicodeText("PathEkran", u"") == Utf16FromPath(state.settings.PathEkran) &&
         holds("EkranType", state.settings.EkranType) && holds("JPGPAK", state.settings.JPGPAK) &&
         holds("AutoRunState", state.settings.AutoRunState) && holds("ClipboardState", state.settings.ClipboardState);
}

// One save into both files, the save count last. A file that holds the save already is
// left as it is. A file whose count is not that of the last
// save (an older one that could not be written then) gets every key, so that its new count
// never vouches for keys it lacks. True when at least one file took it.
bool SaveIntoFiles(bool menu_settings_only) {
  using namespace runtime;
  BringBackMissingFile();
  const std::int32_t count = state.saveCount < INT32_MAX ? state.saveCount + 1 : 1;
  const FilePath* files[2];
  const int file_count = SettingsFiles(files);
  bool kept = false;
  bool unchanged[2] = {false, false};
  for (int i = 0; i < file_count; ++i) {
    OpenPreferenceFile(*files[i]);
    unchanged[i] = HoldsSettings(menu_settings_only);
    ClosePreferenceFile();
  }
  if (unchanged[0] && (file_count == 1 || unchanged[1])) return true;
  for (int i = 0; i < file_count; ++i) {
    OpenPreferenceFile(*files[i]);
    const bool stale = PreferenceKeyExists(SAVE_COUNT_KEY) && ReadPreferenceNumber(SAVE_COUNT_KEY, 0) != state.saveCount;
    if (menu_settings_only && !stale) {
      WritePreferenceNumber("StyleMenu", state.settings.StyleMenu);
      WritePreferenceNumber("IconState", state.settings.IconState);
    } else {
      WriteAllSettings();
    }
    WritePreferenceNumber(SAVE_COUNT_KEY, count);
    if (ClosePreferenceFile()) kept = true;
  }
  if (kept) state.saveCount = count;
  return kept;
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

int SettingsFileToRead(const SettingsFileLook& file, const SettingsFileLook& copy) {
  if (!copy.opened) return 0;
  if (!file.opened) return 1;
  if (file.whole != copy.whole) return file.whole ? 0 : 1;
  const std::int32_t file_count = file.counted ? file.saveCount : 0;
  const std::int32_t copy_count = copy.counted ? copy.saveCount : 0;
  return copy_count > file_count ? 1 : 0;
}

void LoadSettings() {
  using namespace runtime;
  BringBackMissingFile();
  const SettingsFileLook looks[2] = {LookAt(state.iniPath), LookAt(state.iniCopyPath)};
  const int chosen = SettingsFileToRead(looks[0], looks[1]);
  const FilePath& source = chosen == 0 ? state.iniPath : state.iniCopyPath;
  const int opened = OpenPreferenceFile(source);
  ReadSettings();
  ClosePreferenceFile();
  // The other file, cut or older, is made again from the one read, when that one is whole.
  const SettingsFileLook& read = looks[chosen];
  const SettingsFileLook& other = looks[1 - chosen];
  const bool other_differs = !other.opened || !other.whole || other.counted != read.counted ||
                             other.saveCount != read.saveCount;
  if (opened && read.whole && other_differs && (!other.opened || other.read) && !state.iniCopyPath.empty())
    ReplacePreferenceFileByCopy(source, chosen == 0 ? state.iniCopyPath : state.iniPath);
  // Without any file: an empty one, only when there is still none (another copy of the
  // program may be making its own at this moment).
  if (!opened) {
    CreateMissingPreferenceFile(state.iniPath);
    ClosePreferenceFile();
  }
}

bool SaveSettings() { return SaveIntoFiles(false); }

bool SaveMenuStyleSettings() { return SaveIntoFiles(true); }

}  // namespace ekranix::app
