#include "integration/registry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/scoped_win.h"
#include "runtime/system_libraries.h"
#include "runtime/wide_text.h"

namespace ekranix::integration {

using runtime::ScopedKernelHandle;
using runtime::ScopedLibrary;
using runtime::ScopedRegistryKey;
using runtime::TextFromWide;
using runtime::WideFromText;

namespace {

// The program's end, set by the application.
ProgramEndCallback programEndCallback = nullptr;

constexpr char kThisComputer[] = ".";

// The key of keyPath's root on this computer, or on another one through
// RegConnectRegistryW. *connected owns the remote root when there is one.
HKEY RootOnComputer(const std::string& keyPath, const std::string& computerName, ScopedRegistryKey* connected) {
  HKEY root = PredefinedKeyOf(RegistryRootOfPath(keyPath));
  if (!root || computerName == kThisComputer) return root;
  HKEY remote = nullptr;
  if (RegConnectRegistryW(WideFromText(computerName).c_str(), root, &remote) != ERROR_SUCCESS) return nullptr;
  *connected = ScopedRegistryKey(remote);
  return remote;
}

// Opens the key of keyPath with the given access; an empty ScopedRegistryKey when it cannot.
ScopedRegistryKey OpenPathKey(const std::string& keyPath, const std::string& computerName, REGSAM access) {
  ScopedRegistryKey connected;
  const HKEY root = RootOnComputer(keyPath, computerName, &connected);
  if (!root) return ScopedRegistryKey();
  HKEY key = nullptr;
  const std::wstring subKey = WideFromText(RegistrySubKeyToOpen(keyPath));
  if (RegOpenKeyExW(root, subKey.c_str(), 0, access, &key) != ERROR_SUCCESS) return ScopedRegistryKey();
  return ScopedRegistryKey(key);
}

bool IsWideTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

struct QueriedValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Reads a value's type and whole data.
bool QueryWholeValue(HKEY key, const std::wstring& name, QueriedValue* value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &value->type, nullptr, &size) != ERROR_SUCCESS) return false;
    value->data.assign(size + sizeof(wchar_t), 0);  // room for a zero after unterminated text
    const LONG status = RegQueryValueExW(key, name.c_str(), nullptr, &value->type, value->data.data(), &size);
    if (status == ERROR_MORE_DATA) continue;  // it grew in between
    if (status != ERROR_SUCCESS) return false;
    value->data.resize(size);
    return true;
  }
  return false;
}

// The wide text of a string value's data, with every stored character, zeros included.
std::wstring WideDataText(const QueriedValue& value) {
  const std::size_t units = (value.data.size() + 1) / sizeof(wchar_t);
  std::wstring text(units, L'\0');
  if (!value.data.empty()) memcpy(&text[0], value.data.data(), value.data.size());
  return text;
}

// Reads a value as the fixed-size query of a 255-byte buffer sees it: false when it is
// missing or its data is longer. String data is measured in the program's text, one byte
// per character, as a query through the 8-bit functions would measure it.
bool QueryFittingValue(HKEY key, const std::string& valueName, QueriedValue* value, std::string* programData) {
  if (!QueryWholeValue(key, WideFromText(valueName), value)) return false;
  if (IsWideTextType(value->type))
    *programData = TextFromWide(WideDataText(*value));
  else
    programData->assign(value->data.begin(), value->data.end());
  return programData->size() <= REGISTRY_QUERY_BYTES;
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

int RegistryCreateKey(const std::string& keyPath, const std::string& computerName) {
  ScopedRegistryKey connected;
  const HKEY root = RootOnComputer(keyPath, computerName, &connected);
  if (!root) return 0;
  HKEY key = nullptr;
  const std::wstring subKey = WideFromText(RegistrySubKeyToOpen(keyPath));
  const LONG status = RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr);
  const ScopedRegistryKey created(status == ERROR_SUCCESS ? key : nullptr);
  return created ? 1 : 0;
}

int RegistryValueExists(const std::string& keyPath, const std::string& valueName, const std::string& computerName) {
  const ScopedRegistryKey key = OpenPathKey(keyPath, computerName, KEY_READ);
  if (!key) return 0;
  QueriedValue value;
  std::string data;
  return QueryFittingValue(key.Get(), valueName, &value, &data) ? 1 : 0;
}

std::string RegistryReadValue(const std::string& keyPath, const std::string& valueName,
                              const std::string& computerName) {
  const ScopedRegistryKey key = OpenPathKey(keyPath, computerName, KEY_READ);
  if (!key) return std::string();
  QueriedValue value;
  std::string data;
  if (!QueryFittingValue(key.Get(), valueName, &value, &data)) return std::string();
  return RegistryTextFromData(static_cast<int>(value.type), data);
}

int RegistryWriteValue(const std::string& keyPath, const std::string& valueName, const std::string& valueText,
                       int type, const std::string& computerName) {
  std::string data;
  if (!RegistryDataFromText(valueText, type, &data)) return 0;
  const ScopedRegistryKey key = OpenPathKey(keyPath, computerName, KEY_ALL_ACCESS);
  if (!key) return 0;
  std::vector<BYTE> bytes;
  if (RegistryTypeIsString(type)) {
    const std::wstring wide = WideFromText(data);
    const BYTE* first = reinterpret_cast<const BYTE*>(wide.c_str());
    bytes.assign(first, first + (wide.size() + 1) * sizeof(wchar_t));  // with the terminating zero
  } else {
    bytes.assign(data.begin(), data.end());
  }
  const LONG status = RegSetValueExW(key.Get(), WideFromText(valueName).c_str(), 0, static_cast<DWORD>(type),
                                     bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size()));
  return status == ERROR_SUCCESS ? 1 : 0;
}

int RegistrySetValue(const std::string& keyPath, const std::string& valueName, const std::string& valueText,
                     int type, const std::string& computerName) {
  RegistryCreateKey(keyPath, computerName);
  return RegistryWriteValue(keyPath, valueName, valueText, type, computerName);
}

int RegistryDeleteValue(const std::string& keyPath, const std::string& valueName, const std::string& computerName) {
  const ScopedRegistryKey key = OpenPathKey(keyPath, computerName, KEY_ALL_ACCESS);
  if (!key) return 0;
  return RegDeleteValueW(key.Get(), WideFromText(valueName).c_str()) == ERROR_SUCCESS ? 1 : 0;
}

std::wstring AutostartRead(std::int32_t allUsers, std::int32_t permanent, const std::string& valueName) {
  const ScopedRegistryKey key = OpenPathKey(AutostartKeyPath(allUsers, permanent), kThisComputer, KEY_READ);
  if (!key) return std::wstring();
  QueriedValue value;
  if (!QueryWholeValue(key.Get(), WideFromText(valueName), &value)) return std::wstring();
  std::wstring text;
  if (IsWideTextType(value.type)) {
    text = WideDataText(value);
    text.resize(std::min(text.find(L'\0'), text.size()));  // up to its first zero
  } else {
    text = WideFromText(RegistryTextFromData(static_cast<int>(value.type),
                                             std::string(value.data.begin(), value.data.end())));
  }
  return text.empty() ? L"Empty" : text;
}

void AutostartWrite(std::int32_t allUsers, std::int32_t permanent, const std::string& valueName,
                    const std::wstring& valueText) {
  const std::string keyPath = AutostartKeyPath(allUsers, permanent);
  RegistryCreateKey(keyPath, kThisComputer);
  const ScopedRegistryKey key = OpenPathKey(keyPath, kThisComputer, KEY_ALL_ACCESS);
  if (!key) return;
  RegSetValueExW(key.Get(), WideFromText(valueName).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(valueText.c_str()),
                 static_cast<DWORD>((valueText.size() + 1) * sizeof(wchar_t)));  // with the terminating zero
}

int AutostartClearOffMark(const std::string& valueName) {
  if (!StartupApprovedIsOff(RegistryReadValue(STARTUP_APPROVED_RUN_KEY, valueName, kThisComputer))) return 0;
  return RegistryDeleteValue(STARTUP_APPROVED_RUN_KEY, valueName, kThisComputer);
}

int AutostartDelete(std::int32_t allUsers, std::int32_t permanent, const std::string& valueName) {
  return RegistryDeleteValue(AutostartKeyPath(allUsers, permanent), valueName, kThisComputer);
}

std::wstring ProcessPathOfWindow(HWND window) {
  using ModuleFileNameFunction = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
  ScopedLibrary library(runtime::LoadSystemLibrary(L"PSAPI.DLL"));
  const auto moduleFileName = runtime::FindFunction<ModuleFileNameFunction>(library.Get(), "GetModuleFileNameExW");
  if (!moduleFileName) {
    library.Reset();  // the end below does not come back
    if (programEndCallback) programEndCallback();
    ExitProcess(0);
  }
  std::wstring path;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  // Reading another process's module list needs these two rights and no others.
  const ScopedKernelHandle process(
      processId ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId) : nullptr);
  if (process) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = moduleFileName(process.Get(), nullptr, buffer, MAX_PATH);
    if (length > 0 && length < MAX_PATH) path.assign(buffer, length);
  }
  return path;
}

void SetProgramEndCallback(ProgramEndCallback callback) { programEndCallback = callback; }

}  // namespace ekranix::integration
