#pragma once
// Registry access by full textual key path, on this computer (computer name ".") or on
// another one, with values written from text and read back as text (registry_text.h has
// the conversions); the autostart value under the Run keys; the executable behind a window.
// Texts are the program's Windows-1251 text; the system is called through its W functions.
// Every key opened here is closed before the operation returns. Nothing shows a message:
// failures give 0 or empty text.
#include <windows.h>

#include <cstdint>
#include <string>

#include "integration/registry_text.h"

namespace ekranix::integration {

// --- Keys

// The system's predefined key for a root, nullptr for RegistryRoot::None.
HKEY PredefinedKeyOf(RegistryRoot root);

// --- Values (computer_name "." is this computer; another name goes to RegConnectRegistryW)

// 1 when the key now exists (made or already there), 0 otherwise.
int RegistryCreateKey(const std::string& key_path, const std::string& computer_name);
// 1 when the value can be read: it exists and its data fits REGISTRY_QUERY_BYTES.
int RegistryValueExists(const std::string& key_path, const std::string& value_name,
                        const std::string& computer_name);
// The value as text, empty text when it cannot be read (see RegistryValueExists).
std::string RegistryReadValue(const std::string& key_path, const std::string& value_name,
                              const std::string& computer_name);
// Writes the value into an existing key; 1 when written, 0 otherwise (a missing key, a type
// outside 1 to 4, missing rights).
int RegistryWriteValue(const std::string& key_path, const std::string& value_name, const std::string& value_text,
                       int type, const std::string& computer_name);
// RegistryCreateKey, then RegistryWriteValue whatever the creation gave; its result.
int RegistrySetValue(const std::string& key_path, const std::string& value_name, const std::string& value_text,
                     int type, const std::string& computer_name);
// 1 when the value was deleted, 0 otherwise.
int RegistryDeleteValue(const std::string& key_path, const std::string& value_name,
                        const std::string& computer_name);

// --- Autostart (AutostartKeyPath chooses the key; always this computer)

// The value's text, as UTF-16 and whole (a command is a path, which may hold any letter and
// be long); "Empty" when the value exists and its text is empty; "" when it is absent.
// A value of another type reads as the registry layer's text of it.
std::wstring AutostartRead(std::int32_t all_users, std::int32_t permanent, const std::string& value_name);
// Writes a string value, making the key when it is missing. The caller passes the command
// (for the program itself: QuotedCommandPath of ProcessPathOfWindow).
void AutostartWrite(std::int32_t all_users, std::int32_t permanent, const std::string& value_name,
                    const std::wstring& value_text);
// Non-zero when the value was deleted, 0 otherwise.
int AutostartDelete(std::int32_t all_users, std::int32_t permanent, const std::string& value_name);
// Takes away the mark by which Windows switched the current user's Run value off
// (STARTUP_APPROVED_RUN_KEY): non-zero when there was one and it is gone. A mark that says
// "on", or none, is left as it is.
int AutostartClearOffMark(const std::string& value_name);

// --- The executable behind a window

// The full path of the executable of the process that owns the window, as UTF-16, through
// the process-status library looked up by name; "" when the process cannot be opened or its
// path cannot be told. When that library or its function is missing, the program ends at
// once: the callback set with SetProgramEndCallback runs (the application's shut-down
// sequence), then the process exits with code 0 (also when no callback was set).
std::wstring ProcessPathOfWindow(HWND window);

// "End the program now": set by the application, which owns the shut-down sequence. It is
// expected not to return; if it does, the process exits with code 0 after it.
using ProgramEndCallback = void (*)();
void SetProgramEndCallback(ProgramEndCallback callback);

}  // namespace ekranix::integration
