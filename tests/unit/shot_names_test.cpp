#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/shot_names.h"

using ekranix::app::FirstFreeShotName;

namespace {

std::set<std::string> taken;
bool IsTaken(const std::string& path) { return taken.count(path) > 0; }

struct NameCase {
  const char* rule;
  std::set<std::string> existing;
  const char* folder;
  const char* extension;
  const char* expected;
};

TEST(ShotNames, FirstFreeNameKeepsEveryEarlierShot) {
  const NameCase cases[] = {
      {"a free name is the plain one", {}, "C:\\Shots\\", ".PNG", "C:\\Shots\\14_05_09.PNG"},
      {"the second shot of a second", {"C:\\Shots\\14_05_09.PNG"}, "C:\\Shots\\", ".PNG",
       "C:\\Shots\\14_05_09_2.PNG"},
      {"the third", {"C:\\Shots\\14_05_09.PNG", "C:\\Shots\\14_05_09_2.PNG"}, "C:\\Shots\\", ".PNG",
       "C:\\Shots\\14_05_09_3.PNG"},
      {"a gap is filled first", {"C:\\Shots\\14_05_09.PNG", "C:\\Shots\\14_05_09_3.PNG"}, "C:\\Shots\\", ".PNG",
       "C:\\Shots\\14_05_09_2.PNG"},
      {"another format's file does not count", {"C:\\Shots\\14_05_09.BMP"}, "C:\\Shots\\", ".PNG",
       "C:\\Shots\\14_05_09.PNG"},
      {"without extension the suffix ends the name", {"C:\\Shots\\14_05_09"}, "C:\\Shots\\", "",
       "C:\\Shots\\14_05_09_2"},
      {"a folder without backslash is joined as it is", {"C:\\Shots14_05_09.JPEG"}, "C:\\Shots", ".JPEG",
       "C:\\Shots14_05_09_2.JPEG"},
      {"an empty folder gives a bare name", {}, "", ".BMP", "14_05_09.BMP"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.rule);
    taken = c.existing;
    EXPECT_EQ(FirstFreeShotName(c.folder, "14_05_09", c.extension, IsTaken), c.expected);
  }
}

TEST(ShotNames, NoFreeNameGivesEmptyText) {
  taken.clear();
  taken.insert("a.BMP");
  for (int n = 2; n <= 9999; ++n) taken.insert("a_" + std::to_string(n) + ".BMP");
  EXPECT_EQ(FirstFreeShotName("", "a", ".BMP", IsTaken), "");
}

}  // namespace
