// Registry access against Wine's real registry, in a test key made and removed by each
// test; the autostart values under the real Run keys; the executable behind a window.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "integration/registry_win.h"
#include "services/wide_text.h"
#include "test_support.h"

using namespace ekranix::integration;
using ekranix::runtime::TextFromWide;
using ekranix::runtime::WideFromText;

namespace {

// Drives the registry, autostart and window-path functions and compares their answers with what
// the plain Windows API reports, so a mistake shared by a write and its matching read still shows.
// The registry tests work inside one key named after the process id, which SetUp makes through the
// code under test and TearDown removes. The autostart tests have to use the real Run keys, so
// there the value name carries the process id and cleanup deletes only that name. The last group
// starts a copied helper program and judges it by its exit code and by a marker file.
const std::string kThisComputer = ".";

// The default state stands for "not there". The flag found becomes true only when the data itself
// was read, so tests check it before they trust type or data.
struct RawValue {
  bool found = false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// A value as the system has it, read with the plain API.
RawValue ReadRawValue(HKEY root, const std::wstring& subKey, const std::wstring& name) {
  RawValue value;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  // Two calls: the first passes no buffer and only learns the type and the size in bytes, the
  // second fills a buffer of that size.
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.data.resize(size);
    value.found = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size) == ERROR_SUCCESS;
    // The second call rewrites size with the bytes really delivered, so the vector is cut to that.
    // A text value keeps its terminating zero here, because the plain API returns the stored bytes
    // as they are.
    value.data.resize(size);
  }
  RegCloseKey(key);
  return value;
}

// Asks the system directly instead of the code under test. A key that exists but cannot be opened
// for reading also counts as absent.
bool KeyExists(HKEY root, const std::wstring& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Gives the bytes a text value should have in the registry, with the terminating zero included. An
// empty text therefore gives two zero bytes, not an empty vector, and a write that forgot the
// terminator would fail the comparison.
std::vector<BYTE> WideBytes(const std::wstring& text) {
  const BYTE* first = reinterpret_cast<const BYTE*>(text.c_str());
  return std::vector<BYTE>(first, first + (text.size() + 1) * sizeof(wchar_t));
}

// The string SID of the user running the test, for the same key seen under HKEY_USERS.
std::string CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "";
  // The token data is a TOKEN_USER followed by the SID it points to, both inside this buffer, so
  // the buffer must outlive the conversion below. On failure the result stays an empty string,
  // which the caller asserts against.
  std::vector<BYTE> buffer(256);
  DWORD size = 0;
  std::string sid;
  if (GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size)) {
    wchar_t* text = nullptr;
    if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
      sid = TextFromWide(text);
      // ConvertSidToStringSidW allocates the text, and the caller has to release it with
      // LocalFree.
      LocalFree(text);
    }
  }
  CloseHandle(token);
  return sid;
}

std::string ThisComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // Counted in characters, with room for the terminating zero; the call overwrites it with the
  // length of the name.
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? TextFromWide(name) : "";
}

// Gives each test a fresh, empty key under HKEY_CURRENT_USER. subKey_ is the path for the plain
// API, keyPath_ the same key with its root name in front, as the code under test takes it.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test programs running at the same time out of each other's key.
    subKey_ = L"Software\\EkranixTest-" + std::to_wstring(GetCurrentProcessId());
    keyPath_ = "HKEY_CURRENT_USER\\" + TextFromWide(subKey_);
    // Process ids are used again, so an earlier run that was cut short may have left a key of this
    // name. The result is ignored because normally there is nothing to delete.
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
    // Creation goes through the code under test, and the next line confirms it with the plain API.
    // If either fails, the test body is not run.
    ASSERT_EQ(RegistryCreateKey(keyPath_, kThisComputer), 1);
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, subKey_));
  }
  void TearDown() override {
    // Removes subkeys too, which matters for the test that creates a deeper path.
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, subKey_));
  }
  RawValue Raw(const char* name) const { return ReadRawValue(HKEY_CURRENT_USER, subKey_, WideFromText(name)); }

  std::wstring subKey_;
  std::string keyPath_;
};

// Each row runs a full cycle under one value name: write, check the stored bytes, read back,
// delete, delete again. Every row ends with the value gone, so the next one starts from nothing.
// In the table, "00ff7" loses its unpaired last digit and reads back in capitals as "00FF"; "  300
// pixels" gives 300, which is 0x012C, stored low byte first as 2C 01 00 00.
TEST_F(RegistryTest, EachType_IsWrittenAsItsData_ReadBackAsText_ThenDeleted) {
  const struct {
    int type;
    const char* written;
    const char* read;
    DWORD rawType;
    std::vector<BYTE> rawData;
  } cases[] = {
      {1, "Папка снимков", "Папка снимков", REG_SZ, WideBytes(L"\x041F\x0430\x043F\x043A\x0430 \x0441\x043D\x0438\x043C\x043A\x043E\x0432")},
      {1, "", "", REG_SZ, WideBytes(L"")},
      {2, "%TEMP%\\Снимки", "%TEMP%\\Снимки", REG_EXPAND_SZ, WideBytes(L"%TEMP%\\\x0421\x043D\x0438\x043C\x043A\x0438")},
      {3, "0AFF", "0AFF", REG_BINARY, {0x0A, 0xFF}},
      {3, "00ff7", "00FF", REG_BINARY, {0x00, 0xFF}},
      {4, "-1", "-1", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
      {4, "  300 pixels", "300", REG_DWORD, {0x2C, 0x01, 0x00, 0x00}},
      {4, "not a number", "0", REG_DWORD, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    ASSERT_EQ(RegistryWriteValue(keyPath_, "Значение", c.written, c.type, kThisComputer), 1);
    // Looked at before the code under test reads it back, so the stored type and bytes are checked
    // on their own.
    const RawValue raw = Raw("Значение");
    ASSERT_TRUE(raw.found);
    EXPECT_EQ(raw.type, c.rawType);
    EXPECT_EQ(raw.data, c.rawData);
    EXPECT_EQ(RegistryValueExists(keyPath_, "Значение", kThisComputer), 1);
    EXPECT_EQ(RegistryReadValue(keyPath_, "Значение", kThisComputer), c.read);
    EXPECT_EQ(RegistryDeleteValue(keyPath_, "Значение", kThisComputer), 1);
    EXPECT_FALSE(Raw("Значение").found);
    EXPECT_EQ(RegistryValueExists(keyPath_, "Значение", kThisComputer), 0);
    EXPECT_EQ(RegistryReadValue(keyPath_, "Значение", kThisComputer), "");
    // Deleting what is already gone reports 0, unlike the first delete, which reports 1.
    EXPECT_EQ(RegistryDeleteValue(keyPath_, "Значение", kThisComputer), 0);
  }
}

// Types 5, 7 and 11 are valid to Windows (big-endian number, text list, 64-bit number), yet both
// writing functions refuse them. The raw read shows that nothing was stored under the name in
// spite of the refusal.
TEST_F(RegistryTest, TypeOutsideOneToFour_WritesNothing) {
  for (int type : {0, 5, 7, 11, -1}) {
    EXPECT_EQ(RegistryWriteValue(keyPath_, "Other", "123", type, kThisComputer), 0) << type;
    EXPECT_EQ(RegistrySetValue(keyPath_, "Other", "123", type, kThisComputer), 0) << type;
    EXPECT_FALSE(Raw("Other").found) << type;
  }
}

// Existence and readability are separate answers: a value of a type the reader does not turn into
// text still counts as present. The values are set with the plain API because the code under test
// refuses to write these types.
TEST_F(RegistryTest, ValueOfOtherTypes_ExistsButReadsEmpty) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const DWORD big = 1;
  RegSetValueExW(key, L"BigEndian", 0, REG_DWORD_BIG_ENDIAN, reinterpret_cast<const BYTE*>(&big), sizeof big);
  // Two one-letter strings in UTF-16, each with its terminating zero, then the zero that ends the
  // list: ten bytes in all.
  const std::vector<BYTE> multi = {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0};
  RegSetValueExW(key, L"Multi", 0, REG_MULTI_SZ, multi.data(), static_cast<DWORD>(multi.size()));
  RegCloseKey(key);
  for (const char* name : {"BigEndian", "Multi"}) {
    EXPECT_EQ(RegistryValueExists(keyPath_, name, kThisComputer), 1) << name;
    EXPECT_EQ(RegistryReadValue(keyPath_, name, kThisComputer), "") << name;
  }
}

// The limit applies to reading and to the existence check, not to writing or deleting. Binary data
// is counted in bytes, not digits: 510 hex digits make 255 bytes and fit, 512 make 256 and do not.
TEST_F(RegistryTest, ValueOver255Bytes_CountsAsAbsent) {
  const struct {
    const char* name;
    int type;
    std::string text;
    bool fits;
  } cases[] = {
      {"String254", 1, std::string(254, 'x'), true},  // 255 bytes with its terminating zero
      {"String255", 1, std::string(255, 'x'), false},
      // Counted in the program's text: 255 bytes here, although the system stores 510.
      {"Cyrillic254", 2, std::string(254, '\xDF'), true},
      {"Cyrillic255", 2, std::string(255, '\xDF'), false},
      {"Binary255", 3, std::string(510, 'A'), true},
      {"Binary256", 3, std::string(512, 'A'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RegistryWriteValue(keyPath_, c.name, c.text, c.type, kThisComputer), 1);
    // The value really is in the registry even in the rows that do not fit, so the 0 from the
    // existence check below comes from the limit and not from a failed write.
    ASSERT_TRUE(Raw(c.name).found);
    EXPECT_EQ(RegistryValueExists(keyPath_, c.name, kThisComputer), c.fits ? 1 : 0);
    EXPECT_EQ(RegistryReadValue(keyPath_, c.name, kThisComputer), c.fits ? c.text : "");
    // Deleting does not read the value, so even an unreadable one goes.
    EXPECT_EQ(RegistryDeleteValue(keyPath_, c.name, kThisComputer), 1);
    EXPECT_FALSE(Raw(c.name).found);
  }
}

// Shows the difference between the two writing functions: RegistryWriteValue needs an existing
// key, RegistrySetValue makes the missing path first.
TEST_F(RegistryTest, MissingKey_ReadsEmpty_DeletesNothing_WritesOnlyThroughSetValue) {
  const std::string missing = keyPath_ + "\\Missing\\Deeper";
  EXPECT_EQ(RegistryValueExists(missing, "Value", kThisComputer), 0);
  EXPECT_EQ(RegistryReadValue(missing, "Value", kThisComputer), "");
  EXPECT_EQ(RegistryDeleteValue(missing, "Value", kThisComputer), 0);
  EXPECT_EQ(RegistryWriteValue(missing, "Value", "text", 1, kThisComputer), 0);
  // Checks the upper of the two missing levels, so a failed write that had created only part of
  // the path would be noticed.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, subKey_ + L"\\Missing"));

  EXPECT_EQ(RegistrySetValue(missing, "Value", "text", 1, kThisComputer), 1);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, subKey_ + L"\\Missing\\Deeper"));
  EXPECT_EQ(RegistryReadValue(missing, "Value", kThisComputer), "text");
  // Creating a key that exists counts as success and must leave its values alone, which the next
  // read confirms.
  EXPECT_EQ(RegistryCreateKey(missing, kThisComputer), 1);  // already there
  EXPECT_EQ(RegistryReadValue(missing, "Value", kThisComputer), "text");
}

// Writes through one spelling and reads, checks and deletes through others, so the test passes
// only if they lead to the same key. The raw read at the end uses the plain path.
TEST_F(RegistryTest, RootNameInAnyCase_AndDoubledBackslash_OpenTheSameKey) {
  const std::string lower = "hkey_current_user\\" + TextFromWide(subKey_);
  const std::string doubled = "HKEY_CURRENT_USER\\\\" + TextFromWide(subKey_);
  const std::string mixed = "Hkey_Current_User\\\\" + TextFromWide(subKey_);
  ASSERT_EQ(RegistryWriteValue(lower, "Case", "written", 1, kThisComputer), 1);
  EXPECT_EQ(RegistryReadValue(doubled, "Case", kThisComputer), "written");
  EXPECT_EQ(RegistryValueExists(mixed, "Case", kThisComputer), 1);
  EXPECT_EQ(RegistryDeleteValue(doubled, "Case", kThisComputer), 1);
  EXPECT_FALSE(Raw("Case").found);
}

TEST_F(RegistryTest, UnknownRootName_MakesEveryOperationFail) {
  ASSERT_EQ(RegistryWriteValue(keyPath_, "Known", "here", 1, kThisComputer), 1);
  // "HKEY_CURRENT_USERS" has one letter too many, so comparing only the beginning of the name
  // would wrongly accept it. "HKCU" is a common short form that is not taken either, and the empty
  // root leaves a path that starts with a backslash.
  for (const std::string root : {"HKCU", "HKEY_CURRENT_USERS", "", "Software"}) {
    const std::string path = root + "\\" + TextFromWide(subKey_);
    SCOPED_TRACE(path);
    EXPECT_EQ(RegistryCreateKey(path, kThisComputer), 0);
    EXPECT_EQ(RegistryValueExists(path, "Known", kThisComputer), 0);
    EXPECT_EQ(RegistryReadValue(path, "Known", kThisComputer), "");
    EXPECT_EQ(RegistryWriteValue(path, "Other", "x", 1, kThisComputer), 0);
    EXPECT_EQ(RegistrySetValue(path, "Other", "x", 1, kThisComputer), 0);
    EXPECT_EQ(RegistryDeleteValue(path, "Known", kThisComputer), 0);
  }
  // The value written before the loop must survive the failed deletes, and no failed write may
  // have landed in the real key.
  EXPECT_TRUE(Raw("Known").found);
  EXPECT_FALSE(Raw("Other").found);
}

TEST_F(RegistryTest, ComputerName_ThisComputerByName_ReachesTheSameRegistry_UnknownOneFails) {
  // A connected registry offers only HKEY_LOCAL_MACHINE and HKEY_USERS, so the test key is
  // reached through the user's own key under HKEY_USERS.
  const std::string sid = CurrentUserSid();
  ASSERT_FALSE(sid.empty());
  // A computer name is given with two leading backslashes; a single dot means the local registry
  // without a connection.
  const std::string computer = "\\\\" + ThisComputerName();
  const std::string usersPath = "HKEY_USERS\\" + sid + "\\" + TextFromWide(subKey_);
  ASSERT_EQ(RegistrySetValue(usersPath, "Remote", "-5", 4, computer), 1);
  // Written through the connected registry and read through the local one. HKEY_CURRENT_USER is a
  // view of this user's key under HKEY_USERS, so both paths meet in the same value.
  EXPECT_EQ(RegistryReadValue(keyPath_, "Remote", kThisComputer), "-5");
  EXPECT_EQ(RegistryValueExists(usersPath, "Remote", computer), 1);
  EXPECT_EQ(RegistryReadValue(usersPath, "Remote", computer), "-5");

  // With a computer that cannot be reached, each call must report failure and not fall back to the
  // local registry, where the same path exists and still holds "Remote".
  const std::string unknown = "\\\\EKRANIX-NO-SUCH-COMPUTER";
  EXPECT_EQ(RegistryCreateKey(usersPath, unknown), 0);
  EXPECT_EQ(RegistryValueExists(usersPath, "Remote", unknown), 0);
  EXPECT_EQ(RegistryReadValue(usersPath, "Remote", unknown), "");
  EXPECT_EQ(RegistrySetValue(usersPath, "Other", "1", 4, unknown), 0);
  EXPECT_EQ(RegistryDeleteValue(usersPath, "Remote", unknown), 0);

  EXPECT_EQ(RegistryDeleteValue(usersPath, "Remote", computer), 1);
  EXPECT_FALSE(Raw("Remote").found);
}

// --- Autostart, under the real Run keys

const std::wstring kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The first two numbers passed to the autostart functions choose the key: the first one picks the
// machine's keys when it is 1 and the user's otherwise, the second one picks Run when it is 1 and
// RunOnce when it is 0.
class AutostartTest : public ::testing::Test {
 protected:
  void SetUp() override { name_ = "EkranixTest-" + std::to_string(GetCurrentProcessId()); }
  // Deletes this test's name from the four places a test may have written, and then from the
  // startup marks. It runs after failed tests too, so a broken test leaves no command that Windows
  // would start at the next logon.
  void TearDown() override {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
      for (const std::wstring& key : {kRunKey, kRunKey + L"Once"}) {
        HKEY opened = nullptr;
        // A key that is missing or may not be written is skipped: RunOnce need not exist, and the
        // machine's keys need more rights than the user's.
        if (RegOpenKeyExW(root, key.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) continue;
        RegDeleteValueW(opened, WideFromText(name_).c_str());
        RegCloseKey(opened);
      }
    HKEY approved = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kApprovedKey, 0, KEY_SET_VALUE, &approved) == ERROR_SUCCESS) {
      RegDeleteValueW(approved, WideFromText(name_).c_str());
      RegCloseKey(approved);
    }
  }
  static constexpr const wchar_t* kApprovedKey =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
  // Puts a startup mark next to the Run entry of the same name. The key is created if needed,
  // since a system where no mark was ever set may not have it.
  void WriteApprovedMark(const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kApprovedKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, WideFromText(name_).c_str(), 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  std::string name_;
};

// The command is written and read back as UTF-16, letter for letter: Cyrillic, and letters
// that Windows-1251 does not have (é, Қ, 截图).
TEST_F(AutostartTest, WriteReadDelete_UnderTheCurrentUsersRunKey) {
  const wchar_t* const folders[] = {L"\x042D\x043A\x0440\x0430\x043D\x0447\x0438\x043A", L"Jos\x00E9",
                                    L"\x049A\x0430\x0437\x0430\x049B", L"\x622A\x56FE"};
  for (const wchar_t* folder : folders) {
    const std::wstring command = QuotedCommandPath(std::wstring(L"C:\\Program Files\\") + folder + L"\\Ekranix.exe");
    SCOPED_TRACE(TextFromWide(command));
    EXPECT_EQ(AutostartRead(0, 1, name_), L"");
    AutostartWrite(0, 1, name_, command);
    const RawValue raw = ReadRawValue(HKEY_CURRENT_USER, kRunKey, WideFromText(name_));
    ASSERT_TRUE(raw.found);
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw.data, WideBytes(command.c_str()));
    EXPECT_EQ(AutostartRead(0, 1, name_), command);
    EXPECT_EQ(AutostartRead(2, 1, name_), command);  // only 1 means all users
    // Success is any nonzero result here, while a second delete, with nothing left to remove, must
    // give exactly 0.
    EXPECT_NE(AutostartDelete(0, 1, name_), 0);
    EXPECT_FALSE(ReadRawValue(HKEY_CURRENT_USER, kRunKey, WideFromText(name_)).found);
    EXPECT_EQ(AutostartRead(0, 1, name_), L"");
    EXPECT_EQ(AutostartDelete(0, 1, name_), 0);
  }
}

// An empty result already means that there is no value, so a value that exists but holds no text
// is reported by the word "Empty" instead.
TEST_F(AutostartTest, ExistingEmptyValue_ReadsAsEmptyWord) {
  AutostartWrite(0, 1, name_, L"");
  ASSERT_TRUE(ReadRawValue(HKEY_CURRENT_USER, kRunKey, WideFromText(name_)).found);
  EXPECT_EQ(AutostartRead(0, 1, name_), L"Empty");
}

// Task Manager's "off" (an odd first byte) is taken away; an "on" mark and no mark stay.
TEST_F(AutostartTest, ClearOffMark_RemovesOnlyAMarkThatSaysOff) {
  // The first byte decides: 3 is odd and means off, so the mark goes and the result is 1; 2 is
  // even and the mark stays with result 0. The bytes after it do not change the outcome.
  const struct {
    const char* rule;
    std::vector<BYTE> mark;  // empty: none written
    int cleared;
    bool left;
  } cases[] = {
      {"off, with the time of the change", {3, 0, 0, 0, 0x10, 0x2A, 0x5C, 0x7B, 0x3E, 0x4F, 0xDA, 0x01}, 1, false},
      {"on", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, true},
      {"no mark", {}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    if (!c.mark.empty()) WriteApprovedMark(c.mark);
    EXPECT_EQ(AutostartClearOffMark(name_), c.cleared);
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, kApprovedKey, WideFromText(name_)).found, c.left);
    // Called by hand so that a mark left by one row is gone before the next; without it the "no
    // mark" row would find the "on" mark. The framework calls it once more at the end, which does
    // no harm because deleting a missing value is ignored.
    TearDown();
  }
}

TEST_F(AutostartTest, PermanentZero_UsesRunOnce_WhichIsMadeWhenMissing) {
  const std::wstring runOnce = kRunKey + L"Once";
  // The test has to begin without the key, otherwise it could not show that the write creates it.
  if (KeyExists(HKEY_CURRENT_USER, runOnce)) {
    // A fresh prefix has none; an empty one left by another run is taken away first.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, runOnce.c_str()), ERROR_SUCCESS) << "RunOnce holds something";
  }
  // Reading and deleting with no key at all must behave as with a missing value, not as an error
  // of another kind.
  EXPECT_EQ(AutostartRead(0, 0, name_), L"");
  EXPECT_EQ(AutostartDelete(0, 0, name_), 0);
  AutostartWrite(0, 0, name_, L"once");
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, runOnce));
  EXPECT_TRUE(ReadRawValue(HKEY_CURRENT_USER, runOnce, WideFromText(name_)).found);
  // The one-time command must not appear under Run as well, where it would start at each logon.
  EXPECT_FALSE(ReadRawValue(HKEY_CURRENT_USER, kRunKey, WideFromText(name_)).found);
  EXPECT_EQ(AutostartRead(0, 0, name_), L"once");
  EXPECT_EQ(AutostartRead(0, 1, name_), L"");
  EXPECT_NE(AutostartDelete(0, 0, name_), 0);
  RegDeleteKeyW(HKEY_CURRENT_USER, runOnce.c_str());
}

TEST_F(AutostartTest, AllUsersOne_UsesTheLocalMachinesRunKey) {
  // The Wine prefix's user may write the machine's keys, as an administrator may.
  AutostartWrite(1, 1, name_, L"machine");
  // Checked in both roots: a write that fell back to the user's key would still read back
  // correctly through the same fallback.
  ASSERT_TRUE(ReadRawValue(HKEY_LOCAL_MACHINE, kRunKey, WideFromText(name_)).found);
  EXPECT_FALSE(ReadRawValue(HKEY_CURRENT_USER, kRunKey, WideFromText(name_)).found);
  EXPECT_EQ(AutostartRead(1, 1, name_), L"machine");
  EXPECT_EQ(AutostartRead(0, 1, name_), L"");
  EXPECT_NE(AutostartDelete(1, 1, name_), 0);
  EXPECT_FALSE(ReadRawValue(HKEY_LOCAL_MACHINE, kRunKey, WideFromText(name_)).found);
  EXPECT_EQ(AutostartRead(1, 1, name_), L"");
}

// --- The executable behind a window

TEST(ProcessPathOfWindowTest, OwnWindow_GivesThisTestsExecutable) {
  // "Static" is a class the system already provides, so none has to be registered. The window is
  // never shown; a handle owned by this process is enough for the lookup.
  const HWND window = CreateWindowExW(0, L"Static", L"path", 0, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  wchar_t own[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
  // The expected path comes from the system for this very process, so the comparison holds
  // wherever the test program is placed.
  EXPECT_EQ(ProcessPathOfWindow(window), std::wstring(own));
  EXPECT_NE(TextFromWide(own).find("win_registry.exe"), std::string::npos);
  DestroyWindow(window);
}

TEST(ProcessPathOfWindowTest, NoWindow_GivesEmptyText) { EXPECT_EQ(ProcessPathOfWindow(nullptr), L""); }

// Plain ASCII text (the paths and overrides here are) for a Unix command line.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A copy of the helper in a folder of its own: with the system's "PSAPI.DLL" switched off
// (a Wine override) it sees the library missing; beside a broken "psapi.dll" that Wine would
// prefer to its own, it still loads the system's, from the system folder.
class MissingLibraryTest : public ::testing::Test {
 protected:
  // The states of the library as the helper meets it: untouched, switched off, or with a broken
  // file of the same name in the helper's folder.
  enum class Library { kThere, kMissing, kPlantedBeside };
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    // A folder per process keeps the planted library away from other programs and lets cleanup
    // remove the folder as a whole. The trailing backslash is needed because file names are
    // appended directly.
    folder_ = std::wstring(temp) + L"ekranix-psapi-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    helper_ = folder_ + L"process_path.exe";
    marker_ = folder_ + L"ended";
    // The helper is copied because a library is looked up beside the program that loads it, so
    // planting one must not touch the folder of the original. FALSE allows a leftover copy to be
    // overwritten.
    ASSERT_TRUE(CopyFileW(ekranix::testing::HelperProgramPath("process_path.exe").c_str(), helper_.c_str(), FALSE));
  }
  void TearDown() override {
    // RemoveDirectoryW removes only an empty folder, so the files go first. Names that a test
    // never created simply fail to delete.
    for (const wchar_t* name : {L"process_path.exe", L"psapi.dll", L"ended"}) DeleteFileW((folder_ + name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  // Starts the helper with one argument and gives back its exit code. The argument is either the
  // quoted path of the marker or "-" for no callback.
  int RunHelper(const std::wstring& argument, Library library) {
    wchar_t old[1024] = {};
    // Kept so that the new override can be added to what is already set and the old state put back
    // afterwards.
    const DWORD oldLength = GetEnvironmentVariableW(L"WINEDLLOVERRIDES", old, 1024);
    if (library == Library::kPlantedBeside) {
      const HANDLE file = CreateFileW((folder_ + L"psapi.dll").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      // -2 matches none of the exit codes the tests expect, so a failed preparation fails the
      // test. The environment has not been changed yet at this point.
      if (file == INVALID_HANDLE_VALUE) return -2;
      DWORD written = 0;
      WriteFile(file, "not a library", 13, &written, nullptr);
      CloseHandle(file);
      // As Windows does: a library found beside the program comes before the system's.
      SetEnvironmentVariableW(L"WINEDLLOVERRIDES", (std::wstring(old) + L";psapi=n,b").c_str());
    } else if (library == Library::kMissing) {
      // Switched off for a program started from the Unix side: Wine reads its overrides
      // from the environment it starts with. The shell's quotes stand for the Windows ones.
      std::wstring bare = argument;
      // The path gets single quotes in the shell command below, so double quotes left on it would
      // become part of the argument. A bare "-" passes through unchanged.
      if (bare.size() >= 2 && bare.front() == L'"' && bare.back() == L'"') bare = bare.substr(1, bare.size() - 2);
      // The override is set for this one command only, so this branch returns without having
      // anything to restore in the test's own environment.
      return ekranix::testing::RunUnixShell("WINEDLLOVERRIDES='" + Narrow(old) + ";psapi=' wine '" +
                                            Narrow(helper_) + "' '" + Narrow(bare) + "' </dev/null >/dev/null 2>&1");
    }
    const int code = ekranix::testing::RunWindowsProgram(helper_, argument);
    // The helper has inherited the changed variable by now. A length of 0 means it was not set
    // before, and passing null removes it again, so the next test starts with the same overrides.
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES", oldLength ? old : nullptr);
    return code;
  }
  bool MarkerExists() const { return GetFileAttributesW(marker_.c_str()) != INVALID_FILE_ATTRIBUTES; }

  std::wstring folder_, helper_, marker_;
};

TEST_F(MissingLibraryTest, LibraryThere_TheCallReturns) {
  // Code 3 is how the helper reports that the call came back to it. The absent marker shows that
  // the callback did not run.
  EXPECT_EQ(RunHelper(L"\"" + marker_ + L"\"", Library::kThere), 3);
  EXPECT_FALSE(MarkerExists());
}

TEST_F(MissingLibraryTest, LibraryPlantedBesideTheProgram_IsNotLoaded_TheCallReturns) {
  // The same outcome as with an untouched library: if the broken file were picked up, the call
  // could not end this way.
  EXPECT_EQ(RunHelper(L"\"" + marker_ + L"\"", Library::kPlantedBeside), 3);
  EXPECT_FALSE(MarkerExists());
}

TEST_F(MissingLibraryTest, LibraryMissing_EndsTheProgramThroughItsCallback_WithCodeZero) {
  // Ending with 0 instead of 3 shows that the program stopped inside the call, and the marker that
  // the callback ran before the end.
  EXPECT_EQ(RunHelper(L"\"" + marker_ + L"\"", Library::kMissing), 0);
  EXPECT_TRUE(MarkerExists());
}

TEST_F(MissingLibraryTest, LibraryMissing_WithoutCallback_StillEndsWithCodeZero) {
  // With no callback there is nobody to write the marker, so the exit code alone tells this case
  // from a call that returned.
  EXPECT_EQ(RunHelper(L"-", Library::kMissing), 0);
  EXPECT_FALSE(MarkerExists());
}

}  // namespace
