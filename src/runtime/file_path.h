#pragma once
// Paths of files and folders in the form the system takes them without loss: UTF-16 on
// Windows, where a user's folder can hold any letter (é, Қ, 截图) and Windows-1251 cannot;
// the bytes of the name on POSIX systems (the host build). A path that is never stored as
// 8-bit text (the preference file's own path, the program's path) stays a FilePath from the
// system call that gives it to the one that takes it. A path that is stored (the screenshot
// folder) becomes 8-bit text only through StoredPathText, which never passes on a
// best-fitted path.
//
// PathFromAscii is portable (file_path.cpp); the conversions to and from the program's text
// have a Windows body (file_path_win.cpp) and a POSIX body (file_path_posix.cpp, where the
// program's text is taken as the bytes of the name).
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

// The 8-bit text a path can be stored as without losing a letter: the path itself when it
// fits Windows-1251 exactly; else its short (8.3) form when the system has one and that
// fits. A path that does not exist (a folder and a name prefix, C:\截图\shot_) gets the short
// form of its folder part followed by the rest, when the rest fits. False, and *text
// untouched, when no such text exists.
bool StoredPathText(const FilePath& path, std::string* text);

// A stored path as the program shows and uses it: the text as a path, but in its long form
// when the text holds a short form whose long form Windows-1251 cannot hold, so that a
// folder StoredPathText had to shorten comes back with its own letters. Any other text
// (one that fits, a missing path) is taken as it is.
FilePath PathFromStoredText(const std::string& text);

}  // namespace ekranix::runtime
