#pragma once
// The textual side of registry access: splitting a key path such as
//   HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run
// into its root key and sub-key, turning value text into registry data and back, and the
// autostart key names. Nothing here touches the system; registry_win.h does, through these.
//
// Value types as text:
//   type 1 string, 2 expand string   the text itself (nothing is expanded)
//   type 3 binary                    "0AFF" <-> bytes 0A FF (a last single digit is ignored)
//   type 4 DWORD                     "-1"   <-> the 32-bit number, as signed decimal
//   any other type                   nothing is written, empty text is read
#include <cstddef>
#include <cstdint>
#include <string>

namespace ekranix::integration {

// --- Key paths

enum class RegistryRoot { None, ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// The root key named by the text before the first backslash (the whole text when there is
// none), in any letter case; None for any other name.
RegistryRoot RegistryRootOfPath(const std::string& key_path);
// Everything after the first backslash (the whole text when there is none).
std::string RegistrySubKeyOfPath(const std::string& key_path);
// The sub-key that the operations open: RegistrySubKeyOfPath without one backslash at its
// start, so that two backslashes after the root name open the same key as one.
std::string RegistrySubKeyToOpen(const std::string& key_path);

// --- Value data

constexpr int REGISTRY_STRING = 1;
constexpr int REGISTRY_EXPAND_STRING = 2;
constexpr int REGISTRY_BINARY = 3;
constexpr int REGISTRY_DWORD = 4;

// A value is queried into a buffer of this many bytes: one whose data (counted in the
// program's own text for the string types) is longer counts as absent.
constexpr std::size_t REGISTRY_QUERY_BYTES = 255;

inline bool RegistryTypeIsString(int type) {
  return type == REGISTRY_STRING || type == REGISTRY_EXPAND_STRING;
}

// The number of hexadecimal digits "0"-"9", "A"-"F", "a"-"f", read from the left; the first
// other character ends the number. Wraps around past 32 bits.
std::uint32_t HexTextToNumber(const std::string& text);

// The data that writing text as a value of the type stores: for the string types the text
// itself (the system side adds the terminating zero), for binary the bytes of the hex
// pairs, for DWORD the four bytes of the number as DecimalTextToNumber (services/ascii_text.h)
// reads it, lowest first. False, and nothing, for any other type.
bool RegistryDataFromText(const std::string& text, int type, std::string* data);

// The text that reading a value of the type with this data gives: the string types up to
// their first zero byte, binary as two capital hex digits per byte, DWORD as signed
// decimal ("0" when the data is longer than the four bytes of a DWORD), any other type "".
// For the string types the data is the value's text already in the program's code page.
std::string RegistryTextFromData(int type, const std::string& data);

// --- Autostart

// The Run key of the local machine (allUsers 1) or of the current user (any other value);
// the RunOnce key beside it when permanent is 0.
std::string AutostartKeyPath(std::int32_t all_users, std::int32_t permanent);

// The command that a Run value holds for an executable: its path in double quotes, so
// that a path with spaces ("C:\Program Files\...") cannot be taken for a shorter program
// and arguments. A path already in quotes is kept; an empty path stays empty. UTF-16 on
// Windows: the path of the program may hold any letter.
std::wstring QuotedCommandPath(const std::wstring& path);

// Where Windows (Task Manager, Settings > Startup) marks a Run value as switched off: a
// binary value of the same name whose first byte is odd (02 on, 03 off, then the time of
// the change).
constexpr char STARTUP_APPROVED_RUN_KEY[] =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// True when the value's data as the registry layer reads it (hex text, "03000000...") marks
// the Run value as off; absent data ("") and any other text mark nothing.
bool StartupApprovedIsOff(const std::string& hex_data);

}  // namespace ekranix::integration
