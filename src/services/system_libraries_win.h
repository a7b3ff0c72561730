#pragma once
// Windows only (include from *_win.cpp): libraries loaded at run time come from the system
// folder and from nowhere else. A bare name would be searched in the program's own folder
// first, and a program started from a Downloads folder would load whatever lies beside it
// under that name.
#include <windows.h>

namespace ekranix::runtime {

// At the very start of the program: every later load by bare name, the system's own loads
// for the program included, searches the system folder only (SetDefaultDllDirectories,
// looked up by name: Windows 8 on, and 7 with its loader update). Nothing happens where it
// is missing; LoadSystemLibrary does not rely on it.
void LimitLibrarySearchToSystemFolder();

// Loads a library of the system folder by its file name ("dwmapi.dll"): LoadLibraryExW
// with LOAD_LIBRARY_SEARCH_SYSTEM32 where the system has the flag, the full path in the
// system folder otherwise (its own dependencies then searched from there). nullptr when it
// is not there. The caller owns it (a ScopedLibrary of services/scoped_win.h frees it).
HMODULE LoadSystemLibrary(const wchar_t* file_name);

// The function of a library by its name, as the given pointer type; nullptr when the
// library (null) or the function is missing.
template <typename Function>
Function FindFunction(HMODULE library, const char* name) {
  return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

// Lets message through to window from programs of a lower integrity level, as a program run
// as administrator needs for the shell's and a second start's messages: for the window
// (ChangeWindowMessageFilterEx, Windows 7 on), else for the whole process (Vista), else
// nothing (XP has no such filter).
void AllowMessageFromLowerPrograms(HWND window, UINT message);

}  // namespace ekranix::runtime
