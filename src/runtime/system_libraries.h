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
// is not there. The caller frees it with FreeLibrary.
HMODULE LoadSystemLibrary(const wchar_t* file_name);

// LoadSystemLibrary -> FreeLibrary, for a library used within one call.
class ScopedSystemLibrary {
 public:
  explicit ScopedSystemLibrary(const wchar_t* file_name) : module_(LoadSystemLibrary(file_name)) {}
  ScopedSystemLibrary(const ScopedSystemLibrary&) = delete;
  ScopedSystemLibrary& operator=(const ScopedSystemLibrary&) = delete;
  ~ScopedSystemLibrary() {
    if (module_) FreeLibrary(module_);
  }

  HMODULE get() const { return module_; }
  // The function of the library by its name, as the given pointer type; nullptr when the
  // library or the function is missing.
  template <typename Function>
  Function Find(const char* name) const {
    return module_ ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
  }

 private:
  HMODULE module_;
};

}  // namespace ekranix::runtime
