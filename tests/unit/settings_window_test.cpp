// The settings window's decisions: the format its options give, what the format does to
// the quality gadgets, and what closing it does to the Run value.
#include <gtest/gtest.h>

#include "app/settings_window.h"

using namespace ekranix::app;

namespace {

// Options are weighed in the order BMP, JPEG, PNG and give 0, 1 or 2. With none selected the
// current value comes back untouched, so a stored 9 stays 9 instead of being brought into the
// known range.
TEST(SettingsWindow, FormatIsTheFirstSelectedOptionOrStaysAsItWas) {
  struct Case {
    int bmp, jpeg, png;
    std::int32_t current, expected;
  };
  const Case cases[] = {
      {1, 0, 0, 2, 0}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 2},  // one selected
      {0, 0, 0, 1, 1}, {0, 0, 0, 9, 9},                   // none: unchanged, even out of range
      {1, 1, 1, 2, 0}, {0, 1, 1, 0, 1},                   // several: the first wins
  };
  for (const Case& c : cases)
    EXPECT_EQ(EkranTypeFromOptions(c.bmp, c.jpeg, c.png, c.current), c.expected)
        << c.bmp << c.jpeg << c.png << " from " << c.current;
}

// Blanks around the number and one sign are accepted, but everything between them must be digits:
// "8 5" and "85%" keep the current 40. A number too long for an int still counts as a number, so
// "99999999999999" gives 100 and not 40; the conversion must not wrap or give up on overflow. A
// sign without digits is no number, while "-5" is one and becomes 1.
TEST(SettingsWindow, TypedQualityIsANumberHeldInOneToHundred_AnythingElseKeepsTheCurrent) {
  const struct {
    const char* text;
    int current, expected;
  } cases[] = {
      {"85", 40, 85},   {" 7 ", 40, 7},  {"+12", 40, 12},     {"100", 40, 100}, {"1", 40, 1},
      {"101", 40, 100}, {"250", 40, 100}, {"99999999999999", 40, 100},         // above: the top
      {"0", 40, 1},     {"-5", 40, 1},   {"-99999999999", 40, 1},               // below: the bottom
      {"", 40, 40},     {"  ", 40, 40},  {"abc", 40, 40},     {"8 5", 40, 40}, {"85%", 40, 40},
      {"-", 40, 40},    {"+", 40, 40},   {"0x10", 40, 40},    {"\xb8\xe0", 40, 40},
  };
  for (const auto& c : cases) EXPECT_EQ(QualityFromTypedText(c.text, c.current), c.expected) << '"' << c.text << '"';
}

// Boxes as x, y, width, height, need.
using Boxes = std::vector<FitBox>;
// Gives the boxes as text so that a mismatch prints readable coordinates. The need field is left
// out, so comparing two results checks only where the boxes stand and how large they are.
std::string Show(const Boxes& boxes) {
  std::string text;
  for (const FitBox& b : boxes)
    text += "{" + std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.width) + "," +
            std::to_string(b.height) + "} ";
  return text;
}

// A box grows only when its need exceeds its width: the third needs exactly its 240 and stays, and
// a need of 0 asks for nothing. The rightmost edge is 365, at least 10 inside 383, so the width
// returned is the one passed in.
TEST(SettingsWindowLayout, TextsThatFitLeaveEverythingWhereItIs) {
  Boxes boxes = {{15, 15, 105, 15, 100}, {15, 30, 325, 20, 0}, {10, 170, 240, 15, 240}, {265, 170, 100, 15, 80}};
  const Boxes before = boxes;
  EXPECT_EQ(FitBoxesToTexts(boxes, 383), 383);
  EXPECT_EQ(Show(boxes), Show(before));
}

// Growing is to the right only. A box is pushed when it starts at or beyond the old right edge of
// the grown one and their heights overlap.
TEST(SettingsWindowLayout, AGrownBoxPushesWhatIsRightOfItOnItsRow_KeepingTheGap) {
  struct Case {
    const char* rule;
    Boxes boxes;
    int innerWidth;
    Boxes expected;
    int expectedWidth;
  };
  // In the first case the width goes from 240 to 272, so the neighbour moves 32 to 297; it ends at
  // 397, and 10 more make 407. In the chain the second box is pushed by 50 and grows by 30, so the
  // third moves 80, from 180 to 260. In the column the rows ask for moves of 32 and 42; both boxes
  // that start at 265 take the larger and land on 307, and the wider one sets the window to 307 +
  // 115 + 10 = 432.
  const Case cases[] = {
      {"the next box moves by as much as the text needs, the gap of 15 stays; the window grows",
       {{10, 170, 240, 15, 272}, {265, 170, 100, 15, 0}}, 383,
       {{10, 170, 272, 15, 272}, {297, 170, 100, 15, 0}}, 407},
      {"a box on another row stays, also when it is right of the grown one",
       {{10, 170, 240, 15, 272}, {265, 195, 100, 15, 0}}, 383,
       {{10, 170, 272, 15, 272}, {265, 195, 100, 15, 0}}, 383},
      {"rows are heights that overlap: touching is not overlapping",
       {{15, 15, 105, 15, 200}, {130, 30, 100, 20, 0}}, 383,
       {{15, 15, 200, 15, 200}, {130, 30, 100, 20, 0}}, 383},
      {"a move carries on along the row, and a moved box grows from where it stands",
       {{10, 0, 100, 15, 150}, {120, 5, 50, 15, 80}, {180, 0, 50, 15, 0}}, 300,
       {{10, 0, 150, 15, 150}, {170, 5, 80, 15, 80}, {260, 0, 50, 15, 0}}, 320},
      {"a box left of the grown one, or under its old extent, does not move",
       {{100, 0, 50, 15, 120}, {10, 0, 80, 15, 0}, {140, 5, 100, 15, 0}}, 383,
       {{100, 0, 120, 15, 120}, {10, 0, 80, 15, 0}, {140, 5, 100, 15, 0}}, 383},
      {"a column moves as one: the key names stay one under the other",
       {{10, 170, 240, 15, 272}, {265, 170, 100, 15, 0}, {10, 195, 245, 15, 287}, {265, 195, 115, 15, 0}}, 383,
       {{10, 170, 272, 15, 272}, {307, 170, 100, 15, 0}, {10, 195, 287, 15, 287}, {307, 195, 115, 15, 0}}, 432},
      {"the window grows only where a box comes closer than 10 to its edge",
       {{10, 0, 100, 15, 130}, {115, 0, 100, 15, 0}}, 300,
       {{10, 0, 130, 15, 130}, {145, 0, 100, 15, 0}}, 300},
      {"and then to 10 beyond it",
       {{10, 0, 100, 15, 110}, {115, 0, 180, 15, 0}}, 298,
       {{10, 0, 110, 15, 110}, {125, 0, 180, 15, 0}}, 315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // FitBoxesToTexts changes the boxes in place, and the cases are const, so each run works on a
    // copy.
    Boxes boxes = c.boxes;
    // The call must come before the comparison below, since its return value is only the new
    // window width and the moved boxes are left in the vector.
    EXPECT_EQ(FitBoxesToTexts(boxes, c.innerWidth), c.expectedWidth);
    EXPECT_EQ(Show(boxes), Show(c.expected));
  }
}

// A box that encloses others takes part twice: it is widened by its contents, and then acts as a
// grown box towards its own neighbours. What is inside pushes only what is inside.
TEST(SettingsWindowLayout, AFrameGrowsAroundWhatItHolds_AndPushesItsOwnRow) {
  // The settings window's frame with its options, the quality label and spin; a box right of
  // the frame on its rows.
  Boxes boxes = {{15, 70, 325, 85, 0},     {30, 90, 110, 15, 120}, {170, 110, 90, 15, 150},
                 {265, 105, 40, 20, 0},    {350, 100, 20, 20, 0}};
  // The option's row inside the frame does not reach the box outside it; the frame does.
  EXPECT_EQ(FitBoxesToTexts(boxes, 383), 415);
  // The option grows by 60, from 90 to 150, and takes the spin from 265 to 325, ending at 365. The
  // frame keeps 10 beyond that, so its right edge goes from 340 to 375. The outside box moves by
  // the frame's 35, from 350 to 385, not by the option's 60, and the window becomes 385 + 20 + 10
  // = 415.
  EXPECT_EQ(Show(boxes), Show(Boxes{{15, 70, 360, 85, 0}, {30, 90, 120, 15, 120}, {170, 110, 150, 15, 150},
                                     {325, 105, 40, 20, 0}, {385, 100, 20, 20, 0}}));
  // Within its room the frame stays as it is.
  Boxes small = {{15, 70, 325, 85, 0}, {170, 110, 90, 15, 95}, {265, 105, 40, 20, 0}};
  // Here the spin moves only 5 and ends at 310; with the margin of 10 that is 320, still inside
  // the frame's right edge at 340, so neither frame nor window changes.
  EXPECT_EQ(FitBoxesToTexts(small, 383), 383);
  EXPECT_EQ(Show(small), Show(Boxes{{15, 70, 325, 85, 0}, {170, 110, 95, 15, 95}, {270, 105, 40, 20, 0}}));
}

// The answer has three states: 1 disables, 0 enables, and -1 means the gadgets keep whatever state
// they have. A caller that treats it as a plain truth value would take -1 for "disable".
TEST(SettingsWindow, QualityIsUsableForJpegOnlyAndLeftAloneForUnknownFormats) {
  EXPECT_EQ(QualityDisabledForType(0), 1);
  EXPECT_EQ(QualityDisabledForType(1), 0);
  EXPECT_EQ(QualityDisabledForType(2), 1);
  for (const std::int32_t unknown : {-1, 3, 250}) EXPECT_EQ(QualityDisabledForType(unknown), -1) << unknown;
}

// The command this program would write: its own quoted path, with letters Windows-1251 lacks.
constexpr wchar_t kOwnCommand[] = L"\"C:\\Tools\\Jos\x00E9\\Ekranix.exe\"";

// A ticked box compares the whole wide text with the program's own command and writes on any
// difference, so "Jose" without its accent is replaced. A clear box deletes without looking at the
// value, even when there is none. A state other than 0 and 1 changes nothing.
TEST(SettingsWindow, RunValueIsWrittenUnlessItIsThisProgramsCommandAndDeletedWheneverTheBoxIsClear) {
  struct Case {
    const char* rule;
    std::int32_t box;
    // Empty text stands for an absent value, while the word Empty stands for a value that exists
    // with nothing in it.
    const wchar_t* runValue;  // as AutostartRead gives it
    AutostartChange expected;
  };
  const Case cases[] = {
      {"ticked, absent", 1, L"", AutostartChange::Write},
      {"ticked, our own command", 1, kOwnCommand, AutostartChange::None},
      {"ticked, another path: the program was moved", 1, L"C:\\Other\\prog.exe", AutostartChange::Write},
      {"ticked, our path best-fitted into 8 bits", 1, L"\"C:\\Tools\\Jose\\Ekranix.exe\"", AutostartChange::Write},
      {"ticked, an existing empty value", 1, L"Empty", AutostartChange::Write},
      {"clear, present", 0, kOwnCommand, AutostartChange::Delete},
      {"clear, an existing empty value", 0, L"Empty", AutostartChange::Delete},
      {"clear, absent", 0, L"", AutostartChange::Delete},
      {"another state, absent", 2, L"", AutostartChange::None},
      {"another state, present", -1, L"C:\\prog.exe", AutostartChange::None},
  };
  for (const Case& c : cases) EXPECT_EQ(AutostartChangeFor(c.box, c.runValue, kOwnCommand), c.expected) << c.rule;
}

}  // namespace

namespace {

// Whether a text names PrintScreen alone (not only as part of "Ctrl + PrintScreen").
bool NamesPrintScreenAlone(const std::string& text) {
  // The prefix "Ctrl + " is 7 characters long, and testing at < 7 first keeps at - 7 from wrapping
  // below zero. In "Ctrl + PrintScreen, PrintScreen" the find at 7 has the prefix and is passed
  // over; the one at 20 has not, so the answer is true.
  for (std::size_t at = text.find("PrintScreen"); at != std::string::npos; at = text.find("PrintScreen", at + 1))
    if (at < 7 || text.compare(at - 7, 7, "Ctrl + ") != 0) return true;
  return false;
}
bool NamesCtrlPrintScreen(const std::string& text) { return text.find("Ctrl + PrintScreen") != std::string::npos; }

// The two keys are checked independently because one name contains the other: a plain search for
// PrintScreen would also succeed on a message about Ctrl + PrintScreen only.
TEST(SettingsWindow, KeysThatCannotBeHad_AreNamedExactly_InTheNotesAndTheBalloon) {
  const struct {
    bool wholeScreen, activeWindow;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wholeScreen) + std::to_string(c.activeWindow));
    const std::string message = KeysNotTakenMessage(c.wholeScreen, c.activeWindow);
    // With both keys available the message is empty, which lets a caller tell that there is
    // nothing to announce.
    EXPECT_EQ(message.empty(), !c.wholeScreen && !c.activeWindow);
    EXPECT_EQ(NamesPrintScreenAlone(message), c.wholeScreen);
    EXPECT_EQ(NamesCtrlPrintScreen(message), c.activeWindow);
    // Within what a balloon's text holds (255 characters, one byte each in CP1251).
    EXPECT_LT(message.size(), 256u);
  }
  // The note's argument chooses the key: false is PrintScreen, true is Ctrl + PrintScreen. Each
  // note must leave the other key unnamed.
  EXPECT_TRUE(NamesPrintScreenAlone(KeyNotTakenNote(false)));
  EXPECT_FALSE(NamesCtrlPrintScreen(KeyNotTakenNote(false)));
  EXPECT_TRUE(NamesCtrlPrintScreen(KeyNotTakenNote(true)));
  EXPECT_FALSE(NamesPrintScreenAlone(KeyNotTakenNote(true)));
}

}  // namespace
