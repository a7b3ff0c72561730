// Key paths, value text and the autostart names, without the system.
#include <gtest/gtest.h>

#include <string>

#include "integration/registry_text.h"

using namespace ekranix::integration;

namespace {

// Checks the text side of registry access with tables of cases: splitting a key path, turning text
// into value data and back, choosing the autostart key, quoting a command and reading the startup
// mark. The functions under test work on plain values, so the tests share no state and can run in
// any order. Bytes builds raw data one char at a time, which keeps zero bytes inside the string
// where a plain literal would end at the first one.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string bytes;
  for (unsigned value : values) bytes += static_cast<char>(value);
  return bytes;
}

// The root is the whole text before the first backslash, compared without regard to case.
// HKEY_CURRENT_USERS therefore does not match by its beginning, and a leading space or backslash
// spoils the match.
TEST(RegistryText, RootName_AnyLetterCase_FindsItsKey_OtherNamesFindNone) {
  const struct {
    const char* path;
    RegistryRoot root;
  } cases[] = {
      {"HKEY_CLASSES_ROOT\\.txt", RegistryRoot::ClassesRoot},
      {"HKEY_CURRENT_USER\\Software", RegistryRoot::CurrentUser},
      {"hkey_current_user\\Software", RegistryRoot::CurrentUser},
      {"Hkey_Local_Machine\\Software", RegistryRoot::LocalMachine},
      {"HKEY_USERS\\.DEFAULT", RegistryRoot::Users},
      {"hKeY_cUrReNt_CoNfIg\\System", RegistryRoot::CurrentConfig},
      {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},  // no backslash: the whole text
      {"HKCU\\Software", RegistryRoot::None},
      {"HKEY_CURRENT_USERS\\Software", RegistryRoot::None},
      {" HKEY_CURRENT_USER\\Software", RegistryRoot::None},
      {"\\HKEY_CURRENT_USER\\Software", RegistryRoot::None},
      {"Software\\HKEY_CURRENT_USER", RegistryRoot::None},
      {"", RegistryRoot::None},
  };
  for (const auto& c : cases) EXPECT_EQ(RegistryRootOfPath(c.path), c.root) << c.path;
}

// The first function cuts after the first backslash; the second also drops one backslash from the
// front of that result. With two backslashes after the root they differ: "\Software\Ekranix"
// against "Software\Ekranix". A path without a backslash comes back whole from both.
TEST(RegistryText, SubKey_IsAfterFirstBackslash_AndOneLeadingBackslashIsDropped) {
  const struct {
    const char* path;
    const char* subKey;
    const char* opened;
  } cases[] = {
      {"HKEY_CURRENT_USER\\Software\\Ekranix", "Software\\Ekranix", "Software\\Ekranix"},
      {"HKEY_CURRENT_USER\\\\Software\\Ekranix", "\\Software\\Ekranix", "Software\\Ekranix"},
      {"HKEY_CURRENT_USER\\\\\\Software", "\\\\Software", "\\Software"},  // only one is dropped
      {"HKEY_CURRENT_USER\\", "", ""},
      {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER", "HKEY_CURRENT_USER"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegistrySubKeyOfPath(c.path), c.subKey) << c.path;
    EXPECT_EQ(RegistrySubKeyToOpen(c.path), c.opened) << c.path;
  }
}

// Each digit shifts the number by four bits within 32 bits, so the leading 1 of the nine-digit
// 100000000 is pushed out and 0 remains. Reading "12 34" stops at the space with 0x12, and "G1"
// stops before any digit.
TEST(RegistryText, HexTextToNumber_ReadsDigitsOfEitherCase_UntilOtherCharacter) {
  const struct {
    const char* text;
    std::uint32_t number;
  } cases[] = {
      {"", 0}, {"0", 0}, {"9", 9}, {"A", 10}, {"f", 15}, {"0A", 10}, {"FF", 255}, {"ff", 255},
      {"DeadBeef", 0xDEADBEEFu}, {"7fffffff", 0x7FFFFFFFu}, {"100000000", 0},  // wraps past 32 bits
      {"1G", 1}, {"G1", 0}, {"12 34", 0x12},
  };
  for (const auto& c : cases) EXPECT_EQ(HexTextToNumber(c.text), c.number) << c.text;
}

// A DWORD is stored as four bytes, lowest first: 258 is 0x0102 and gives 02 01 00 00. Text that is
// no number is stored as 0 and still counts as success. Binary text is taken two digits to a byte.
TEST(RegistryText, WrittenData_PerType) {
  const struct {
    const char* text;
    int type;
    std::string data;
  } cases[] = {
      {"C:\\Программы\\Ekranix.exe", REGISTRY_STRING, "C:\\Программы\\Ekranix.exe"},
      {"%TEMP%\\x", REGISTRY_EXPAND_STRING, "%TEMP%\\x"},  // nothing is expanded
      {"", REGISTRY_STRING, ""},
      {"0AFF", REGISTRY_BINARY, Bytes({0x0A, 0xFF})},
      {"0aff", REGISTRY_BINARY, Bytes({0x0A, 0xFF})},
      {"0AF", REGISTRY_BINARY, Bytes({0x0A})},  // a last single digit is ignored
      {"0", REGISTRY_BINARY, ""},
      {"", REGISTRY_BINARY, ""},
      {"-1", REGISTRY_DWORD, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {"258", REGISTRY_DWORD, Bytes({0x02, 0x01, 0x00, 0x00})},
      {"not a number", REGISTRY_DWORD, Bytes({0, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    // The old content shows that the call replaces the output: appending, or leaving it alone for
    // empty input, would fail the comparison.
    std::string data = "previous";
    EXPECT_TRUE(RegistryDataFromText(c.text, c.type, &data)) << c.text;
    EXPECT_EQ(data, c.data) << c.text;
  }
}

// A refused type still empties the output, so a caller that ignores the result does not go on with
// the previous value's data.
TEST(RegistryText, WrittenData_TypeOutsideOneToFour_WritesNothing) {
  for (int type : {0, 5, 6, 7, 11, -1, 1000}) {
    std::string data = "previous";
    EXPECT_FALSE(RegistryDataFromText("123", type, &data)) << type;
    EXPECT_EQ(data, "") << type;
  }
}

// A DWORD is read lowest byte first and shown signed, so 00 00 00 80 is -2147483648. Short data
// counts as zero above its end: 02 01 is 2 + 1 * 256 = 258. Five bytes give "0", not the number in
// the first four. Types outside 1 to 4 give empty text.
TEST(RegistryText, ReadText_PerType) {
  const struct {
    int type;
    std::string data;
    const char* text;
  } cases[] = {
      {REGISTRY_STRING, "Ekranix", "Ekranix"},
      {REGISTRY_STRING, std::string("ab\0cd", 5), "ab"},  // up to the first zero byte
      {REGISTRY_EXPAND_STRING, "%TEMP%", "%TEMP%"},
      {REGISTRY_STRING, "", ""},
      {REGISTRY_BINARY, Bytes({0x0A, 0xFF}), "0AFF"},
      {REGISTRY_BINARY, Bytes({0x00, 0x01, 0xab}), "0001AB"},
      {REGISTRY_BINARY, "", ""},
      {REGISTRY_DWORD, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "-1"},
      {REGISTRY_DWORD, Bytes({0x00, 0x00, 0x00, 0x80}), "-2147483648"},
      {REGISTRY_DWORD, Bytes({0xFF, 0xFF, 0xFF, 0x7F}), "2147483647"},
      {REGISTRY_DWORD, Bytes({0x02, 0x01}), "258"},  // short data fills the low bytes
      {REGISTRY_DWORD, "", "0"},
      {REGISTRY_DWORD, Bytes({1, 0, 0, 0, 0}), "0"},  // longer than a DWORD
      {0, "abc", ""},
      {5, Bytes({0, 0, 0, 1}), ""},
      {7, std::string("a\0b\0\0", 5), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RegistryTextFromData(c.type, c.data), c.text) << c.type << " " << c.text;
}

// The binary case is in upper case on purpose: reading writes upper-case digits, so "0aff" would
// come back as "0AFF" and not compare equal.
TEST(RegistryText, TextSurvivesWriteAndRead) {
  const struct {
    const char* text;
    int type;
  } cases[] = {
      {"Снимки экрана", REGISTRY_STRING}, {"%SystemRoot%", REGISTRY_EXPAND_STRING},
      {"00FF7F80", REGISTRY_BINARY}, {"-1", REGISTRY_DWORD}, {"0", REGISTRY_DWORD},
      {"-2147483648", REGISTRY_DWORD}, {"2147483647", REGISTRY_DWORD},
  };
  for (const auto& c : cases) {
    std::string data;
    ASSERT_TRUE(RegistryDataFromText(c.text, c.type, &data));
    EXPECT_EQ(RegistryTextFromData(c.type, data), c.text);
  }
}

// The two numbers are tested differently: allUsers selects the machine key only when it is exactly
// 1, so 2 and -1 mean the current user, while permanent selects Run for any nonzero value,
// negative ones included.
TEST(RegistryText, AutostartKey_AllUsersOnlyForOne_RunOnceForPermanentZero) {
  const std::string user = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string machine = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const struct {
    std::int32_t allUsers, permanent;
    std::string key;
  } cases[] = {
      {1, 1, machine}, {1, 5, machine}, {1, -1, machine}, {1, 0, machine + "Once"},
      {0, 1, user},    {2, 1, user},    {-1, 7, user},    {0, 0, user + "Once"},
      {2, 0, user + "Once"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutostartKeyPath(c.allUsers, c.permanent), c.key) << c.allUsers << "," << c.permanent;
}

// A path already in quotes is returned unchanged, so quoting twice does no harm. A lone quote
// character is not a quoted path and is wrapped into three quotes; an empty path stays empty
// instead of becoming a pair of quotes.
TEST(RegistryText, QuotedCommandPath_PutsPathInDoubleQuotesOnce) {
  const struct {
    const wchar_t* path;
    const wchar_t* command;
  } cases[] = {
      {L"C:\\Program Files\\Ekranix\\Ekranix.exe", L"\"C:\\Program Files\\Ekranix\\Ekranix.exe\""},
      {L"Z:\\work\\Ekranix.exe", L"\"Z:\\work\\Ekranix.exe\""},
      {L"C:\\Программы\\Ekranix.exe", L"\"C:\\Программы\\Ekranix.exe\""},
      {L"C:\\Jos\x00E9\\\x622A\x56FE\\Ekranix.exe", L"\"C:\\Jos\x00E9\\\x622A\x56FE\\Ekranix.exe\""},
      {L"\"C:\\Program Files\\Ekranix.exe\"", L"\"C:\\Program Files\\Ekranix.exe\""},
      {L"\"", L"\"\"\""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedCommandPath(c.path), c.command);
}

// The first byte of the mark as hex text: odd is "off" (03, 01, 07), even is "on" (02, 06).
TEST(RegistryText, StartupApprovedIsOff_WhenTheFirstByteIsOdd) {
  const struct {
    const char* hexData;
    bool off;
  } cases[] = {
      {"030000001A2B3C4D5E6F7A8B", true}, {"010000000000000000000000", true}, {"07", true},
      {"020000000000000000000000", false}, {"06000000", false},           {"", false},
      {"3", false},                       {"Empty", false},               {"0G", false},
  };
  // The mark needs a full byte of two digits: "3" is odd but only half a byte, so it does not
  // count as off. Empty or unreadable text does not either.
  for (const auto& c : cases) EXPECT_EQ(StartupApprovedIsOff(c.hexData), c.off) << c.hexData;
}

}  // namespace
