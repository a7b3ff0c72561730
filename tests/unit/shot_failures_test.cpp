// What a failed shot's balloon and tooltip say, and which failures count as the same one.
#include <gtest/gtest.h>

#include <string>

#include "app/shot_failures.h"
#include "services/unicode_text.h"

using namespace ekranix::app;
namespace runtime = ekranix::runtime;

namespace {

// Turns UTF-16 into UTF-8 so that failed comparisons print readable text.
std::string Utf8(const std::u16string& text) { return runtime::Utf8FromUtf16(text); }

// Every listed cause has a kind, FILE_WRITE_OK included: a shot can fail with no write error
// recorded, and it must still be reported as not written.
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

// The cut comes after the last slash or backslash. A text with no separator is returned whole,
// unlike PathFolderPart, which gives empty text for a bare file name.
TEST(ShotFailures, FolderOfAPathEndsWithItsSeparator) {
  EXPECT_EQ(ShotFolderOfPath(u"C:\\Shots\\12_00_00.PNG"), u"C:\\Shots\\");
  EXPECT_EQ(ShotFolderOfPath(u"C:\\Shots\\shot12_00_00.PNG"), u"C:\\Shots\\");
  EXPECT_EQ(ShotFolderOfPath(u"Z:/tmp/a/12_00_00.BMP"), u"Z:/tmp/a/");
  EXPECT_EQ(ShotFolderOfPath(u"C:\\Shots\\"), u"C:\\Shots\\");
  EXPECT_EQ(ShotFolderOfPath(u"12_00_00.BMP"), u"12_00_00.BMP");
  EXPECT_EQ(ShotFolderOfPath(u""), u"");
}

// Each text names what the user has to look at: the folder, or the file for a full disk,
// with every letter of it; each title says the cause in a word or two.
TEST(ShotFailures, EachKindSaysWhatAndWhere) {
  // The path field carries whatever the kind is about: a file for write failures, a folder when
  // the names are taken, a window title for the two window kinds. An empty title selects a
  // sentence about the active window, so no empty quotes are shown.
  struct Case {
    ShotFailureKind kind;
    const char16_t* path;
    const char16_t* title;
    const char16_t* text;
    // The expected balloonKind is 3 for shots that could not be saved and 2 for windows that could
    // not be captured.
    int balloon;
  } cases[] = {
      {SHOT_FAILURE_MISSING_FOLDER, u"C:\\截图\\12_00_00.PNG", u"Снимок не сохранён: нет папки",
       u"Папка «C:\\截图\\» не найдена.", 3},
      {SHOT_FAILURE_ACCESS_DENIED, u"C:\\Program Files\\Ekranix\\12_00_00.PNG", u"Снимок не сохранён: нет доступа",
       u"Нет доступа к папке «C:\\Program Files\\Ekranix\\».", 3},
      {SHOT_FAILURE_DISK_FULL, u"E:\\Қазақ\\12_00_00.BMP", u"Снимок не сохранён: диск заполнен",
       u"Нет места на диске для файла «E:\\Қазақ\\12_00_00.BMP».", 3},
      {SHOT_FAILURE_NAMES_TAKEN, u"C:\\Shots\\", u"Снимок не сохранён: имена заняты",
       u"В папке «C:\\Shots\\» заняты все имена этой секунды.", 3},
      {SHOT_FAILURE_WINDOW_NOT_SHOWN, u"Блокнот", u"Снимок окна не сделан", u"Окно «Блокнот» свёрнуто или не видно.", 2},
      {SHOT_FAILURE_WINDOW_NOT_SHOWN, u"", u"Снимок окна не сделан", u"Активное окно свёрнуто или не видно.", 2},
      {SHOT_FAILURE_WINDOW_HIDDEN, u"Блокнот", u"Снимок окна не сделан", u"Окно «Блокнот» скрыто: его нельзя снять.", 2},
      {SHOT_FAILURE_NOT_WRITTEN, u"C:\\José\\12_00_00.JPEG", u"Снимок не сохранён",
       u"Не удалось записать файл «C:\\José\\12_00_00.JPEG».", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    const ShotFailureText message = ShotFailureMessage({c.kind, c.path});
    EXPECT_EQ(Utf8(message.text), Utf8(c.text));
    EXPECT_EQ(Utf8(message.title), Utf8(c.title));
    EXPECT_EQ(message.balloonKind, c.balloon);
    // Lengths count UTF-16 units. Windows holds a balloon title in 64 of them with the terminator,
    // so 63 is the most that is shown whole.
    EXPECT_LE(message.title.size(), 63u);
  }
}

// A long path is cut in its middle: the drive and the last folders stay, so a balloon line
// stays short; a surrogate pair is never split.
TEST(ShotFailures, LongPathsAreShortenedInTheirMiddle) {
  // Whole folders are kept from the end for as long as they fit. With a limit of 24,
  // "C:\…\2026\截图\" takes 13 units; adding "\Screenshots" would make 25, so it is dropped. For a
  // network path the server and share are kept as the drive is. A last name too long to fit is
  // itself cut, so that its end still shows.
  struct Case {
    const char16_t* path;
    std::size_t max;
    const char16_t* shown;
  } cases[] = {
      {u"C:\\Shots\\", 40, u"C:\\Shots\\"},
      {u"C:\\Users\\Someone\\Pictures\\Screenshots\\2026\\截图\\", 24, u"C:\\…\\2026\\截图\\"},
      {u"\\\\server\\share\\deep\\deeper\\deepest\\shots\\", 30, u"\\\\server\\share\\…\\shots\\"},
      {u"relative\\folder\\names\\and\\more\\", 20, u"…\\names\\and\\more\\"},
      {u"C:\\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa𝄞b", 6, u"C:\\…b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.path));
    const std::u16string shown = ShortenedPath(c.path, c.max);
    EXPECT_EQ(Utf8(shown), Utf8(c.shown));
    // The limit includes the ellipsis and counts units, not letters, so a letter outside the basic
    // plane uses two of it.
    EXPECT_LE(shown.size(), c.max);
  }
  // A pair at the cut: the low half alone is never left.
  const std::u16string cut = ShortenedPath(u"C:\\aaaaaaaaaa𝄞bc", 7);
  // Index 4 is the first unit after "C:\" and the ellipsis. Filling all 7 units would leave room
  // for three more, and the third from the end is the pair's low half, so the result has to come
  // out shorter than the limit.
  EXPECT_FALSE(cut.size() > 4 && cut[4] >= 0xDC00 && cut[4] <= 0xDFFF) << Utf8(cut);
}

// Every balloon line of a long folder stays within what one line under Wine shows.
TEST(ShotFailures, BalloonTextsOfLongFoldersStayShort) {
  // The last folder is what tells the user where to look, so it has to survive the shortening even
  // when the path ends in a file name.
  const std::u16string folder_name = u"截图";
  const std::u16string deep = u"C:\\Users\\Someone With A Long Name\\Pictures\\Screenshots of this year\\截图\\";
  for (const ShotFailureKind kind : {SHOT_FAILURE_MISSING_FOLDER, SHOT_FAILURE_ACCESS_DENIED, SHOT_FAILURE_DISK_FULL,
                                     SHOT_FAILURE_NAMES_TAKEN, SHOT_FAILURE_NOT_WRITTEN}) {
    const ShotFailureText message = ShotFailureMessage({kind, deep + u"12_00_00.PNG"});
    // The bound covers the whole sentence, so the fixed wording around the path takes part of the
    // 80 units. The clipboard clause is not included here.
    EXPECT_LE(message.text.size(), 80u) << Utf8(message.text);
    EXPECT_NE(message.text.find(folder_name), std::u16string::npos) << Utf8(message.text);
  }
}

// The tip gives the cause without the path. The longest text here, the one for denied access, has
// 54 units of the 63 allowed, so a longer program name or wording has 9 to spare.
TEST(ShotFailures, TheTooltipSaysTheFailureAfterTheProgramsName) {
  const std::pair<ShotFailureKind, const char16_t*> cases[] = {
      {SHOT_FAILURE_MISSING_FOLDER, u"Ekranix v1.0 — снимок не сохранён: нет папки"},
      {SHOT_FAILURE_ACCESS_DENIED, u"Ekranix v1.0 — снимок не сохранён: нет доступа к папке"},
      {SHOT_FAILURE_DISK_FULL, u"Ekranix v1.0 — снимок не сохранён: диск заполнен"},
      {SHOT_FAILURE_NAMES_TAKEN, u"Ekranix v1.0 — снимок не сохранён: имена заняты"},
      {SHOT_FAILURE_WINDOW_NOT_SHOWN, u"Ekranix v1.0 — снимок окна не сделан: окно не видно"},
      {SHOT_FAILURE_WINDOW_HIDDEN, u"Ekranix v1.0 — снимок окна не сделан: окно скрыто"},
      {SHOT_FAILURE_NOT_WRITTEN, u"Ekranix v1.0 — снимок не сохранён: ошибка записи"},
  };
  for (const auto& [kind, tip] : cases) {
    const std::u16string made = ShotFailureTip({kind, u"C:\\截图\\12_00_00.PNG"}, "Ekranix v1.0");
    EXPECT_EQ(Utf8(made), Utf8(tip));
    EXPECT_LE(made.size(), 63u) << "the part of a tooltip every shell shows";
  }
}

// The mark: a red disc in a white ring in the bottom-right corner; the rest of the icon,
// its other corners and its middle among them, is left as it is.
TEST(ShotFailures, TheMarkIsARedDiscInAWhiteRingInTheCorner) {
  // Both colours have their alpha byte at FF, so they are opaque, and a result of 0 can mean only
  // that the icon's own pixel stays.
  constexpr std::uint32_t kRed = 0xFFD42020, kWhite = 0xFFFFFFFF;
  for (const int size : {16, 20, 24, 32}) {
    SCOPED_TRACE(size);
    int red = 0, white = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t colour = ShotFailureMarkColour(x, y, size);
        EXPECT_TRUE(colour == 0 || colour == kRed || colour == kWhite) << x << "," << y;
        // Keeping the mark within the bottom-right quarter leaves the other three quarters of the
        // icon recognisable at every size tried.
        if (colour != 0) {
          EXPECT_GE(x, size / 2) << "inside the right half";
          EXPECT_GE(y, size / 2) << "inside the bottom half";
        }
        red += colour == kRed;
        white += colour == kWhite;
      }
    }
    // The mark's centre lies a quarter of the size in from the right and bottom edges: 12 for 16
    // pixels, 24 for 32. Going left by another quarter reaches the ring's outermost column, which
    // is size / 2.
    const int centre = size - size / 4;
    EXPECT_EQ(ShotFailureMarkColour(centre, centre, size), kRed);
    EXPECT_EQ(ShotFailureMarkColour(centre - size / 4 + 0, centre, size), kWhite) << "the ring's left edge";
    // This pixel touches the quarter from outside, at its corner, so a mark drawn one pixel too
    // large would show here.
    EXPECT_EQ(ShotFailureMarkColour(size / 2 - 1, size / 2 - 1, size), 0u);
    // For 16 pixels this asks for at least 16 red ones, for 32 at least 64, so the disc has to
    // grow with the icon.
    EXPECT_GE(red, size * size / 16) << "big enough to be seen";
    EXPECT_GT(white, 0);
  }
  // The disc takes columns 9 to 14 on this row and the ring begins at 8. These fixed points catch
  // a shift of one pixel that the checks by proportion might let through.
  EXPECT_EQ(ShotFailureMarkColour(12, 12, 16), kRed);  // 16 pixels: the disc is 6 across
  EXPECT_EQ(ShotFailureMarkColour(9, 12, 16), kRed);
  EXPECT_EQ(ShotFailureMarkColour(8, 12, 16), kWhite);
}

// The third field of the failure says that the shot reached the clipboard. It only adds a clause
// at the end of the text: the title and the balloon kind depend on the kind of failure alone.
TEST(ShotFailures, AShotOnTheClipboardIsSaidSoAtTheEndOfEveryText) {
  for (const ShotFailureKind kind : {SHOT_FAILURE_MISSING_FOLDER, SHOT_FAILURE_ACCESS_DENIED, SHOT_FAILURE_DISK_FULL,
                                     SHOT_FAILURE_NAMES_TAKEN, SHOT_FAILURE_NOT_WRITTEN}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const ShotFailureText without = ShotFailureMessage({kind, u"C:\\Shots\\12_00_00.BMP"});
    const ShotFailureText with = ShotFailureMessage({kind, u"C:\\Shots\\12_00_00.BMP", true});
    EXPECT_EQ(with.title, without.title);
    EXPECT_EQ(with.balloonKind, without.balloonKind);
    EXPECT_EQ(with.text, without.text + SHOT_ON_CLIPBOARD_CLAUSE);
    // Without the flag the word for the clipboard must not appear, or the user would look there
    // for a shot that was never put there.
    EXPECT_EQ(without.text.find(u"буфер"), std::u16string::npos);
  }
}

// File names change every second, so comparing whole paths would make each repeated shot a new
// failure. Only the kind and the folder count here; a different kind in the same folder is a
// different failure.
TEST(ShotFailures, TheSameKindInTheSameFolderIsTheSameFailure) {
  const ShotFailure missing{SHOT_FAILURE_MISSING_FOLDER, u"C:\\Нет\\12_00_00.PNG"};
  struct Case {
    ShotFailure other;
    bool same;
  } cases[] = {
      {{SHOT_FAILURE_MISSING_FOLDER, u"C:\\Нет\\12_00_01.PNG"}, true},   // the next second's file
      {{SHOT_FAILURE_MISSING_FOLDER, u"C:\\Нет\\12_00_01.JPEG"}, true},  // another format
      {{SHOT_FAILURE_MISSING_FOLDER, u"C:\\Нет2\\12_00_00.PNG"}, false},
      {{SHOT_FAILURE_DISK_FULL, u"C:\\Нет\\12_00_00.PNG"}, false},
      {{SHOT_FAILURE_WINDOW_NOT_SHOWN, u"C:\\Нет\\12_00_00.PNG"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.other.path));
    EXPECT_EQ(IsSameShotFailure(missing, c.other), c.same);
    // The comparison must give the same answer whichever failure came first.
    EXPECT_EQ(IsSameShotFailure(c.other, missing), c.same);
  }
  // A window's failure is told by its title.
  EXPECT_TRUE(IsSameShotFailure({SHOT_FAILURE_WINDOW_NOT_SHOWN, u"A"}, {SHOT_FAILURE_WINDOW_NOT_SHOWN, u"A"}));
  // Window titles are compared in full, so the same trouble with another window counts as new.
  EXPECT_FALSE(IsSameShotFailure({SHOT_FAILURE_WINDOW_NOT_SHOWN, u"A"}, {SHOT_FAILURE_WINDOW_NOT_SHOWN, u"B"}));
  EXPECT_TRUE(IsSameShotFailure({SHOT_FAILURE_WINDOW_HIDDEN, u"A"}, {SHOT_FAILURE_WINDOW_HIDDEN, u"A"}));
  EXPECT_FALSE(IsSameShotFailure({SHOT_FAILURE_WINDOW_HIDDEN, u"A"}, {SHOT_FAILURE_WINDOW_HIDDEN, u"B"}));
}

}  // namespace
