// The six settings against real preference files: defaults, loading, the key order of the
// two saves, and saves after the file went missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "services/preferences.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;
using ekranix::testing::ReadFileText;
using ekranix::testing::WriteFileText;
using namespace ekranix::app;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ekranix-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = folder_ / INI_FILE_NAME;
    SetIniPath(path_.string());
    CurrentSettings() = Settings{"unset", -9, -9, -9, -9, -9, -9};
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_, path_;
};

std::string ProgramFolderOfThisTest() {
  char name[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", name, sizeof name - 1);
  std::string path(name, length > 0 ? static_cast<std::size_t>(length) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

TEST_F(SettingsTest, ProgramFolder_IsTheExecutablesFolderWithItsSeparator) {
  const std::string folder = ProgramFolder();
  EXPECT_EQ(folder, ProgramFolderOfThisTest());
  EXPECT_EQ(folder.back(), '/');
}

TEST_F(SettingsTest, CanCreateFileIn_MakesAndDeletesAFile) {
  EXPECT_TRUE(CanCreateFileIn(folder_.string() + "/"));
  EXPECT_TRUE(fs::is_empty(folder_)) << "the probe file was left behind";
  EXPECT_FALSE(CanCreateFileIn(folder_.string() + "/missing/"));
  EXPECT_FALSE(CanCreateFileIn("/proc/"));  // no file can be made there, not even by root
}

// The test's own folder can be written: the default is that folder.
TEST_F(SettingsTest, DefaultShotFolder_IsTheProgramFolderWhenItCanBeWritten) {
  ASSERT_TRUE(CanCreateFileIn(ProgramFolder()));
  EXPECT_EQ(DefaultShotFolder(), ProgramFolder());
}

TEST_F(SettingsTest, FirstStart_UsesTheDefaultsAndCreatesAnEmptyFile) {
  LoadSettings();
  const Settings& s = CurrentSettings();
  EXPECT_EQ(s.PathEkran, ProgramFolder());
  EXPECT_EQ(s.EkranType, 0);
  EXPECT_EQ(s.JPGPAK, 85);
  EXPECT_EQ(s.AutoRunState, 0);
  EXPECT_EQ(s.StyleMenu, 3);
  EXPECT_EQ(s.IconState, 1);
  EXPECT_EQ(s.ClipboardState, 1);
  ASSERT_TRUE(fs::exists(path_));
  EXPECT_EQ(fs::file_size(path_), 0u);
}

struct LoadCase {
  const char* rule;
  std::string content;
  Settings expected;  // PathEkran "*" stands for ProgramFolder
};

TEST_F(SettingsTest, LoadSettings_TakesTheValuesAsTheyStand) {
  const std::vector<LoadCase> cases = {
      {"the empty file gives the defaults", "", {"*", 0, 85, 0, 3, 1}},
      {"only StyleMenu = 0", "StyleMenu=0\r\n", {"*", 0, 85, 0, 0, 1}},
      {"JPGPAK 250 is taken unchanged", "JPGPAK = 250\r\n", {"*", 0, 250, 0, 3, 1}},
      {"all six", "PathEkran=D:\\Shots\\\r\nEkranType=2\r\nJPGPAK=40\r\nAutoRunState=1\r\nStyleMenu=7\r\nIconState=0\r\n",
       {"D:\\Shots\\", 2, 40, 1, 7, 0}},
      {"keys in any letter case and order", "iconstate=0\r\nPATHEKRAN = E:\\\r\nekrantype=1\r\n",
       {"E:\\", 1, 85, 0, 3, 0}},
      {"empty values read as empty text and 0", "PathEkran=\r\nEkranType=\r\nJPGPAK=\r\nStyleMenu=\r\n",
       {"", 0, 0, 0, 0, 1}},
      {"out-of-range values are kept", "EkranType=9\r\nStyleMenu=-4\r\nIconState=2\r\n", {"*", 9, 85, 0, -4, 2}},
      {"a file without ClipboardState copies to the clipboard", "IconState=0\r\n", {"*", 0, 85, 0, 3, 0, 1}},
      {"ClipboardState 0 copies nothing", "ClipboardState = 0\r\n", {"*", 0, 85, 0, 3, 1, 0}},
      {"keys under a group header are not seen", "[Old]\r\nStyleMenu=0\r\nJPGPAK=10\r\n", {"*", 0, 85, 0, 3, 1}},
      {"8-bit folder names", "PathEkran=C:\\\xD1\xED\xE8\xEC\xEA\xE8\\\r\n", {"C:\\\xD1\xED\xE8\xEC\xEA\xE8\\", 0, 85, 0, 3, 1}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.rule);
    ASSERT_TRUE(WriteFileText(path_, c.content));
    CurrentSettings() = Settings{"unset", -9, -9, -9, -9, -9, -9};
    LoadSettings();
    const Settings& s = CurrentSettings();
    EXPECT_EQ(s.PathEkran, c.expected.PathEkran == "*" ? ProgramFolder() : c.expected.PathEkran);
    EXPECT_EQ(s.EkranType, c.expected.EkranType);
    EXPECT_EQ(s.JPGPAK, c.expected.JPGPAK);
    EXPECT_EQ(s.AutoRunState, c.expected.AutoRunState);
    EXPECT_EQ(s.StyleMenu, c.expected.StyleMenu);
    EXPECT_EQ(s.IconState, c.expected.IconState);
    EXPECT_EQ(s.ClipboardState, c.expected.ClipboardState);
    EXPECT_EQ(ReadFileText(path_), c.content) << "loading leaves the file byte for byte as it was";
  }
}

TEST_F(SettingsTest, FirstSaveSettings_WritesTheSevenKeysInTheirOrder) {
  LoadSettings();
  CurrentSettings() = Settings{"C:\\Shots\\", 1, 70, 1, 5, 0, 0};
  SaveSettings();
  EXPECT_EQ(ReadFileText(path_),
            "PathEkran = C:\\Shots\\\r\nEkranType = 1\r\nJPGPAK = 70\r\nAutoRunState = 1\r\nStyleMenu = 5\r\n"
            "IconState = 0\r\nClipboardState = 0\r\nSaveCount = 1\r\n");
}

TEST_F(SettingsTest, FirstSaveMenuStyleSettings_PutsTheMenuKeysFirst) {
  LoadSettings();
  CurrentSettings().StyleMenu = 0;
  SaveMenuStyleSettings();
  EXPECT_EQ(ReadFileText(path_), "StyleMenu = 0\r\nIconState = 1\r\nSaveCount = 1\r\n");
  CurrentSettings().PathEkran = "D:\\";
  SaveSettings();
  EXPECT_EQ(ReadFileText(path_),
            "StyleMenu = 0\r\nIconState = 1\r\nSaveCount = 2\r\nPathEkran = D:\\\r\nEkranType = 0\r\nJPGPAK = 85\r\n"
            "AutoRunState = 0\r\nClipboardState = 1\r\n");
}

TEST_F(SettingsTest, Saves_KeepTheKeysPlacesAndTheOtherLinesOfAFile) {
  ASSERT_TRUE(WriteFileText(path_, ";mine\r\nJPGPAK=60\r\nOther=x\r\n[Group]\r\nStyleMenu=1\r\n"));
  LoadSettings();
  EXPECT_EQ(CurrentSettings().StyleMenu, 3);
  CurrentSettings().StyleMenu = 6;
  SaveMenuStyleSettings();
  EXPECT_EQ(ReadFileText(path_), "; mine\r\nJPGPAK = 60\r\nOther = x\r\nStyleMenu = 6\r\nIconState = 1\r\nSaveCount = 1\r\n[Group]\r\n"
                              "StyleMenu = 1\r\n");
  CurrentSettings().JPGPAK = 61;
  SaveSettings();
  EXPECT_EQ(ReadFileText(path_),
            "; mine\r\nJPGPAK = 61\r\nOther = x\r\nStyleMenu = 6\r\nIconState = 1\r\nSaveCount = 2\r\nPathEkran = " + ProgramFolder() +
                "\r\nEkranType = 0\r\nAutoRunState = 0\r\nClipboardState = 1\r\n[Group]\r\nStyleMenu = 1\r\n");
}

// The temporary folder is cleaned by the system's own tools: a save then makes the file
// again instead of losing the settings.
TEST_F(SettingsTest, FileRemovedWhileRunning_TheNextSaveCreatesItAgain) {
  LoadSettings();
  fs::remove(path_);
  CurrentSettings().StyleMenu = 2;
  SaveMenuStyleSettings();
  EXPECT_EQ(ReadFileText(path_), "StyleMenu = 2\r\nIconState = 1\r\nSaveCount = 1\r\n");
  fs::remove(path_);
  CurrentSettings().PathEkran = "X:\\";
  SaveSettings();
  EXPECT_EQ(ReadFileText(path_),
            "PathEkran = X:\\\r\nEkranType = 0\r\nJPGPAK = 85\r\nAutoRunState = 0\r\nStyleMenu = 2\r\nIconState = 1\r\n"
            "ClipboardState = 1\r\nSaveCount = 2\r\n");
  CurrentSettings() = Settings{};
  LoadSettings();
  EXPECT_EQ(CurrentSettings().PathEkran, "X:\\");
  EXPECT_EQ(CurrentSettings().StyleMenu, 2);
}

// The copy in the application data folder: every save goes to both files, each keeping its
// own other lines; a file missing at a load or a save is made again from the other one.
class SettingsCopyTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    copy_ = folder_ / "copy" / INI_FILE_NAME;
    fs::create_directory(folder_ / "copy");
    SetIniCopyPath(copy_.string());
  }
  void TearDown() override {
    SetIniCopyPath("");
    SettingsTest::TearDown();
  }
  fs::path copy_;
};

TEST_F(SettingsCopyTest, EverySave_WritesTheCopyToo) {
  LoadSettings();
  EXPECT_FALSE(fs::exists(copy_)) << "a load alone makes no copy of an empty file";
  CurrentSettings() = Settings{"C:\\Shots\\", 1, 70, 1, 5, 0};
  SaveSettings();
  const std::string all = "PathEkran = C:\\Shots\\\r\nEkranType = 1\r\nJPGPAK = 70\r\nAutoRunState = 1\r\n"
                          "StyleMenu = 5\r\nIconState = 0\r\nClipboardState = 1\r\nSaveCount = 1\r\n";
  EXPECT_EQ(ReadFileText(path_), all);
  EXPECT_EQ(ReadFileText(copy_), all);
  CurrentSettings().StyleMenu = 2;
  SaveMenuStyleSettings();
  const std::string changed = "PathEkran = C:\\Shots\\\r\nEkranType = 1\r\nJPGPAK = 70\r\nAutoRunState = 1\r\n"
                              "StyleMenu = 2\r\nIconState = 0\r\nClipboardState = 1\r\nSaveCount = 2\r\n";
  EXPECT_EQ(ReadFileText(path_), changed);
  EXPECT_EQ(ReadFileText(copy_), changed);
}

// Disk Cleanup removed the temporary folder's file between two starts: the start brings it
// back from the copy, byte for byte, before reading it, and no setting is lost.
TEST_F(SettingsCopyTest, FileCleanedBetweenStarts_IsRestoredFromTheCopy) {
  const std::string file = "; mine\r\nPathEkran = D:\\Shots\\\r\nEkranType = 2\r\nJPGPAK = 40\r\nAutoRunState = 1\r\n"
                           "StyleMenu = 6\r\nIconState = 0\r\n";
  ASSERT_TRUE(WriteFileText(copy_.string(), file));
  LoadSettings();
  EXPECT_EQ(ReadFileText(path_), file);
  const Settings& s = CurrentSettings();
  EXPECT_EQ(s.PathEkran, "D:\\Shots\\");
  EXPECT_EQ(s.EkranType, 2);
  EXPECT_EQ(s.JPGPAK, 40);
  EXPECT_EQ(s.AutoRunState, 1);
  EXPECT_EQ(s.StyleMenu, 6);
  EXPECT_EQ(s.IconState, 0);
}

// Cleaned while the program runs: the menu save (two keys) restores the file first, so the
// other four keys are not lost; the copy keeps them too.
TEST_F(SettingsCopyTest, FileCleanedWhileRunning_TheMenuSaveKeepsTheOtherKeys) {
  ASSERT_TRUE(WriteFileText(path_, "PathEkran = D:\\Shots\\\r\nJPGPAK = 40\r\n"));
  LoadSettings();
  fs::remove(path_);
  CurrentSettings().StyleMenu = 7;
  SaveMenuStyleSettings();
  const std::string both = "PathEkran = D:\\Shots\\\r\nJPGPAK = 40\r\nStyleMenu = 7\r\nIconState = 1\r\nSaveCount = 1\r\n";
  EXPECT_EQ(ReadFileText(path_), both);
  EXPECT_EQ(ReadFileText(copy_), both);
}

// A file from before there was a copy: the first save makes the copy from it, whole.
TEST_F(SettingsCopyTest, FileWithoutCopy_TheFirstSaveCopiesItWhole) {
  ASSERT_TRUE(WriteFileText(path_, "PathEkran = D:\\Shots\\\r\nOther = x\r\n"));
  LoadSettings();
  SaveMenuStyleSettings();
  EXPECT_EQ(ReadFileText(copy_), "PathEkran = D:\\Shots\\\r\nOther = x\r\nStyleMenu = 3\r\nIconState = 1\r\nSaveCount = 1\r\n");
}

// A folder that cannot be stored is not written; the save says whether the next start comes
// back to it (on the host every path can be stored, so this only checks the key stays).
TEST_F(SettingsTest, SaveSettings_KeepsTheFolder) {
  LoadSettings();
  CurrentSettings().PathEkran = "/tmp/Jos\xC3\xA9/";
  EXPECT_TRUE(SaveSettings());
  LoadSettings();
  EXPECT_EQ(CurrentSettings().PathEkran, "/tmp/Jos\xC3\xA9/");
}

TEST_F(SettingsTest, FolderOfTheFileMissing_LoadAndSavesRunOnDefaultsWithoutAFile) {
  SetIniPath((folder_ / "missing" / INI_FILE_NAME).string());
  LoadSettings();
  EXPECT_EQ(CurrentSettings().JPGPAK, 85);
  EXPECT_FALSE(SaveSettings()) << "a save that reached no file says so";
  EXPECT_FALSE(SaveMenuStyleSettings());
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST(SettingsFiles, TheWholeFileWithTheLaterSaveIsRead) {
  const SettingsFileLook none{};
  const SettingsFileLook whole_0{true, true, true, false, 0};  // opened, whole, read, no count
  const SettingsFileLook whole_5{true, true, true, true, 5};
  const SettingsFileLook whole_6{true, true, true, true, 6};
  const SettingsFileLook cut_6{true, false, true, true, 6};
  const SettingsFileLook cut_none{true, false, true, false, 0};
  const struct {
    const char* rule;
    SettingsFileLook file, copy;
    int chosen;
  } cases[] = {
      {"no copy: the file", whole_5, none, 0},
      {"no file: the copy", none, whole_5, 1},
      {"neither: the file (its defaults)", none, none, 0},
      {"the same save: the file", whole_5, whole_5, 0},
      {"a file older than the copy gives way", whole_5, whole_6, 1},
      {"a copy older than the file", whole_6, whole_5, 0},
      {"a cut file gives way to a whole copy, whatever its count", cut_6, whole_5, 1},
      {"a whole file before a cut copy", whole_0, cut_6, 0},
      {"a file without a count is save 0", whole_0, whole_5, 1},
      {"two cut files: the later save", cut_none, cut_6, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingsFileToRead(c.file, c.copy), c.chosen) << c.rule;
}

// A close whose rewrite was cut at 4,096 bytes (as an older version left it on a full disk),
// beside a whole copy: the start has the copy's settings, and the cut file is made whole again.
TEST_F(SettingsCopyTest, CutFileBesideAWholeCopy_GivesTheCopysSettings) {
  const std::string copy = "PathEkran = D:\\Shots\\\r\nEkranType = 1\r\nJPGPAK = 40\r\nSaveCount = 3\r\n";
  ASSERT_TRUE(WriteFileText(copy_.string(), copy));
  ASSERT_TRUE(WriteFileText(path_, "EkranType = 1\r\nJPGPAK = 40\r\nPathEkran = D:\\Sh"));
  LoadSettings();
  EXPECT_EQ(CurrentSettings().PathEkran, "D:\\Shots\\");
  EXPECT_EQ(CurrentSettings().EkranType, 1);
  EXPECT_EQ(CurrentSettings().JPGPAK, 40);
  EXPECT_EQ(ReadFileText(path_), copy) << "the cut file is made again from the copy";
}

// A save that reached only the copy (the temporary folder's file could not be written): the
// next start reads the copy, which holds the later save.
TEST_F(SettingsCopyTest, ASaveThatReachedOnlyTheCopy_IsThereAtTheNextStart) {
  LoadSettings();
  CurrentSettings() = Settings{"C:\\Shots\\", 2, 70, 0, 5, 1};
  ASSERT_TRUE(SaveSettings());
  const std::string before = ReadFileText(path_);
  const fs::path blocker = path_.string() + "." + std::to_string(getpid()) + ".new";
  fs::create_directory(blocker);  // the file's rewrite cannot be made
  CurrentSettings().EkranType = 1;
  CurrentSettings().PathEkran = "E:\\New\\";
  EXPECT_TRUE(SaveSettings()) << "the copy took it";
  EXPECT_EQ(ReadFileText(path_), before) << "the file is left whole as it was";
  fs::remove(blocker);
  CurrentSettings() = Settings{};
  LoadSettings();
  EXPECT_EQ(CurrentSettings().EkranType, 1);
  EXPECT_EQ(CurrentSettings().PathEkran, "E:\\New\\");
  EXPECT_EQ(ReadFileText(path_), ReadFileText(copy_.string())) << "the older file is made again from the copy";
  // A menu save into a file that missed a save writes every key, not only the two.
  fs::create_directory(blocker);
  CurrentSettings().JPGPAK = 33;
  ASSERT_TRUE(SaveSettings());
  fs::remove(blocker);
  CurrentSettings().StyleMenu = 7;
  ASSERT_TRUE(SaveMenuStyleSettings());
  fs::remove(copy_);
  CurrentSettings() = Settings{};
  LoadSettings();
  EXPECT_EQ(CurrentSettings().JPGPAK, 33);
  EXPECT_EQ(CurrentSettings().StyleMenu, 7);
}

// A close that changes nothing (the window closed again) leaves both files byte for byte as
// they were: no new save count.
TEST_F(SettingsCopyTest, ASaveThatChangesNothing_LeavesBothFilesAsTheyWere) {
  LoadSettings();
  CurrentSettings() = Settings{"C:\\Shots\\", 1, 70, 1, 5, 0};
  ASSERT_TRUE(SaveSettings());
  const std::string file = ReadFileText(path_), copy = ReadFileText(copy_.string());
  EXPECT_TRUE(SaveSettings());
  EXPECT_TRUE(SaveMenuStyleSettings());
  EXPECT_EQ(ReadFileText(path_), file);
  EXPECT_EQ(ReadFileText(copy_.string()), copy);
  CurrentSettings().JPGPAK = 71;
  ASSERT_TRUE(SaveSettings());
  EXPECT_NE(ReadFileText(path_).find("SaveCount = 2"), std::string::npos) << "a change is a new save";
}

}  // namespace
