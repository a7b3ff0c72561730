// The preference file on real files: the parser, the written form byte by byte, the
// states (open, pending, created, none) and the file left alone when nothing was written.
// Byte values are written as escapes so that the tests do not depend on the source charset.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "services/preferences.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;
using ekranix::testing::ReadFileText;
using ekranix::testing::WriteFileText;
using namespace ekranix::runtime;
using namespace std::string_literals;

namespace {

// Prefixing a test file's content with these three bytes puts the reader in UTF-8 mode; without
// them the bytes are taken as 8-bit text. It is a separate string because a hex escape takes in
// every hex digit after it: "\xBFA=1" in one literal would swallow the A.
const std::string kBom = "\xEF\xBB\xBF";

// Shows control bytes so that a failing comparison is readable.
std::string Visible(const std::string& bytes) {
  // Backslashes pass through unchanged, so a comparison may also give its expected side directly
  // in shown form: "Key = v\\r\\n" in the source matches a file that ends in a real CR LF.
  std::string shown;
  // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative, and %02X
  // would print them widened to an int, as FFFFFFCF instead of CF.
  for (unsigned char c : bytes) {
    // CR and LF are tested first because both lie below 0x20 and would otherwise come out as \x0D
    // and \x0A.
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else if (c < 0x20 || c >= 0x7F) {
      // Four characters, as in \xCF, and the closing zero fit with room to spare.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else shown += static_cast<char>(c);
  }
  return shown;
}

// Gives each test a new folder of its own. The preference functions take no handle but work on one
// current file for the whole process, so the fixture also has to end that state between tests.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a pointer
    // to a literal.
    char pattern[] = "/tmp/ekranix-preferences-XXXXXX";
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with an empty
    // path_.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "Ekranix v1.0.ini").string();
  }
  // Some tests end with a file still open, and a failed ASSERT leaves a body early. The close
  // comes before the removal because it is the step that writes changes out: done later, it would
  // work on a folder that is gone, or leave the state to the next test.
  void TearDown() override {
    ClosePreferenceFile();
    fs::remove_all(folder_);
  }
  fs::path folder_;
  std::string path_;
};

// --- Reading text ---

struct TextCase {
  // Shown through SCOPED_TRACE when a row fails; the expectations sit in a loop, so their line
  // number alone would not tell which row it was.
  const char* rule;
  // A std::string so that kBom can be put in front with +.
  std::string content;
  // May be null, which stands for the empty key, as in the row that finds "=v" that way.
  const char* key;
  // May be null as well; a missing key then reads as empty text.
  const char* default_text;
  std::string expected;
};

// Each row is a whole file, one lookup and the text it must give. Nearly all rows use the default
// "d", so a result of "" means the key was found with an empty or unusable value, while "d" means
// it was not found.
TEST_F(PreferencesTest, ReadPreferenceText_FollowsTheLineRules) {
  // In the UTF-8 rows results are Windows-1251 bytes: D0 9F is U+041F, which is CF there. Two
  // kinds of bad input differ. A wrong byte inside the value empties all of it, but a sequence cut
  // off by the end of the line keeps what came before: E0 announces three bytes, only two are
  // there, and "abc" remains. The overlong forms E0 81 81 and F0 80 81 82 would decode to 41 and
  // 42, plain A and B, and must be refused.
  const std::vector<TextCase> cases = {
      {"no blanks around the equals sign", "Key=Value\r\n", "Key", "d", "Value"},
      {"blanks around key and value are not part of them", "  Key  =  Value  \r\n", "Key", "d", "Value"},
      {"tabs count as blanks", "\tKey\t=\tValue\t\t\r\n", "Key", "d", "Value"},
      {"blanks inside a value stay", "Key = two  words \r\n", "Key", "d", "two  words"},
      {"a key in small letters finds capitals", "KEY=Value\r\n", "key", "d", "Value"},
      {"only A-Z fold: other bytes must be equal", "\xC0=1\r\n", "\xE0", "d", "d"},
      {"a second equals sign belongs to the value", "Key=a=b\r\n", "Key", "d", "a=b"},
      {"a semicolon after a value is part of it", "Key=v ; note\r\n", "Key", "d", "v ; note"},
      {"a line without equals sign is a key with an empty value", "Key\r\n", "Key", "d", ""},
      {"a key with blanks and no equals sign", "  Key  \r\n", "Key", "d", ""},
      {"an empty value is not the default", "Key=\r\n", "Key", "d", ""},
      {"a line beginning with equals has the empty key", "=v\r\n", "", "d", "v"},
      {"a key given as none is the empty key", "=v\r\n", nullptr, "d", "v"},
      {"a missing key gives the default", "Other=1\r\n", "Key", "d", "d"},
      {"a missing key with no default gives empty text", "Other=1\r\n", "Key", nullptr, ""},
      {"a key under a group header is not found", "[G]\r\nKey=1\r\n", "Key", "d", "d"},
      {"keys before the group header are found", "Key=1\r\n[G]\r\nKey=2\r\n", "Key", "d", "1"},
      {"of two equal keys the first is read", "Key=first\r\nKEY=second\r\n", "key", "d", "first"},
      {"a commented key is no key", "; Key=1\r\n", "Key", "d", "d"},
      {"a comment without space is no key", ";Key=1\r\n", "Key", "d", "d"},
      {"# has no meaning of its own", "#Key=1\r\n", "#Key", "d", "1"},
      {"LF-only line ends", "A=1\nKey=lf\nB=2\n", "Key", "d", "lf"},
      {"CR-only line ends", "A=1\rKey=cr\rB=2\r", "Key", "d", "cr"},
      {"empty lines and blank lines are dropped", "\r\n\r\n   \r\n\n\nKey=x\r\n\r\n", "Key", "d", "x"},
      {"the last line needs no line end", "A=1\r\nKey=end", "Key", "d", "end"},
      {"a blank last line without line end", "Key=x\r\n  \t ", "Key", "d", "x"},
      {"the empty file", "", "Key", "d", "d"},
      {"three bytes that are no byte-order mark belong to the content", "K=v", "K", "d", "v"},
      {"8-bit text is returned unchanged", "Key=\xCF\xE0\xEF\xEA\xE0\r\n", "Key", "d", "\xCF\xE0\xEF\xEA\xE0"},
      {"UTF-8: the byte-order mark alone gives no entries", kBom, "Key", "d", "d"},
      {"UTF-8: blanks trimmed", kBom + "  Key = v  \r\n", "Key", "d", "v"},
      {"UTF-8: Cyrillic reads as its Windows-1251 letters", kBom + "Key=\xD0\x9F\xD0\xB0\xD1\x91\r\n", "Key", "d",
       "\xCF\xE0\xB8"},
      {"UTF-8: a letter Windows-1251 lacks gives empty 8-bit text", kBom + "Key=\xC3\xA9t\r\n", "Key", "d", ""},
      {"UTF-8: the key is converted before the search", kBom + "\xD0\xB9=1\r\n", "\xE9", "d", "1"},
      {"UTF-8: text after Cyrillic", kBom + "Key=ab\xD0\x9F\r\n", "Key", "d", "ab\xCF"},
      {"UTF-8: a stray continuation byte gives empty text", kBom + "Key=a\x80\r\n", "Key", "d", ""},
      {"UTF-8: a lead byte F8 gives empty text", kBom + "Key=a\xF8\r\n", "Key", "d", ""},
      {"UTF-8: a bad continuation byte gives empty text", kBom + "Key=\xC3\x41\r\n", "Key", "d", ""},
      {"UTF-8: a cut-off sequence ends the text", kBom + "Key=abc\xE0\x80\r\n", "Key", "d", "abc"},
      {"UTF-8: three- and four-byte forms of small code points are not UTF-8",
       kBom + "Key=\xE0\x81\x81\xF0\x80\x81\x82\r\n", "Key", "d", ""},
      {"UTF-8: the bad value only; the next one reads", kBom + "Bad=\xC0\xAF\r\nKey=ok\r\n", "Key", "d", "ok"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.rule);
    // ASSERT and not EXPECT: if the file could not be written, the checks after it would run on
    // the previous row's content.
    ASSERT_TRUE(WriteFileText(path_, c.content));
    EXPECT_NE(OpenPreferenceFile(path_), 0);
    EXPECT_EQ(Visible(ReadPreferenceText(c.key, c.default_text)), Visible(c.expected));
    // The close has to come before the comparison below, since a rewrite would happen here. No
    // write was made, so even a file that is not in the written form must keep its bytes.
    ClosePreferenceFile();
    EXPECT_EQ(Visible(ReadFileText(path_)), Visible(c.content)) << "reading must leave the file alone";
  }
}

// --- Reading numbers ---

struct NumberCase {
  // Row name for the failure trace, as in TextCase.
  const char* rule;
  std::string content;
  std::int32_t expected;
};

// Three outcomes are kept apart: the parsed number, 0 for a key whose value does not start with a
// number, and the default for a missing key or a number outside 32 bits.
TEST_F(PreferencesTest, ReadPreferenceNumber_ReadsDecimalDigitsUpToTheFirstOtherByte) {
  // 4294967298 is 2^32 + 2 and would wrap to 2, so 99 proves that the range is checked. The
  // 21-digit row that reads 7 proves that the check goes by value and not by the count of digits.
  // The smallest number is spelled -2147483647 - 1 because 2147483648 alone does not fit an int.
  const std::vector<NumberCase> cases = {
      {"plain number", "N=42\r\n", 42},
      {"blanks before the number", "N =  \t 17  \r\n", 17},
      {"a minus sign", "N=-17\r\n", -17},
      {"a plus sign", "N=+5\r\n", 5},
      {"letters after the digits", "N=12abc\r\n", 12},
      {"digits after letters do not count", "N=x12\r\n", 0},
      {"an empty value reads 0, not the default", "N=\r\n", 0},
      {"a line without equals sign reads 0", "N\r\n", 0},
      {"a sign without digits", "N=- 5\r\n", 0},
      {"the largest 32-bit number", "N=2147483647\r\n", 2147483647},
      {"the smallest 32-bit number", "N=-2147483648\r\n", -2147483647 - 1},
      {"leading zeros", "N=007\r\n", 7},
      {"a missing key gives the default", "M=1\r\n", 99},
      {"a key under a group gives the default", "[G]\r\nN=1\r\n", 99},
      {"UTF-8 mode reads the stored digits", kBom + "N=85\r\n", 85},
      {"past 32 bits: the default, not the number wrapped", "N=4294967298\r\n", 99},
      {"one past the largest 32-bit number", "N=2147483648\r\n", 99},
      {"one below the smallest 32-bit number", "N=-2147483649\r\n", 99},
      {"many digits", "N=123456789012345678901234567890\r\n", 99},
      {"leading zeros do not count toward 32 bits", "N=000000000000000000007\r\n", 7},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.rule);
    ASSERT_TRUE(WriteFileText(path_, c.content));
    EXPECT_NE(OpenPreferenceFile(path_), 0);
    // No row holds 99 as its number, so this result can only be the default.
    EXPECT_EQ(ReadPreferenceNumber("N", 99), c.expected);
    ClosePreferenceFile();
  }
}

// --- The written form ---

struct Write {
  // Null stands for the empty key here too.
  const char* key;
  const char* text;  // written as text unless number_write
  // The defaults let Text() fill in only the first two members; Number() sets this flag and leaves
  // the text null.
  bool number_write = false;
  std::int32_t number = 0;
};
Write Text(const char* key, const char* text) { return {key, text}; }
Write Number(const char* key, std::int32_t number) { return {key, nullptr, true, number}; }

// One session on one file: the content is opened, the writes are made in order, and a single close
// must produce the expected bytes.
struct RewriteCase {
  const char* rule;
  std::string content;
  std::vector<Write> writes;
  std::string expected;
};

// One write is enough to have every line put out anew, also lines the write did not touch. That is
// why many rows write an unrelated key only to see how the other lines are normalised.
TEST_F(PreferencesTest, ClosePreferenceFile_AfterAWrite_RewritesTheWholeFileInItsWrittenForm) {
  // A write looks for its key among the entries before the first group, ignoring the case of A-Z.
  // If found, the entry stays in its place but takes the new spelling: key=1 written as KEY gives
  // "KEY = 2". If not, a new entry goes after the last line before the first group header; behind
  // the header it would belong to the group and could not be read back. Trailing blanks of a
  // stored value survive the rewrite although a read trims them. In UTF-8 mode an empty line
  // follows the mark.
  const std::vector<RewriteCase> cases = {
      {"a key without blanks gets \" = \"", "Key=Value\r\n", {Text("Other", "1")},
       "Key = Value\r\nOther = 1\r\n"},
      {"blanks before and around go, trailing blanks of a value stay", "  Key  =  Value  \r\n",
       {Text("New", "x")}, "Key = Value  \r\nNew = x\r\n"},
      {"a comment without space gets \"; \"", ";comment\r\n", {Text("A", "1")}, "; comment\r\nA = 1\r\n"},
      {"a comment with two spaces keeps the second", ";  two\r\n", {Text("A", "1")}, ";  two\r\nA = 1\r\n"},
      {"a comment keeps its trailing blanks", "; c  \r\n", {Text("A", "1")}, "; c  \r\nA = 1\r\n"},
      {"text after ] is gone", "[G] old text\r\nx=1\r\n", {Text("A", "1")}, "A = 1\r\n[G]\r\nx = 1\r\n"},
      {"a group header without ] gets one", "  [G\r\n", {Text("A", "1")}, "A = 1\r\n[G]\r\n"},
      {"a key under a group gets a second entry before the group", "Key=1\r\n[G]\r\nInG=1\r\n",
       {Text("ing", "2")}, "Key = 1\r\ning = 2\r\n[G]\r\nInG = 1\r\n"},
      {"writing in capitals changes the letter case in the file", "key=1\r\n", {Text("KEY", "2")}, "KEY = 2\r\n"},
      {"of two equal keys only the first changes", "Key=1\r\nKEY=2\r\n", {Number("kEY", 3)},
       "kEY = 3\r\nKEY = 2\r\n"},
      {"LF-only files get CR LF", "A=1\nB=2\n", {Text("C", "3")}, "A = 1\r\nB = 2\r\nC = 3\r\n"},
      {"CR-only files get CR LF", "A=1\rB=2\r", {Text("B", "9")}, "A = 1\r\nB = 9\r\n"},
      {"blank lines and indentation go", "\r\n  A=1\r\n\r\n\r\n\t B = 2 \r\n   \r\n", {Number("A", 3)},
       "A = 3\r\nB = 2 \r\n"},
      {"new keys in the order first written", "", {Text("B", "1"), Text("A", "2"), Text("B", "3")},
       "B = 3\r\nA = 2\r\n"},
      {"a new key goes after a comment before the first group", "A=1\r\n; c\r\n[G]\r\n", {Text("N", "v")},
       "A = 1\r\n; c\r\nN = v\r\n[G]\r\n"},
      {"a new key goes first when the file begins with a group", "[G]\r\nA=1\r\n", {Text("N", "v")},
       "N = v\r\n[G]\r\nA = 1\r\n"},
      {"longer and shorter values", "K=short\r\nL=x\r\n", {Text("K", "a much longer value"), Text("L", "")},
       "K = a much longer value\r\nL = \r\n"},
      {"a longer value after a longer value", "K=1\r\n", {Text("K", "22"), Text("K", "333"), Text("K", "4")},
       "K = 4\r\n"},
      {"numbers are written with %d", "", {Number("A", -5), Number("B", 0), Number("C", -2147483647 - 1)},
       "A = -5\r\nB = 0\r\nC = -2147483648\r\n"},
      {"a key given as none is the empty key", "", {Text(nullptr, nullptr)}, " = \r\n"},
      {"a value holding CR LF is written unchanged", "", {Text("K", "a\r\nb")}, "K = a\r\nb\r\n"},
      {"# lines are key lines", "#x\r\n", {Text("A", "1")}, "#x = \r\nA = 1\r\n"},
      {"the byte-order mark alone: mark, CR LF, the key", kBom, {Text("Key", "v")}, kBom + "\r\nKey = v\r\n"},
      {"UTF-8 mode keeps the mark and converts texts", kBom + "A=1\r\n", {Text("B", "\xE9"), Text("\xC0", "x")},
       kBom + "\r\nA = 1\r\nB = \xD0\xB9\r\n\xD0\x90 = x\r\n"},
      {"8-bit mode writes bytes unchanged", "", {Text("\xC0", "\xCF\xE0")}, "\xC0 = \xCF\xE0\r\n"},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.rule);
    ASSERT_TRUE(WriteFileText(path_, c.content));
    // Non-zero for the empty file too: what counts is that the file exists, not that it has
    // entries.
    EXPECT_NE(OpenPreferenceFile(path_), 0);
    // Several writes to one key must leave only the last value: 22, 333 and then 4 give "K = 4",
    // with nothing left over from the longer text.
    for (const Write& w : c.writes) {
      if (w.number_write) WritePreferenceNumber(w.key, w.number);
      else WritePreferenceText(w.key, w.text);
    }
    ClosePreferenceFile();
    EXPECT_EQ(Visible(ReadFileText(path_)), Visible(c.expected));
  }
}

// Covers both sources of a read: the entries in memory before the close and the file parsed again
// after it. The group holds a Key of its own, which must not be mistaken for the one written.
TEST_F(PreferencesTest, WrittenValues_AreReadBackBeforeAndAfterTheClose) {
  ASSERT_TRUE(WriteFileText(path_, "  Key = old value \r\n[G]\r\nKey=in group\r\n"));
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  // Windows-1251 letters, a blank in the middle and a backslash at the end. The backslash must
  // neither escape anything nor join the next line, since folder paths are stored like this.
  WritePreferenceText("key", "\xCF\xE0\xEF\xEA\xE0 \xF1\xED\xE8\xEC\xEA\xEE\xE2\\");
  WritePreferenceNumber("Number", -12);
  EXPECT_EQ(ReadPreferenceText("KEY"), "\xCF\xE0\xEF\xEA\xE0 \xF1\xED\xE8\xEC\xEA\xEE\xE2\\");
  EXPECT_EQ(ReadPreferenceNumber("number", 0), -12);
  ClosePreferenceFile();
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  EXPECT_EQ(ReadPreferenceText("Key"), "\xCF\xE0\xEF\xEA\xE0 \xF1\xED\xE8\xEC\xEA\xEE\xE2\\");
  EXPECT_EQ(ReadPreferenceNumber("Number", 0), -12);
}

// What ReadPreferenceText cannot tell: a key with an empty value is there, a missing one not.
TEST_F(PreferencesTest, PreferenceKeyExists_TellsAnEmptyValueFromAMissingKey) {
  ASSERT_TRUE(WriteFileText(path_, "Empty =\r\nFull = 1\r\n"));
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  EXPECT_NE(0, PreferenceKeyExists("Empty"));
  EXPECT_NE(0, PreferenceKeyExists("full"));
  EXPECT_EQ(0, PreferenceKeyExists("Missing"));
  // Null is looked up as the empty key, and no line of this file begins with an equals sign.
  EXPECT_EQ(0, PreferenceKeyExists(nullptr));
  // An entry that exists only in memory counts as present, even with empty text.
  WritePreferenceText("Added", "");
  EXPECT_NE(0, PreferenceKeyExists("Added"));
  ClosePreferenceFile();
  EXPECT_EQ(0, PreferenceKeyExists("Full"));  // no file is current
}

// Values are written without any escaping, so a line end inside one is a real line end in the
// file. "a\r\nb=c" becomes the lines "K = a" and "b=c", and the second is then a key in its own
// right. A caller that needs its value back whole must keep line ends out of it.
TEST_F(PreferencesTest, ValueHoldingLineEnd_ReadsBackAsTwoLines) {
  ASSERT_TRUE(WriteFileText(path_, ""));
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  WritePreferenceText("K", "a\r\nb=c");
  ClosePreferenceFile();
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  EXPECT_EQ(ReadPreferenceText("K"), "a");
  EXPECT_EQ(ReadPreferenceText("b"), "c");
}

// --- Files nothing was written to ---

TEST_F(PreferencesTest, OpenReadClose_WithoutWrite_LeavesTheBytesUnchanged) {
  // Many of these would look different after a rewrite: "A=1\nB=2" would get blanks, CR LF and a
  // last line end. An unchanged file therefore shows that no rewrite took place. The last entry
  // gives its length, 7, because a plain literal would stop at the zero byte.
  const std::vector<std::string> contents = {
      "",
      kBom,
      "  PathEkran=C:\\Shots\\  \r\n;comment\r\n\r\n[Group]  after\r\n  JPGPAK   =  85\t\r\n",
      "A=1\nB=2",
      "A=1\rB=2\r\r\r",
      kBom + "Key=\xC3\xA9\r\n\r\n",
      "no line end at all",
      std::string("K=v\0w\r\n", 7),
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(Visible(content));
    ASSERT_TRUE(WriteFileText(path_, content));
    ASSERT_NE(OpenPreferenceFile(path_), 0);
    // Mixes keys that are present, missing and empty; the results do not matter here, only that
    // looking something up does not mark the file as changed.
    for (const char* key : {"PathEkran", "JPGPAK", "A", "B", "Key", "K", ""}) {
      ReadPreferenceText(key, "x");
      ReadPreferenceNumber(key, 1);
    }
    ClosePreferenceFile();
    EXPECT_EQ(Visible(ReadFileText(path_)), Visible(content));
  }
}

// --- Missing, created and no files ---

TEST_F(PreferencesTest, MissingFile_WrittenOnce_IsCreatedWithThatLineAndNoByteOrderMark) {
  // Zero says that there is no such file, but the path is still kept as a pending current file:
  // writes gather in memory, reads see them, and the close creates the file.
  EXPECT_EQ(OpenPreferenceFile(path_), 0);
  EXPECT_EQ(ReadPreferenceText("Key", "d"), "d");
  WritePreferenceText("Key", "v");
  EXPECT_EQ(ReadPreferenceText("Key", "d"), "v") << "the pending state reads what was written";
  EXPECT_EQ(ReadPreferenceNumber("Other", 4), 4);
  EXPECT_FALSE(fs::exists(path_)) << "nothing is written before the close";
  ClosePreferenceFile();
  // Without a byte-order mark the new file is an 8-bit one; the expected text is in the form
  // Visible gives.
  EXPECT_EQ(Visible(ReadFileText(path_)), "Key = v\\r\\n");
}

// Only a write makes a pending file due for creation; opening and reading alone must not leave an
// empty file behind.
TEST_F(PreferencesTest, MissingFile_NothingWritten_StaysMissing) {
  EXPECT_EQ(OpenPreferenceFile(path_), 0);
  ReadPreferenceText("Key");
  ClosePreferenceFile();
  EXPECT_FALSE(fs::exists(path_));
}

// A missing folder looks like a missing file when opened, so the write is accepted. The close then
// cannot create the file and must not make the folder for it.
TEST_F(PreferencesTest, MissingFolder_WriteAndClose_CreateNothing) {
  const std::string path = (folder_ / "missing" / "x.ini").string();
  EXPECT_EQ(OpenPreferenceFile(path), 0);
  WritePreferenceText("Key", "v");
  ClosePreferenceFile();
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// Unlike a pending open, a creation shows on disk even when nothing is written afterwards.
TEST_F(PreferencesTest, CreatePreferenceFile_ReplacesTheFileByAnEmptyOne) {
  ASSERT_TRUE(WriteFileText(path_, "Key=1\r\n"));
  EXPECT_NE(CreatePreferenceFile(path_), 0);
  // The old file held Key=1, so the default 7 shows that its entries were not loaded.
  EXPECT_EQ(ReadPreferenceNumber("Key", 7), 7);
  ClosePreferenceFile();
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(fs::file_size(path_), 0u);

  EXPECT_NE(CreatePreferenceFile(path_), 0);
  WritePreferenceNumber("Key", 2);
  ClosePreferenceFile();
  EXPECT_EQ(Visible(ReadFileText(path_)), "Key = 2\\r\\n");
}

// A failed creation is not a failed open: there is no pending state afterwards. The same write
// followed by a read gives "v" after opening a missing file, but the default "d" here.
TEST_F(PreferencesTest, CreatePreferenceFile_Failing_LeavesNoFileSoWritesDoNothing) {
  const std::string path = (folder_ / "missing" / "x.ini").string();
  EXPECT_EQ(CreatePreferenceFile(path), 0);
  WritePreferenceText("Key", "v");
  EXPECT_EQ(ReadPreferenceText("Key", "d"), "d");
  ClosePreferenceFile();
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(PreferencesTest, NoCurrentFile_ReadsGiveDefaultsAndWritesAreIgnored) {
  // Closing with no current file must do nothing, here and again at the end; TearDown relies on
  // this after every test that closed its file itself.
  ClosePreferenceFile();
  WritePreferenceText("Key", "v");
  EXPECT_EQ(ReadPreferenceText("Key", "d"), "d");
  EXPECT_EQ(ReadPreferenceNumber("Key", 5), 5);
  ClosePreferenceFile();
}

// There is one current file, so moving on to another ends the first as a close would. A caller
// that forgets to close loses no writes.
TEST_F(PreferencesTest, Opening_ClosesTheCurrentFileWithItsChanges) {
  const std::string other = (folder_ / "other.ini").string();
  ASSERT_TRUE(WriteFileText(path_, "A=1\r\n"));
  ASSERT_TRUE(WriteFileText(other, "B=2\r\n"));
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  WritePreferenceNumber("A", 5);
  ASSERT_NE(OpenPreferenceFile(other), 0);
  // Checked before any explicit close, so it was the second open that wrote the change.
  EXPECT_EQ(Visible(ReadFileText(path_)), "A = 5\\r\\n");
  EXPECT_EQ(ReadPreferenceNumber("A", 0), 0) << "the entries of the first file are gone";
  EXPECT_EQ(ReadPreferenceNumber("B", 0), 2);

  // Also a pending file is created when the next one is opened.
  const std::string missing = (folder_ / "missing.ini").string();
  EXPECT_EQ(OpenPreferenceFile(missing), 0);
  WritePreferenceNumber("C", 3);
  // Creating a file ends the current one in the same way as opening does; this call is what brings
  // missing.ini into being. It also empties the other file.
  EXPECT_NE(CreatePreferenceFile(other), 0);
  EXPECT_EQ(Visible(ReadFileText(missing)), "C = 3\\r\\n");
}

// The open found no file; by the close another writer (a second copy of the program, an
// unlock) made one. The close must not put this session's keys alone in its place.
TEST_F(PreferencesTest, FileThatAppearedWhilePending_KeepsItsContentAtClose) {
  // Holds StyleMenu with another value than the session writes and lacks IconState, so replacing
  // the file and merging into it would both show.
  const std::string theirs = "PathEkran = D:\\Shots\\\r\nEkranType = 2\r\nStyleMenu = 1\r\n";
  EXPECT_EQ(OpenPreferenceFile(path_), 0);
  WritePreferenceNumber("StyleMenu", 5);
  WritePreferenceNumber("IconState", 0);
  // The order is the point of the test: the file appears after the open found nothing and before
  // the close.
  ASSERT_TRUE(WriteFileText(path_, theirs));
  ClosePreferenceFile();
  // Neither write arrives: StyleMenu stays 1 and IconState is not added.
  EXPECT_EQ(Visible(ReadFileText(path_)), Visible(theirs));
  // Still missing at the close: made with what was written.
  fs::remove(path_);
  EXPECT_EQ(OpenPreferenceFile(path_), 0);
  WritePreferenceNumber("StyleMenu", 5);
  ClosePreferenceFile();
  EXPECT_EQ(Visible(ReadFileText(path_)), "StyleMenu = 5\\r\\n");
}

// The lookup must follow the line rules of the reads, so that a key reported as present is one a
// read would find: the case of letters is ignored, comments and group entries do not count.
TEST_F(PreferencesTest, PreferenceKeyExists_FindsKeysAsTheReadsDo) {
  ASSERT_TRUE(WriteFileText(path_, "PathEkran=\r\n;Comment=1\r\n[G]\r\nInGroup=1\r\n"));
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  EXPECT_NE(PreferenceKeyExists("pathekran"), 0) << "present with an empty value";
  EXPECT_EQ(PreferenceKeyExists("Comment"), 0);
  EXPECT_EQ(PreferenceKeyExists("InGroup"), 0);
  EXPECT_EQ(PreferenceKeyExists("Missing"), 0);
  WritePreferenceNumber("Missing", 1);
  EXPECT_NE(PreferenceKeyExists("Missing"), 0);
  ClosePreferenceFile();
  EXPECT_EQ(PreferenceKeyExists("PathEkran"), 0) << "no file is current";
}

TEST_F(PreferencesTest, CopyPreferenceFileWhenMissing_MakesOnlyAMissingFile) {
  const std::string copy = (folder_ / "copy.ini").string();
  // Deliberately not in the written form, with two blanks after the semicolon, no blanks at the
  // equals sign and a lone LF. A copy made by parsing and writing would come out different.
  const std::string content = ";  odd\r\nJPGPAK=60  \n\r\n[G]\r\n";
  EXPECT_EQ(CopyPreferenceFileWhenMissing(path_, copy), 0) << "nothing to copy";
  EXPECT_FALSE(fs::exists(copy));
  ASSERT_TRUE(WriteFileText(path_, content));
  EXPECT_NE(CopyPreferenceFileWhenMissing(path_, copy), 0);
  EXPECT_EQ(Visible(ReadFileText(copy)), Visible(content)) << "byte for byte";
  // The source is changed before the second call; with equal content a wrongful replacement would
  // go unnoticed.
  ASSERT_TRUE(WriteFileText(path_, "Other=1\r\n"));
  EXPECT_EQ(CopyPreferenceFileWhenMissing(path_, copy), 0) << "an existing file is never replaced";
  EXPECT_EQ(Visible(ReadFileText(copy)), Visible(content));
  // An empty source is still a file to copy, whereas the missing source at the start gave 0.
  ASSERT_TRUE(WriteFileText(path_, ""));
  fs::remove(copy);
  EXPECT_NE(CopyPreferenceFileWhenMissing(path_, copy), 0);
  EXPECT_EQ(ReadFileText(copy), "") << "an empty file too";
}

// When the content of an existing file cannot be had (here: too large for the memory the
// process may have), the file counts as opened but is never rewritten.
TEST_F(PreferencesTest, ContentTooLargeForMemory_FileIsNeverRewritten) {
  const std::string head = "Key=1\r\n";
  ASSERT_TRUE(WriteFileText(path_, head));
  // 1 GiB, sixteen times the 64 MiB of extra address space that the child process below is
  // allowed.
  constexpr off_t kSize = off_t{1} << 30;
  // Extends the file with zeros, which take up hardly any disk space where the file system keeps
  // sparse files.
  ASSERT_EQ(truncate(path_.c_str(), kSize), 0);
  // The limit would hamper the tests that follow, so the statement runs in a child process and its
  // exit code carries the result. Code 0 needs three things: the open returns non-zero because the
  // file exists, the first read gives the default 7 because Key=1 could not be loaded, and the
  // read after the write gives 2 from memory.
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // Room for what is mapped now and some more, far below the file's size.
        std::ifstream status("/proc/self/statm");
        unsigned long pages = 0;
        status >> pages;
        limit.rlim_cur = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + (64ul << 20);
        setrlimit(RLIMIT_AS, &limit);
        const int opened = OpenPreferenceFile(path_);
        const int read = ReadPreferenceNumber("Key", 7);
        WritePreferenceNumber("Key", 2);
        const int read_after_write = ReadPreferenceNumber("Key", 7);
        ClosePreferenceFile();
        std::exit(opened != 0 && read == 7 && read_after_write == 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The parent looks at the size and the first seven bytes only. A rewrite from the child's memory
  // would have left a file of a few bytes starting "Key = 2".
  EXPECT_EQ(fs::file_size(path_), static_cast<std::uintmax_t>(kSize));
  std::ifstream in(path_, std::ios::binary);
  std::string first(head.size(), '\0');
  in.read(&first[0], static_cast<std::streamsize>(first.size()));
  EXPECT_EQ(Visible(first), Visible(head));
}

// --- Text of any letters, and the file's mode ---

// In UTF-8 mode a value is UTF-8, read through UTF-16: 截图, Қазақ, Снимки and é come back as
// they were written, and a value that is not UTF-8 reads as empty, that value only.
TEST_F(PreferencesTest, Utf8Mode_ValuesOfAnyLetterRoundTrip) {
  // The third value would fit into Windows-1251 and the others would not; in a file that begins
  // with the mark, both kinds must take the same way.
  const std::u16string values[] = {u"C:\\\u622A\u56FE\\", u"C:\\\u049A\u0430\u0437\u0430\u049B\\",
                                   u"C:\\\u0421\u043D\u0438\u043C\u043A\u0438\\", u"C:\\Jos\u00E9\\"};
  for (const std::u16string& value : values) {
    ASSERT_TRUE(WriteFileText(path_, kBom + "\r\nEkranType = 1\r\n"));
    ASSERT_NE(OpenPreferenceFile(path_), 0);
    WritePreferenceUnicodeText("PathEkran", value);
    EXPECT_EQ(ReadPreferenceUnicodeText("PathEkran", u"d"), value) << "before the close";
    ClosePreferenceFile();
    ASSERT_NE(OpenPreferenceFile(path_), 0);
    EXPECT_EQ(ReadPreferenceUnicodeText("PathEkran", u"d"), value) << "after the close";
    EXPECT_EQ(ReadPreferenceNumber("EkranType", 0), 1);
    ClosePreferenceFile();
  }
  // The file an editor writes: the bytes are the standard UTF-8 ones.
  ASSERT_TRUE(WriteFileText(path_, kBom + "PathEkran=C:\\\xE6\x88\xAA\xE5\x9B\xBE\\\nBad=\xE6\x88\xAA\xFF\nEkranType=2\n"));
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  // The bytes E6 88 AA and E5 9B BE are U+622A and U+56FE.
  EXPECT_EQ(ReadPreferenceUnicodeText("PathEkran", u"d"), u"C:\\\u622A\u56FE\\");
  EXPECT_EQ(ReadPreferenceUnicodeText("Bad", u"d"), u"") << "not UTF-8: empty, that value only";
  EXPECT_EQ(ReadPreferenceNumber("EkranType", 0), 2);
  // Empty text and the default stay distinct here as well: a value that cannot be decoded reads as
  // empty, a missing key as "d".
  EXPECT_EQ(ReadPreferenceUnicodeText("Missing", u"d"), u"d");
  ClosePreferenceFile();
}

// The choice of the file's mode: an 8-bit file stays 8-bit while Windows-1251 holds every
// letter; a text it cannot hold turns the whole file into UTF-8 mode (mark, CR LF, the lines
// converted), and a UTF-8 file stays UTF-8.
TEST_F(PreferencesTest, WritingAnyLetters_ChoosesTheFilesMode) {
  // The same kind of table as above, with one write of key P to each file; only whether the value
  // fits the file's present mode differs between the rows.
  struct Case {
    const char* rule;
    std::string content;
    std::u16string value;
    std::string expected;
  } cases[] = {
      {"Cyrillic fits: 8-bit as now", "; \xEC\xEE\xE9\r\nA=1\r\n", u"C:\\\u0421\u043D\u0438\u043C\u043A\u0438\\",
       "; \xEC\xEE\xE9\r\nA = 1\r\nP = C:\\\xD1\xED\xE8\xEC\xEA\xE8\\\r\n"},
      {"ASCII fits", "", u"C:\\Shots\\", "P = C:\\Shots\\\r\n"},
      {"e acute does not fit: the file turns into UTF-8, its other lines converted", "; \xEC\xEE\xE9\r\nA=\xC0\r\n[G]\r\n",
       u"C:\\Jos\u00E9\\", kBom + "\r\n; \xD0\xBC\xD0\xBE\xD0\xB9\r\nA = \xD0\x90\r\nP = C:\\Jos\xC3\xA9\\\r\n[G]\r\n"},
      {"Chinese letters do not fit", "", u"\u622A\u56FE", kBom + "\r\nP = \xE6\x88\xAA\xE5\x9B\xBE\r\n"},
      {"a UTF-8 file stays UTF-8 for a text that fits", kBom + "A=1\r\n", u"\u0421",
       kBom + "\r\nA = 1\r\nP = \xD0\xA1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    ASSERT_TRUE(WriteFileText(path_, c.content));
    ASSERT_NE(OpenPreferenceFile(path_), 0);
    WritePreferenceUnicodeText("P", c.value);
    // The value must already read back whole before the close, also where this write has just
    // changed the mode of the file.
    EXPECT_EQ(ReadPreferenceUnicodeText("P", u""), c.value);
    // The result 1 reports that the rewrite which was due has been made.
    EXPECT_EQ(ClosePreferenceFile(), 1);
    EXPECT_EQ(Visible(ReadFileText(path_)), Visible(c.expected));
  }
  // A missing file that gets a text of any letter is made in UTF-8 mode.
  fs::remove(path_);
  // A pending file has no mode of its own yet, so the letters written decide it: U+049A is not in
  // Windows-1251, and the new file gets the mark and the bytes D2 9A.
  EXPECT_EQ(OpenPreferenceFile(path_), 0);
  WritePreferenceUnicodeText("P", u"\u049A");
  EXPECT_EQ(ClosePreferenceFile(), 1);
  EXPECT_EQ(Visible(ReadFileText(path_)), Visible(kBom + "\r\nP = \xD2\x9A\r\n"));
}

// A file Notepad saved as "Unicode": read as the text it is and written back in UTF-16 with
// its mark; one that is not UTF-16 after its mark is left untouched.
TEST_F(PreferencesTest, Utf16File_IsReadAsItsTextAndWrittenBackInUtf16) {
  // Builds the bytes of a UTF-16 file: the mark, then two bytes for each unit in the chosen order.
  // U+622A becomes 2A 62 in little endian and 62 2A in big endian.
  auto utf16 = [](const std::u16string& text, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big endian" : "little endian");
    ASSERT_TRUE(WriteFileText(path_, utf16(u"PathEkran=C:\\\u622A\u56FE\\\r\nEkranType=1\r\n", big_endian)));
    ASSERT_NE(OpenPreferenceFile(path_), 0);
    EXPECT_NE(PreferenceFileIsWhole(), 0);
    EXPECT_EQ(ReadPreferenceUnicodeText("PathEkran", u""), u"C:\\\u622A\u56FE\\");
    EXPECT_EQ(ReadPreferenceNumber("EkranType", 0), 1);
    // Any write will do; it is needed because without one the close would leave the file as it was
    // and show nothing about the written form.
    WritePreferenceNumber("JPGPAK", 50);
    EXPECT_EQ(ClosePreferenceFile(), 1);
    // The byte order is kept along with the encoding, and an empty line follows the mark as in
    // UTF-8 mode.
    EXPECT_EQ(Visible(ReadFileText(path_)),
              Visible(utf16(u"\r\nPathEkran = C:\\\u622A\u56FE\\\r\nEkranType = 1\r\nJPGPAK = 50\r\n", big_endian)));
  }
  const std::string odd = "\xFF\xFEP\0=\0x"s;  // an odd number of bytes after the mark
  ASSERT_TRUE(WriteFileText(path_, odd));
  // Non-zero although the content is unusable, so this result alone does not tell a caller that
  // the entries were loaded; the two queries below do.
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  EXPECT_EQ(PreferenceFileIsWhole(), 0);
  EXPECT_EQ(PreferenceFileContentRead(), 0);
  WritePreferenceText("P", "y");
  EXPECT_EQ(ClosePreferenceFile(), 0) << "a rewrite was due and is not made";
  EXPECT_EQ(Visible(ReadFileText(path_)), Visible(odd)) << "never rewritten into rubbish";
}

// A file counts as whole when it is empty, holds just the mark, or ends with a line end. Text that
// stops inside a line, or zeros after the last line end, point to a write that was broken off.
TEST_F(PreferencesTest, PreferenceFileIsWhole_TellsACutFile) {
  const struct {
    const char* rule;
    std::string content;
    bool whole;
  } cases[] = {
      {"every line ended", "A=1\r\nB=2\r\n", true},
      {"LF line ends", "A=1\nB=2\n", true},
      {"the empty file", "", true},
      {"the mark alone", kBom, true},
      {"cut inside the last line", "A=1\r\nPathEkran = C:\\Sh", false},
      {"zeros where a crash left them", "A=1\r\n\0\0\0\0"s, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    ASSERT_TRUE(WriteFileText(path_, c.content));
    ASSERT_NE(OpenPreferenceFile(path_), 0);
    EXPECT_EQ(PreferenceFileIsWhole() != 0, c.whole);
    // A cut file has still been read and its entries can be used, so the two queries answer
    // different questions. Only for content that could not be taken in, like the odd UTF-16 file
    // above, are both 0.
    EXPECT_NE(PreferenceFileContentRead(), 0);
    ClosePreferenceFile();
  }
  EXPECT_EQ(PreferenceFileIsWhole(), 0) << "no current file";
}

// The rewrite goes to a new file beside the old one; when that cannot be made (here its name
// is taken by a folder), the old file stays whole, the close says so, and no new file is left.
TEST_F(PreferencesTest, FailedRewrite_LeavesTheOldFileWholeAndSaysSo) {
  const std::string old = "PathEkran = C:\\Shots\\\r\nEkranType = 1\r\n";
  ASSERT_TRUE(WriteFileText(path_, old));
  // Must match the name the rewrite chooses for its new file: the full path, the process id and
  // ".new". If that naming changes, the folder blocks nothing and the close below succeeds.
  const fs::path blocker = path_ + "." + std::to_string(getpid()) + ".new";
  fs::create_directory(blocker);
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  WritePreferenceText("PathEkran", "D:\\Other\\");
  EXPECT_EQ(ClosePreferenceFile(), 0);
  EXPECT_EQ(ReadFileText(path_), old);
  // With the name free again, the same steps must succeed. The file is opened and written anew,
  // since the failed close ended the session.
  fs::remove(blocker);
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  WritePreferenceText("PathEkran", "D:\\Other\\");
  EXPECT_EQ(ClosePreferenceFile(), 1);
  EXPECT_EQ(ReadFileText(path_), "PathEkran = D:\\Other\\\r\nEkranType = 1\r\n");
  // Counts what is in the folder: one entry is the preference file itself, and a second would be a
  // new file left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 1) << "no new file is left beside it";
  // Nothing written: nothing to report.
  ASSERT_NE(OpenPreferenceFile(path_), 0);
  // With no write there was no rewrite to fail, so 1 means that nothing was lost and not that
  // something was written.
  EXPECT_EQ(ClosePreferenceFile(), 1);
}

// The counterpart of CreatePreferenceFile, which empties an existing file: here an existing file
// gives 0 and keeps its bytes, and only a missing one is made.
TEST_F(PreferencesTest, CreateMissingPreferenceFile_NeverReplacesAFile) {
  ASSERT_TRUE(WriteFileText(path_, "A=1\r\n"));
  EXPECT_EQ(CreateMissingPreferenceFile(path_), 0);
  EXPECT_EQ(ReadFileText(path_), "A=1\r\n");
  fs::remove(path_);
  EXPECT_NE(CreateMissingPreferenceFile(path_), 0);
  ClosePreferenceFile();
  EXPECT_TRUE(fs::exists(path_));
  // Created empty, without a byte-order mark, and left so by a close that had nothing to write.
  EXPECT_EQ(ReadFileText(path_), "");
}

}  // namespace
