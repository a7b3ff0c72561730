/*
 * Carries out registry operations on textual key paths, manages the autostart value, and finds the
 * executable behind a window. Most operations go through OpenPathKey, which resolves the root with
 * RootOnComputer and then opens the sub-key; creation uses RootOnComputer directly. Reads pass
 * through QueryWholeValue, and the general ones add the size limit of QueryFittingValue, which the
 * autostart read leaves out. The only shared state is the program-end callback, which has to be
 * set before ProcessPathOfWindow if the shut-down sequence is to run when its library is missing.
 */
#include "integration/registry_win.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "services/scoped_win.h"
#include "services/system_libraries_win.h"
#include "services/wide_text.h"

namespace ekranix::integration {

using runtime::ScopedKernelHandle;
using runtime::ScopedLibrary;
using runtime::ScopedRegistryKey;
using runtime::TextFromWide;
using runtime::WideFromText;

namespace {

// Kept for the whole run and accessed without a lock.
struct RegistryState {
  ProgramEndCallback programEndCallback = nullptr;  // the program's end, set by the application
};
RegistryState state;

constexpr char kThisComputer[] = ".";

// The key of key_path's root on this computer, or on another one through
// RegConnectRegistryW. *connected owns the remote root when there is one.
HKEY RootOnComputer(const std::string& key_path, const std::string& computer_name, ScopedRegistryKey* connected) {
  HKEY root = PredefinedKeyOf(RegistryRootOfPath(key_path));
  // An unknown root stops here, before any connection is tried. Only the exact text "." means this
  // computer; even an empty name goes to RegConnectRegistryW.
  if (!root || computer_name == kThisComputer) return root;
  HKEY remote = nullptr;
  if (RegConnectRegistryW(WideFromText(computer_name).c_str(), root, &remote) != ERROR_SUCCESS) return nullptr;
  *connected = ScopedRegistryKey(remote);
  return remote;
}

// Opens the key of key_path with the given access; an empty ScopedRegistryKey when it cannot.
ScopedRegistryKey OpenPathKey(const std::string& key_path, const std::string& computer_name, REGSAM access) {
  // Declared at this level so that a remote root stays open until the sub-key has been opened from
  // it.
  ScopedRegistryKey connected;
  const HKEY root = RootOnComputer(key_path, computer_name, &connected);
  if (!root) return ScopedRegistryKey();
  HKEY key = nullptr;
  const std::wstring sub_key = WideFromText(RegistrySubKeyToOpen(key_path));
  if (RegOpenKeyExW(root, sub_key.c_str(), 0, access, &key) != ERROR_SUCCESS) return ScopedRegistryKey();
  return ScopedRegistryKey(key);
}

// The types whose data is UTF-16. REG_MULTI_SZ is included so that its size is measured as text,
// although RegistryTextFromData gives "" for it.
bool IsWideTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

struct QueriedValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Reads a value's type and whole data.
bool QueryWholeValue(HKEY key, const std::wstring& name, QueriedValue* value) {
  // The size and the data come from two separate calls, and another program may change the value
  // between them. The limit keeps a value that grows each time from holding the caller forever.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &value->type, nullptr, &size) != ERROR_SUCCESS) return false;
    // The spare bytes also keep the buffer from being empty, so even a value with no data gets a
    // real pointer in the second call.
    value->data.assign(size + sizeof(wchar_t), 0);  // room for a zero after unterminated text
    const LONG status = RegQueryValueExW(key, name.c_str(), nullptr, &value->type, value->data.data(), &size);
    if (status == ERROR_MORE_DATA) continue;  // it grew in between
    if (status != ERROR_SUCCESS) return false;
    // Cuts off the spare bytes and follows a value that shrank, so the size is that of the data
    // actually stored.
    value->data.resize(size);
    return true;
  }
  return false;
}

// The wide text of a string value's data, with every stored character, zeros included.
std::wstring WideDataText(const QueriedValue& value) {
  // Rounds an odd byte count up so that the copy below fits: 5 bytes give 3 units, the last one
  // half filled with zero.
  const std::size_t units = (value.data.size() + 1) / sizeof(wchar_t);
  std::wstring text(units, L'\0');
  if (!value.data.empty()) memcpy(&text[0], value.data.data(), value.data.size());
  return text;
}

// Reads a value as the fixed-size query of a 255-byte buffer sees it: false when it is
// missing or its data is longer. String data is measured in the program's text, one byte
// per character, as a query through the 8-bit functions would measure it.
bool QueryFittingValue(HKEY key, const std::string& value_name, QueriedValue* value, std::string* program_data) {
  if (!QueryWholeValue(key, WideFromText(value_name), value)) return false;
  // A string of 200 letters takes 402 bytes in the registry with its zero, so measuring the raw
  // data would refuse strings that fit as program text.
  if (IsWideTextType(value->type))
    *program_data = TextFromWide(WideDataText(*value));
  else
    program_data->assign(value->data.begin(), value->data.end());
  return program_data->size() <= REGISTRY_QUERY_BYTES;
}

}  // namespace

HKEY PredefinedKeyOf(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users: return HKEY_USERS;
    case RegistryRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegistryRoot::None: break;
  }
  return nullptr;
}

int RegistryCreateKey(const std::string& key_path, const std::string& computer_name) {
  ScopedRegistryKey connected;
  const HKEY root = RootOnComputer(key_path, computer_name, &connected);
  if (!root) return 0;
  HKEY key = nullptr;
  const std::wstring sub_key = WideFromText(RegistrySubKeyToOpen(key_path));
  // Opens the key when it already exists. Full access is requested, so a key that exists but
  // grants less gives 0 too.
  const LONG status = RegCreateKeyExW(root, sub_key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr);
  const ScopedRegistryKey created(status == ERROR_SUCCESS ? key : nullptr);
  return created ? 1 : 0;
}

int RegistryValueExists(const std::string& key_path, const std::string& value_name, const std::string& computer_name) {
  const ScopedRegistryKey key = OpenPathKey(key_path, computer_name, KEY_READ);
  if (!key) return 0;
  QueriedValue value;
  std::string data;
  // Tests the same condition as RegistryReadValue, but tells an empty value from a missing one,
  // which both read as "".
  return QueryFittingValue(key.Get(), value_name, &value, &data) ? 1 : 0;
}

std::string RegistryReadValue(const std::string& key_path, const std::string& value_name,
                              const std::string& computer_name) {
  const ScopedRegistryKey key = OpenPathKey(key_path, computer_name, KEY_READ);
  if (!key) return std::string();
  QueriedValue value;
  std::string data;
  if (!QueryFittingValue(key.Get(), value_name, &value, &data)) return std::string();
  // The stored type decides the conversion, so the caller does not need to know how the value was
  // written.
  return RegistryTextFromData(static_cast<int>(value.type), data);
}

int RegistryWriteValue(const std::string& key_path, const std::string& value_name, const std::string& value_text,
                       int type, const std::string& computer_name) {
  std::string data;
  // Converted before the key is opened, so an unsupported type fails without touching the
  // registry.
  if (!RegistryDataFromText(value_text, type, &data)) return 0;
  const ScopedRegistryKey key = OpenPathKey(key_path, computer_name, KEY_ALL_ACCESS);
  if (!key) return 0;
  std::vector<BYTE> bytes;
  if (RegistryTypeIsString(type)) {
    const std::wstring wide = WideFromText(data);
    const BYTE* first = reinterpret_cast<const BYTE*>(wide.c_str());
    // The size counts bytes, not characters: "ab" is written as (2 + 1) * 2 = 6 bytes. Empty text
    // still stores its zero.
    bytes.assign(first, first + (wide.size() + 1) * sizeof(wchar_t));  // with the terminating zero
  } else {
    bytes.assign(data.begin(), data.end());
  }
  // Only binary data can be empty here, from text shorter than one hex pair; it is stored as a
  // value of zero length.
  const LONG status = RegSetValueExW(key.Get(), WideFromText(value_name).c_str(), 0, static_cast<DWORD>(type),
                                     bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size()));
  return status == ERROR_SUCCESS ? 1 : 0;
}

int RegistrySetValue(const std::string& key_path, const std::string& value_name, const std::string& value_text,
                     int type, const std::string& computer_name) {
  // The result can be dropped because the write opens the key again and fails by itself when the
  // key is not there.
  RegistryCreateKey(key_path, computer_name);
  return RegistryWriteValue(key_path, value_name, value_text, type, computer_name);
}

int RegistryDeleteValue(const std::string& key_path, const std::string& value_name, const std::string& computer_name) {
  const ScopedRegistryKey key = OpenPathKey(key_path, computer_name, KEY_ALL_ACCESS);
  if (!key) return 0;
  return RegDeleteValueW(key.Get(), WideFromText(value_name).c_str()) == ERROR_SUCCESS ? 1 : 0;
}

std::wstring AutostartRead(std::int32_t all_users, std::int32_t permanent, const std::string& value_name) {
  const ScopedRegistryKey key = OpenPathKey(AutostartKeyPath(all_users, permanent), kThisComputer, KEY_READ);
  if (!key) return std::wstring();
  QueriedValue value;
  // Uses the query without the 255-byte limit, so a long command is not taken for absent.
  if (!QueryWholeValue(key.Get(), WideFromText(value_name), &value)) return std::wstring();
  std::wstring text;
  if (IsWideTextType(value.type)) {
    text = WideDataText(value);
    // When there is no zero, find gives npos, the largest size, and min keeps the full length.
    text.resize(std::min(text.find(L'\0'), text.size()));  // up to its first zero
  } else {
    text = WideFromText(RegistryTextFromData(static_cast<int>(value.type),
                                             std::string(value.data.begin(), value.data.end())));
  }
  // Callers can thus tell a value with no text from an absent one, which returned "" above.
  return text.empty() ? L"Empty" : text;
}

void AutostartWrite(std::int32_t all_users, std::int32_t permanent, const std::string& value_name,
                    const std::wstring& value_text) {
  const std::string key_path = AutostartKeyPath(all_users, permanent);
  // Creation may fail without notice; the open that follows decides whether anything is written.
  RegistryCreateKey(key_path, kThisComputer);
  const ScopedRegistryKey key = OpenPathKey(key_path, kThisComputer, KEY_ALL_ACCESS);
  if (!key) return;
  RegSetValueExW(key.Get(), WideFromText(value_name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value_text.c_str()),
                 static_cast<DWORD>((value_text.size() + 1) * sizeof(wchar_t)));  // with the terminating zero
}

int AutostartClearOffMark(const std::string& value_name) {
  // Only an odd first byte leads to a deletion. An absent mark reads as "" and ends here with 0.
  if (!StartupApprovedIsOff(RegistryReadValue(STARTUP_APPROVED_RUN_KEY, value_name, kThisComputer))) return 0;
  return RegistryDeleteValue(STARTUP_APPROVED_RUN_KEY, value_name, kThisComputer);
}

int AutostartDelete(std::int32_t all_users, std::int32_t permanent, const std::string& value_name) {
  return RegistryDeleteValue(AutostartKeyPath(all_users, permanent), value_name, kThisComputer);
}

std::wstring ProcessPathOfWindow(HWND window) {
  using ModuleFileNameFunction = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
  // Declared before the process handle and held to the end, because module_file_name points into
  // this library.
  ScopedLibrary library(runtime::LoadSystemLibrary(L"PSAPI.DLL"));
  const auto module_file_name = runtime::FindFunction<ModuleFileNameFunction>(library.Get(), "GetModuleFileNameExW");
  if (!module_file_name) {
    library.Reset();  // the end below does not come back
    // ExitProcess below is reached when no callback is set or when the callback returns, so no
    // path leads on with a null function pointer.
    if (state.programEndCallback) state.programEndCallback();
    ExitProcess(0);
  }
  std::wstring path;
  // Stays 0 when the window gives no process, and OpenProcess is then not called.
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  // Reading another process's module list needs these two rights and no others.
  const ScopedKernelHandle process(
      process_id ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id) : nullptr);
  if (process) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = module_file_name(process.Get(), nullptr, buffer, MAX_PATH);
    // A length of MAX_PATH means the buffer was filled and the path may be cut off, so it is
    // dropped rather than returned incomplete.
    if (length > 0 && length < MAX_PATH) path.assign(buffer, length);
  }
  return path;
}

void SetProgramEndCallback(ProgramEndCallback callback) { state.programEndCallback = callback; }

}  // namespace ekranix::integration
