// What a failed shot's balloon says, and which failures count as the same one.
#include <gtest/gtest.h>

#include <string>

#include "app/shot_failures.h"

using namespace ekranix::app;
namespace runtime = ekranix::runtime;

namespace {

TEST(ShotFailures, WriterCausesGiveTheirKind) {
  const std::pair<runtime::FileWriteError, ShotFailureKind> cases[] = {
      {runtime::FILE_WRITE_MISSING_FOLDER, SHOT_FAILURE_MISSING_FOLDER},
      {runtime::FILE_WRITE_ACCESS_DENIED, SHOT_FAILURE_ACCESS_DENIED},
      {runtime::FILE_WRITE_DISK_FULL, SHOT_FAILURE_DISK_FULL},
      {runtime::FILE_WRITE_FAILED, SHOT_FAILURE_NOT_WRITTEN},
      {runtime::FILE_WRITE_OK, SHOT_FAILURE_NOT_WRITTEN},  // a failure before any file
  };
  for (const auto& [error, kind] : cases) EXPECT_EQ(ShotFailureOfWriteError(error), kind) << error;
}

TEST(ShotFailures, FolderOfAPathEndsWithItsSeparator) {
  EXPECT_EQ(ShotFolderOfPath("C:\\Shots\\12_00_00.PNG"), "C:\\Shots\\");
  EXPECT_EQ(ShotFolderOfPath("C:\\Shots\\shot12_00_00.PNG"), "C:\\Shots\\");
  EXPECT_EQ(ShotFolderOfPath("Z:/tmp/a/12_00_00.BMP"), "Z:/tmp/a/");
  EXPECT_EQ(ShotFolderOfPath("C:\\Shots\\"), "C:\\Shots\\");
  EXPECT_EQ(ShotFolderOfPath("12_00_00.BMP"), "12_00_00.BMP");
  EXPECT_EQ(ShotFolderOfPath(""), "");
}

// Each text names what the user has to look at: the folder, or the file for a full disk.
TEST(ShotFailures, EachKindSaysWhatAndWhere) {
  struct Case {
    ShotFailureKind kind;
    const char* path;
    const char* text;
    int balloon;
  } cases[] = {
      {SHOT_FAILURE_MISSING_FOLDER, "C:\\Нет\\12_00_00.PNG",
       "Папка «C:\\Нет\\» не найдена.", 3},
      {SHOT_FAILURE_ACCESS_DENIED, "C:\\Program Files\\Ekranix\\12_00_00.PNG",
       "Нет доступа к папке «C:\\Program Files\\Ekranix\\».", 3},
      {SHOT_FAILURE_DISK_FULL, "E:\\12_00_00.BMP", "Нет места на диске для файла «E:\\12_00_00.BMP».", 3},
      {SHOT_FAILURE_NAMES_TAKEN, "C:\\Shots\\", "В папке «C:\\Shots\\» заняты все имена этой секунды.", 3},
      {SHOT_FAILURE_WINDOW_NOT_SHOWN, "Блокнот", "Окно «Блокнот» свёрнуто или не видно ни на одном мониторе.", 2},
      {SHOT_FAILURE_WINDOW_NOT_SHOWN, "", "Активное окно свёрнуто или не видно ни на одном мониторе.", 2},
      {SHOT_FAILURE_WINDOW_HIDDEN, "Блокнот", "Окно «Блокнот» скрыто: его нельзя снять.", 2},
      {SHOT_FAILURE_NOT_WRITTEN, "C:\\Shots\\12_00_00.JPEG", "Не удалось записать файл «C:\\Shots\\12_00_00.JPEG».",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const ShotFailureText message = ShotFailureMessage({c.kind, c.path});
    EXPECT_EQ(message.text, c.text);
    EXPECT_EQ(message.balloonKind, c.balloon);
    const bool window = c.kind == SHOT_FAILURE_WINDOW_NOT_SHOWN || c.kind == SHOT_FAILURE_WINDOW_HIDDEN;
    EXPECT_EQ(message.title, window ? "Снимок окна не сделан" : "Снимок не сохранён");
    EXPECT_LE(message.title.size(), 63u);
  }
}

TEST(ShotFailures, TheSameKindInTheSameFolderIsTheSameFailure) {
  const ShotFailure missing{SHOT_FAILURE_MISSING_FOLDER, "C:\\Нет\\12_00_00.PNG"};
  struct Case {
    ShotFailure other;
    bool same;
  } cases[] = {
      {{SHOT_FAILURE_MISSING_FOLDER, "C:\\Нет\\12_00_01.PNG"}, true},   // the next second's file
      {{SHOT_FAILURE_MISSING_FOLDER, "C:\\Нет\\12_00_01.JPEG"}, true},  // another format
      {{SHOT_FAILURE_MISSING_FOLDER, "C:\\Нет2\\12_00_00.PNG"}, false},
      {{SHOT_FAILURE_DISK_FULL, "C:\\Нет\\12_00_00.PNG"}, false},
      {{SHOT_FAILURE_WINDOW_NOT_SHOWN, "C:\\Нет\\12_00_00.PNG"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other.path);
    EXPECT_EQ(IsSameShotFailure(missing, c.other), c.same);
    EXPECT_EQ(IsSameShotFailure(c.other, missing), c.same);
  }
  // A window's failure is told by its title.
  EXPECT_TRUE(IsSameShotFailure({SHOT_FAILURE_WINDOW_NOT_SHOWN, "A"}, {SHOT_FAILURE_WINDOW_NOT_SHOWN, "A"}));
  EXPECT_FALSE(IsSameShotFailure({SHOT_FAILURE_WINDOW_NOT_SHOWN, "A"}, {SHOT_FAILURE_WINDOW_NOT_SHOWN, "B"}));
  EXPECT_TRUE(IsSameShotFailure({SHOT_FAILURE_WINDOW_HIDDEN, "A"}, {SHOT_FAILURE_WINDOW_HIDDEN, "A"}));
  EXPECT_FALSE(IsSameShotFailure({SHOT_FAILURE_WINDOW_HIDDEN, "A"}, {SHOT_FAILURE_WINDOW_HIDDEN, "B"}));
}

}  // namespace
