#pragma once
// Small services between the program's own steps: opening with the shell, the temporary
// folder, what a path names, a number as text and the folder part of a path.
// OpenWithShell, TemporaryDirectory and FileSizeOrKind need Windows (shell_utilities_win.cpp);
// NumberToText and PathFolderPart are portable (shell_utilities.cpp).
#include <cstdint>
#include <string>

#include "services/file_path.h"

namespace ekranix::runtime {

// Results of FileSizeOrKind other than a file's size.
constexpr std::int64_t FILE_KIND_FOLDER = -2;   // a folder or an existing drive root
constexpr std::int64_t FILE_KIND_MISSING = -1;  // nothing found, or empty text

// Asks the shell to open the path with its "Open" verb (a folder opens in a shell window, a
// program starts), with the path's folder as the working directory. Does not wait.
// Non-zero when the shell accepted the request; 0 otherwise, and the shell shows no error box.
int OpenWithShell(const FilePath& path);

// The user's temporary folder in its long form, ending in a backslash; empty when the
// system gives none.
FilePath TemporaryDirectory();

// A file's size in bytes, FILE_KIND_FOLDER for a folder (with or without a trailing
// backslash) or a drive root ("C:" or "C:\"), FILE_KIND_MISSING when nothing is found.
std::int64_t FileSizeOrKind(const FilePath& path);

// "0", "-17", "-2147483648": decimal, no leading zeros.
std::string NumberToText(std::int32_t number);

// The part of a path up to and including its last slash or backslash, or empty text when
// there is none. One double quote at the start is skipped, and the path ends at the first
// "|". The path "C:\Tools\prog.exe" in quotes gives C:\Tools\ (without quote).
FilePath PathFolderPart(const FilePath& path);

}  // namespace ekranix::runtime
