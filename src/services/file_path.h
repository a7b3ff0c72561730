#pragma once
// Paths of files and folders in the form the system takes them without loss: UTF-16 on
// Windows, where a user's folder can hold any letter (é, Қ, 截图) and Windows-1251 cannot;
// the bytes of the name on POSIX systems (the host build). A path that is never stored as
// 8-bit text (the preference file's own path, the program's path) stays a FilePath from the
// system call that gives it to the one that takes it. A path that is stored (the screenshot
// folder) goes through UTF-16 (Utf16FromPath), never through the 8-bit text, so no letter is
// best-fitted or lost.
//
// PathFromAscii is portable (file_path.cpp); the other conversions have a Windows body
// (file_path_win.cpp) and a POSIX body (file_path_posix.cpp, where the program's text is
// taken as the bytes of the name).
#include <string>

namespace ekranix::runtime {

#if defined(_WIN32)
using PathChar = wchar_t;
#else
using PathChar = char;
#endif
using FilePath = std::basic_string<PathChar>;

// ASCII text (a file name the program makes, a time stamp, an extension) as a path.
FilePath PathFromAscii(const std::string& ascii);

// The program's 8-bit text as a path: Windows-1251 to UTF-16 on Windows.
FilePath PathFromText(const std::string& text);

// A path as UTF-16 and back: the same units on Windows; on POSIX systems the name's bytes
// taken as the program's text (and a text Windows-1251 cannot hold named by its UTF-8). The screenshot folder is stored
// in this form, with every letter it has (services/preferences.h decides the file's encoding).
std::u16string Utf16FromPath(const FilePath& path);
FilePath PathFromUtf16(const std::u16string& text);

// The path with every short (8.3) component replaced by its long name, asked of the system
// whether or not the text holds a "~" (a long name may hold one, a short name need not). For
// a path that is not there (a folder and a name prefix, C:\Shots\shot_), the long form of its
// folder part followed by the rest; a path with neither is taken as it is. On POSIX systems
// the path itself.
FilePath LongPathForm(const FilePath& path);

}  // namespace ekranix::runtime
