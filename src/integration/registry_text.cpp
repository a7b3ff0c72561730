/*
 * Splits textual key paths, converts value text to registry bytes and back, and builds the
 * autostart key names and commands, all as functions of their arguments with no shared state.
 * HexTextToNumber serves both the binary conversion and the startup mark. RegistryDataFromText and
 * RegistryTextFromData mirror each other type by type, so a change to one layout has to be made in
 * both.
 */
#include "integration/registry_text.h"

#include <cctype>

#include <cstring>
#include <string>

#include "services/ascii_text.h"

namespace ekranix::integration {

namespace {

struct RootName {
  const char* name;
  RegistryRoot root;
};

constexpr RootName kRootNames[] = {
    {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot}, {"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
    {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine}, {"HKEY_USERS", RegistryRoot::Users},
    {"HKEY_CURRENT_CONFIG", RegistryRoot::CurrentConfig},
};

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value of one hexadecimal digit, or -1.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Changes only a to z and does not depend on the locale, unlike toupper.
char CapitalAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

RegistryRoot RegistryRootOfPath(const std::string& key_path) {
  std::string name = key_path.substr(0, key_path.find('\\'));
  for (char& c : name) c = CapitalAscii(c);
  // The whole name has to match: "hkey_users" finds Users, while a short form such as "HKCU" ends
  // as None.
  for (const RootName& entry : kRootNames)
    if (name == entry.name) return entry.root;
  return RegistryRoot::None;
}

std::string RegistrySubKeyOfPath(const std::string& key_path) {
  const std::size_t backslash = key_path.find('\\');
  return backslash == std::string::npos ? key_path : key_path.substr(backslash + 1);
}

std::string RegistrySubKeyToOpen(const std::string& key_path) {
  std::string sub_key = RegistrySubKeyOfPath(key_path);
  // Takes off one backslash at most, so three after the root name still leave one in front of the
  // sub-key.
  if (!sub_key.empty() && sub_key[0] == '\\') sub_key.erase(0, 1);
  return sub_key;
}

std::uint32_t HexTextToNumber(const std::string& text) {
  std::uint32_t number = 0;
  for (char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) break;
    // "1F" goes 0, 1, then 1 * 16 + 15 = 31. The type is unsigned, so overflow is defined.
    number = number * 16u + static_cast<std::uint32_t>(digit);
  }
  return number;
}

bool RegistryDataFromText(const std::string& text, int type, std::string* data) {
  data->clear();
  if (RegistryTypeIsString(type)) {
    *data = text;
    return true;
  }
  if (type == REGISTRY_BINARY) {
    // Needs a full pair, so "0AF" gives the single byte 0A. A pair that starts with another
    // character, such as "G1", gives 0.
    for (std::size_t at = 0; at + 1 < text.size(); at += 2)
      data->push_back(static_cast<char>(HexTextToNumber(text.substr(at, 2)) & 0xFFu));
    return true;
  }
  if (type == REGISTRY_DWORD) {
    const std::uint32_t number = runtime::DecimalTextToNumber(text.c_str());
    // Lowest byte first, whatever the machine's order: 258 is stored as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) data->push_back(static_cast<char>((number >> shift) & 0xFFu));
    return true;
  }
  return false;
}

std::string RegistryTextFromData(int type, const std::string& data) {
  if (RegistryTypeIsString(type)) return data.substr(0, data.find('\0'));
  if (type == REGISTRY_BINARY) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (char byte : data) {
      // Without the unsigned step a byte of 80 or more could be negative and index outside
      // kDigits.
      const unsigned value = static_cast<unsigned char>(byte);
      text += kDigits[value >> 4];
      text += kDigits[value & 0xFu];
    }
    return text;
  }
  if (type == REGISTRY_DWORD) {
    // The number is read into four zeroed bytes: shorter data fills the low ones, longer
    // data does not fit and reads as 0.
    if (data.size() > 4) return "0";
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
      number |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    std::int32_t value;
    // Copies the bits as they are, so FF FF FF FF reads as -1.
    std::memcpy(&value, &number, sizeof value);
    return std::to_string(value);
  }
  return std::string();
}

std::string AutostartKeyPath(std::int32_t all_users, std::int32_t permanent) {
  std::string path = all_users == 1 ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\";
  path += kRunKey;
  if (permanent == 0) path += "Once";
  return path;
}

std::wstring QuotedCommandPath(const std::wstring& path) {
  if (path.empty()) return path;
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') return path;
  return L"\"" + path + L"\"";
}

bool StartupApprovedIsOff(const std::string& hex_data) {
  if (hex_data.size() < 2) return false;
  // Both digits are checked first because HexTextToNumber would read "3x" as 3, which is odd and
  // would count as off.
  for (std::size_t i = 0; i < 2; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(hex_data[i]))) return false;
  return (HexTextToNumber(hex_data.substr(0, 2)) & 1u) != 0;
}

}  // namespace ekranix::integration
