#pragma once
// The six settings and their file. They live in the preference file IniPath ("Ekranix
// v1.0.ini" in the user's temporary folder), each under a key of its field's name, outside
// any group:
/*
    PathEkran = C:\Shots\
    EkranType = 2
    JPGPAK = 85
    AutoRunState = 0
    StyleMenu = 3
    IconState = 1
*/
// They are read once at start-up and written back at two moments: all six when the
// settings window closes, the two menu settings whenever they change. Keys keep their
// place in the file once written; new keys go after the last line before the first group
// header, in the order they are first written.
//
// Cleaners empty the temporary folder, so every save also goes to a copy, IniCopyPath
// (%APPDATA%\Ekranix\Ekranix v1.0.ini), in the same way: each of the two files is opened,
// written and closed, and so keeps whatever else it holds. Before each load and save, a
// file that is missing while the other one is there is made again from it.
//
// The folder is a path (any letter). It is stored as 8-bit text only when that loses
// nothing: as it is when it fits Windows-1251, else in its short (8.3) form; a folder with
// neither works until the program ends, and the stored one is left as it was.
#include <cstdint>
#include <string>

#include "runtime/file_path.h"

namespace ekranix::app {

struct Settings {
  runtime::FilePath PathEkran;   // prefix of every screenshot file name, normally a folder
  std::int32_t EkranType = 0;    // 0 BMP, 1 JPEG, 2 PNG
  std::int32_t JPGPAK = 85;      // JPEG quality in percent
  std::int32_t AutoRunState = 0; // 1: the program starts with Windows
  std::int32_t StyleMenu = 3;    // 0 system drawing, 1 to 7 the skin styles 0 to 6
  std::int32_t IconState = 1;    // 1: menu items show icons
};

// The process-wide record: valid from LoadSettings to the end of the process.
Settings& CurrentSettings();

// A fixed name, not the program's version: a later version finds the settings of this one.
constexpr char INI_FILE_NAME[] = "Ekranix v1.0.ini";
// The folder of the copy inside the user's roaming application data folder.
constexpr char INI_COPY_FOLDER_NAME[] = "Ekranix";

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

// Fills the record from IniPath, each field at its default in Settings when its key is
// absent (PathEkran: DefaultShotFolder), after making IniPath again from the copy when it is
// missing. When the file cannot be opened, an empty file is created there (a file that is
// there but locked is not replaced).
void LoadSettings();

// Write all six keys, or StyleMenu and IconState only, in this order, into IniPath and into
// the copy. A file that is missing is created with what was written; a file that is there
// but cannot be written (locked, read-only) is left as it is, silently.
// SaveSettings gives false when the folder could not be kept: it has no lossless 8-bit form
// (the key is then not written) and the next start would not come back to it either.
bool SaveSettings();
void SaveMenuStyleSettings();

}  // namespace ekranix::app
