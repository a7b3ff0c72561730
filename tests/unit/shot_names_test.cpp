/*
 * Checks how a shot gets its file name, format and quality. A name is the folder, the time of day
 * and the extension joined as they are, with a number added while the name is in use. Two kinds of
 * callback decide that: IsTaken only looks into a set shared by the tests, so each test using it
 * sets or clears it first, while ClaimFromTable also takes the name it grants. The remaining tests
 * follow a name to its temporary form and back, and turn option and spin values into a format and
 * a percentage.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/shot_names.h"

using ekranix::app::ClaimFirstFreeShotName;
using ekranix::app::FirstFreeShotName;
using ekranix::app::NameClaim;
using ekranix::app::ShotNameOfTemporary;
using ekranix::app::TemporaryShotName;
using ekranix::app::ShotFileName;
using ekranix::app::ShotFormat;
using ekranix::app::ShotFormatFromOptions;
using ekranix::app::ShotQualityFromSpin;
using ekranix::runtime::MakeDate;
namespace imaging = ekranix::imaging;

namespace {

// IsTaken is handed nothing but the path, so the names it looks up have to live outside it.
std::set<std::string> taken;
bool IsTaken(const std::string& path) { return taken.count(path) > 0; }

struct NameCase {
  const char* rule;
  std::set<std::string> existing;
  const char* folder;
  const char* extension;
  const char* expected;
};

// The plain name is tried first, then _2, _3 and so on; there is no _1. The number goes before the
// extension, and the whole path is compared, so a .BMP of the same second does not block a .PNG.
// No separator is added to the folder.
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
  // Together with the plain name this fills every number up to 9999. A search that went further
  // would find a_10000.BMP free and return it.
  for (int n = 2; n <= 9999; ++n) taken.insert("a_" + std::to_string(n) + ".BMP");
  EXPECT_EQ(FirstFreeShotName("", "a", ".BMP", IsTaken), "");
}

// A claim that answers from a table: names that exist, names whose creation fails; every
// name it is asked about is recorded, and a claimed one exists afterwards.
struct Claims {
  std::set<std::string> existing;
  std::set<std::string> failing;
  // The order is kept, so a test can check which names were tried and that none was asked about
  // after the search ended.
  std::vector<std::string> asked;
};
NameClaim ClaimFromTable(const std::string& path, void* context) {
  auto& claims = *static_cast<Claims*>(context);
  claims.asked.push_back(path);
  // Failure is tested before the insertion, so a name whose creation fails is not left behind as
  // existing.
  if (claims.failing.count(path)) return NameClaim::Failed;
  // The insertion is both the test and the claim: it reports false when the name was there
  // already. With no gap between looking and taking, two callers cannot be given the same name.
  if (!claims.existing.insert(path).second) return NameClaim::Taken;
  return NameClaim::Claimed;
}

// Each call starts again from the plain name and relies on the claim's answer alone. The second
// call therefore asks about three names, two of them taken, and gets _3.
TEST(ShotNames, ClaimedNamesAreTheCallersAndTwoClaimsInOneSecondGetTwoNames) {
  Claims claims;
  claims.existing = {"C:\\S\\14_05_09.PNG"};
  std::string failed = "stale";
  EXPECT_EQ(ClaimFirstFreeShotName("C:\\S\\", "14_05_09", ".PNG", ClaimFromTable, &claims, &failed),
            "C:\\S\\14_05_09_2.PNG");
  // The stale text has to be cleared on success too, or a caller would read an old failure.
  EXPECT_EQ(failed, "");
  // The second press of the same second: the name just claimed is taken now.
  EXPECT_EQ(ClaimFirstFreeShotName("C:\\S\\", "14_05_09", ".PNG", ClaimFromTable, &claims, &failed),
            "C:\\S\\14_05_09_3.PNG");
  EXPECT_EQ(claims.asked, (std::vector<std::string>{"C:\\S\\14_05_09.PNG", "C:\\S\\14_05_09_2.PNG",
                                                    "C:\\S\\14_05_09.PNG", "C:\\S\\14_05_09_2.PNG",
                                                    "C:\\S\\14_05_09_3.PNG"}));
}

// Only Taken moves the search on. A Failed answer stops it at _2, since going on to _3 could
// repeat the same failure thousands of times.
TEST(ShotNames, AClaimThatFailsEndsTheSearchNamingTheFile) {
  Claims claims;
  claims.existing = {"M\\a.BMP"};
  claims.failing = {"M\\a_2.BMP"};
  std::string failed;
  EXPECT_EQ(ClaimFirstFreeShotName("M\\", "a", ".BMP", ClaimFromTable, &claims, &failed), "");
  EXPECT_EQ(failed, "M\\a_2.BMP");
  EXPECT_EQ(claims.asked.size(), 2u);
  // Every name taken: empty, and no name failed.
  Claims full;
  full.existing.insert("a.BMP");
  for (int n = 2; n <= 9999; ++n) full.existing.insert("a_" + std::to_string(n) + ".BMP");
  // The variable still holds the name from the failure above, so this also shows that it is
  // cleared when the names run out. An empty result with an empty failed name means that all are
  // taken; with a name in it, creating that file failed.
  EXPECT_EQ(ClaimFirstFreeShotName("", "a", ".BMP", ClaimFromTable, &full, &failed), "");
  EXPECT_EQ(failed, "");
}

// Empty text means that the path is not a shot's temporary file. The suffix must be complete and
// at the very end, and the suffix with nothing before it gives empty text as well.
TEST(ShotNames, TemporaryFileIsTheNameWithASuffixAndLeadsBackToIt) {
  EXPECT_EQ(TemporaryShotName("C:\\S\\14_05_09.PNG"), "C:\\S\\14_05_09.PNG.ekranix-part");
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\S\\14_05_09_2.JPEG.ekranix-part", "C:\\S\\14_05_09_2.JPEG"},
      {"14_05_09.ekranix-part", "14_05_09"},
      {".ekranix-part", ""},
      {"C:\\S\\14_05_09.PNG", ""},
      {"C:\\S\\x.ekranix-par", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShotNameOfTemporary(c.path), c.name) << c.path;
}

TEST(ShotNames, NameIsFolderThenTimeOfDayThenExtension) {
  struct TimeCase {
    const char* rule;
    int hour, minute, second;
    const char* folder;
    const char* extension;
    const char* expected;
  };
  const TimeCase cases[] = {
      {"a folder box with its backslash", 14, 5, 9, "C:\\Shots\\", ".JPEG", "C:\\Shots\\14_05_09.JPEG"},
      {"two digits each, from midnight", 0, 0, 0, "D:\\", ".BMP", "D:\\00_00_00.BMP"},
      {"the last second of the day", 23, 59, 59, "", ".PNG", "23_59_59.PNG"},
      {"no extension", 9, 30, 7, "C:\\Shots\\", "", "C:\\Shots\\09_30_07"},
      {"a folder without backslash", 14, 5, 9, "C:\\Shots", ".BMP", "C:\\Shots14_05_09.BMP"},
      {"a Cyrillic folder is joined byte for byte", 12, 0, 1, "C:\\Снимки\\", ".PNG", "C:\\Снимки\\12_00_01.PNG"},
  };
  // Names left over from an earlier test would add numbers to the results expected here.
  taken.clear();
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(ShotFileName(c.folder, MakeDate(2009, 7, 14, c.hour, c.minute, c.second), c.extension, IsTaken),
              c.expected);
  }
}

// The date is given to ShotFileName, but only its hour, minute and second reach the name. A shot
// at 08:00:00 on the next day therefore meets the first one's file and becomes 08_00_00_2.
TEST(ShotNames, TheDayDoesNotEnterTheName_SoTheSameTimeTomorrowIsNumbered) {
  taken.clear();
  const std::string today = ShotFileName("C:\\S\\", MakeDate(2009, 7, 14, 8, 0, 0), ".PNG", IsTaken);
  taken.insert(today);
  EXPECT_EQ(ShotFileName("C:\\S\\", MakeDate(2009, 7, 15, 8, 0, 0), ".PNG", IsTaken), "C:\\S\\08_00_00_2.PNG");
}

// An option counts only when it equals 1, so 2, 0, 1 gives PNG. With nothing selected the tag is
// still BMP but the extension is empty, so the two fields must be read together.
TEST(ShotFormats, FirstSelectedOptionDecides) {
  struct FormatCase {
    int bmp, jpeg, png;
    const char* extension;
    imaging::ImageFormatTag tag;
  };
  const FormatCase cases[] = {
      {1, 0, 0, ".BMP", imaging::IMAGE_FORMAT_BMP},
      {0, 1, 0, ".JPEG", imaging::IMAGE_FORMAT_JPEG},
      {0, 0, 1, ".PNG", imaging::IMAGE_FORMAT_PNG},
      {0, 0, 0, "", imaging::IMAGE_FORMAT_BMP},   // no option: BMP without extension
      {1, 1, 1, ".BMP", imaging::IMAGE_FORMAT_BMP},  // tested in the order BMP, JPEG, PNG
      {0, 1, 1, ".JPEG", imaging::IMAGE_FORMAT_JPEG},
      {2, 0, 1, ".PNG", imaging::IMAGE_FORMAT_PNG},  // only exactly 1 counts
      {-1, 2, 0, "", imaging::IMAGE_FORMAT_BMP},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bmp) + " " + std::to_string(c.jpeg) + " " + std::to_string(c.png));
    const ShotFormat format = ShotFormatFromOptions(c.bmp, c.jpeg, c.png);
    EXPECT_STREQ(format.extension, c.extension);
    EXPECT_EQ(format.tag, c.tag);
  }
}

// Values outside the range move to the nearest end, 0 and -7 to 1 and 250 to 100, and those inside
// pass unchanged.
TEST(ShotFormats, QualityIsTheShownPercentageBroughtIntoOneToHundred) {
  const int cases[][2] = {{85, 85}, {80, 80}, {100, 100}, {1, 1}, {5, 5}, {9, 9}, {0, 1}, {-7, 1}, {101, 100}, {250, 100}};
  for (const auto& c : cases) EXPECT_EQ(ShotQualityFromSpin(c[0]), c[1]) << c[0];
}

}  // namespace
