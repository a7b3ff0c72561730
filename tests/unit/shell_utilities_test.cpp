// The portable shell utilities: numbers as text and the folder part of a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windowing/shell_utilities.h"

using namespace ekranix::runtime;

namespace {

// The lowest 32-bit number has no positive counterpart, so negating it before taking digits would
// overflow. It is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
TEST(ShellUtilities, NumberToText_IsDecimalWithoutLeadingZeros) {
  const std::vector<std::pair<std::int32_t, std::string>> cases = {
      {0, "0"}, {7, "7"}, {85, "85"}, {100, "100"}, {-1, "-1"}, {-250, "-250"},
      {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(NumberToText(number), text) << number;
}

struct PathCase {
  const char* rule;
  std::string path;
  std::string expected;
};

// The text is first limited to what precedes |, one leading quote is dropped, and the rest is cut
// after its last separator. So "prog.exe|C:\c\" gives nothing: its only separators lie beyond the
// bar. With no separator the result is empty, not the file name, and a second leading quote stays
// in the result.
TEST(ShellUtilities, PathFolderPart_EndsAfterTheLastSlashOrBackslash) {
  const std::vector<PathCase> cases = {
      {"a program in a folder", "C:\\Tools\\prog.exe", "C:\\Tools\\"},
      {"a bare file name is empty text", "prog.exe", ""},
      {"the empty path", "", ""},
      {"a folder ending in a backslash is itself", "C:\\Shots\\", "C:\\Shots\\"},
      {"forward slashes count", "C:/Tools/prog.exe", "C:/Tools/"},
      {"the last of mixed separators", "C:\\a/b\\c/prog.exe", "C:\\a/b\\c/"},
      {"one leading quote is skipped", "\"C:\\Program Files\\prog.exe\"", "C:\\Program Files\\"},
      {"only one leading quote is skipped", "\"\"C:\\a\\b", "\"C:\\a\\"},
      {"the path ends at the first |", "C:\\a\\b|C:\\c\\d", "C:\\a\\"},
      {"a separator after | does not count", "prog.exe|C:\\c\\", ""},
      {"a drive root", "C:\\", "C:\\"},
      {"8-bit text stays as it is", "C:\\\xCF\xE0\xEF\xEA\xE0\\\xF4.exe", "C:\\\xCF\xE0\xEF\xEA\xE0\\"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(PathFolderPart(c.path), c.expected);
  }
}

}  // namespace
