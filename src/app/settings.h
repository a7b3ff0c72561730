#pragma once
// The seven settings and their file. They live in the preference file IniPath ("Ekranix
// v1.0.ini" in the user's temporary folder), each under a key of its field's name, outside
// any group:
/*
    PathEkran = C:\Shots\
    EkranType = 2
    JPGPAK = 85
    AutoRunState = 0
    StyleMenu = 3
    IconState = 1
    ClipboardState = 1
*/
// They are read once at start-up and written back at two moments: all seven when the
// settings window closes, the two menu settings whenever they change. Keys keep their
// place in the file once written; new keys go after the last line before the first group
// header, in the order they are first written.
//
// Cleaners empty the temporary folder, so every save also goes to a copy, IniCopyPath
// (%APPDATA%\Ekranix\Ekranix v1.0.ini), in the same way: each of the two files is opened,
// written and closed, and so keeps whatever else it holds. Before each load and save, a
// file that is missing while the other one is there is made again from it.
//
// Every save also writes SAVE_COUNT_KEY, one more than the last save's, as the last key of
// each file; a version that does not know the key ignores it. At start the file that is
// whole and holds the later save is read (a file cut inside a line gives way to the copy,
// and so does a file older than the copy), and the other one is made again from it.
//
// The folder is a path with any letters. It is stored as 8-bit text when it fits
// Windows-1251; otherwise the file turns into UTF-8 mode and holds its real letters, never a
// short (8.3) name. A stored folder is read back in its long form (GetLongPathNameW), so a
// short name stored by an earlier version comes back with its letters.
#include <cstdint>
#include <string>

#include "services/file_path.h"

namespace ekranix::app {

struct Settings {
  runtime::FilePath PathEkran;   // prefix of every screenshot file name, normally a folder
  std::int32_t EkranType = 0;    // 0 BMP, 1 JPEG, 2 PNG
  std::int32_t JPGPAK = 85;      // JPEG quality in percent
  std::int32_t AutoRunState = 0; // 1: the program starts with Windows
  std::int32_t StyleMenu = 3;    // 0 system drawing, 1 to 7 the skin styles 0 to 6
  std::int32_t IconState = 1;    // 1: menu items show icons
  std::int32_t ClipboardState = 1;  // 1: every shot is also put on the clipboard; a file
                                    // written before the key existed reads as 1
};

// The process-wide record: valid from LoadSettings to the end of the process.
Settings& CurrentSettings();

// A fixed name, not the program's version: a later version finds the settings of this one.
constexpr char INI_FILE_NAME[] = "Ekranix v1.0.ini";
// The folder of the copy inside the user's roaming application data folder.
constexpr char INI_COPY_FOLDER_NAME[] = "Ekranix";
// The key of the save count.
constexpr char SAVE_COUNT_KEY[] = "SaveCount";

// The preference file's full name, set once at start-up.
const runtime::FilePath& IniPath();
void SetIniPath(const runtime::FilePath& path);
// The copy's full name; empty: no copy is kept.
const runtime::FilePath& IniCopyPath();
void SetIniCopyPath(const runtime::FilePath& path);
// Sets IniPath to TemporaryDirectory followed by INI_FILE_NAME, and IniCopyPath to
// INI_FILE_NAME in the folder INI_COPY_FOLDER_NAME of the roaming application data, which is
// made when it is missing (no copy when that folder cannot be had). Windows only
// (settings_win.cpp).
void TakeIniPathFromTemporaryDirectory();

// The folder of the running executable, ending in its separator (C:\Tools\ for
// C:\Tools\prog.exe). One body for Windows, one for POSIX systems.
runtime::FilePath ProgramFolder();

// The folder of shots when none is stored: ProgramFolder when a file can be created there,
// the user's Pictures folder otherwise (a copy under Program Files cannot write its own
// folder), and ProgramFolder again when there is no Pictures folder either.
runtime::FilePath DefaultShotFolder();
// Its two questions to the system, one body for Windows, one for POSIX systems: whether a
// new file can be made in the folder (one is made and deleted again), and the user's
// Pictures folder ending in its separator ("" when there is none that the program's text
// can hold).
bool CanCreateFileIn(const runtime::FilePath& folder);
runtime::FilePath PicturesFolder();

// What LoadSettings learns of one of the two files before it reads one.
struct SettingsFileLook {
  bool opened = false;  // there and readable
  bool whole = false;   // runtime::PreferenceFileIsWhole
  bool read = false;    // runtime::PreferenceFileContentRead: else it is left untouched
  bool counted = false; // holds SAVE_COUNT_KEY
  std::int32_t saveCount = 0;
};
// Which file to read, 0 IniPath or 1 the copy: the one that opened; of two, the whole one;
// of two alike, the one with the later save (a file without a count counts as save 0), and
// IniPath when that is the same.
int SettingsFileToRead(const SettingsFileLook& file, const SettingsFileLook& copy);

// Fills the record, each field at its default in Settings when its key is absent
// (PathEkran: DefaultShotFolder), from the file SettingsFileToRead chooses, after making a
// missing file again from the other. The copy is read also when the temporary folder cannot
// be written. When neither file can be opened, an empty file is created at IniPath, only
// while there is still none.
void LoadSettings();

// Write all seven keys, or StyleMenu and IconState only, in this order, and then the save
// count, into IniPath and into the copy. A file that is missing is created with what was
// written; a file that is there but cannot be written (locked, read-only, a full disk) is
// left whole as it was. True when at least one of the two files took the save (the next
// start reads that one); false when the change reached no file.
bool SaveSettings();
bool SaveMenuStyleSettings();

// The balloon of a save that reached no file (settings_win.cpp).
constexpr char SETTINGS_NOT_SAVED_TITLE[] = "Настройки не сохранены";
constexpr char SETTINGS_NOT_SAVED_TEXT[] = "Не удалось записать файл настроек.";
void ReportSettingsNotSaved();

}  // namespace ekranix::app
