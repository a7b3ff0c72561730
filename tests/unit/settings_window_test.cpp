// The settings window's decisions: the format its options give, what the format does to
// the quality gadgets, and what closing it does to the Run value.
#include <gtest/gtest.h>

#include "app/settings_window.h"

using namespace ekranix::app;

namespace {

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

TEST(SettingsWindow, QualityIsUsableForJpegOnlyAndLeftAloneForUnknownFormats) {
  EXPECT_EQ(QualityDisabledForType(0), 1);
  EXPECT_EQ(QualityDisabledForType(1), 0);
  EXPECT_EQ(QualityDisabledForType(2), 1);
  for (const std::int32_t unknown : {-1, 3, 250}) EXPECT_EQ(QualityDisabledForType(unknown), -1) << unknown;
}

// The command this program would write: its own quoted path, with letters Windows-1251 lacks.
constexpr wchar_t kOwnCommand[] = L"\"C:\\Tools\\Jos\x00E9\\Ekranix.exe\"";

TEST(SettingsWindow, RunValueIsWrittenUnlessItIsThisProgramsCommandAndDeletedWheneverTheBoxIsClear) {
  struct Case {
    const char* rule;
    std::int32_t box;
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
  for (std::size_t at = text.find("PrintScreen"); at != std::string::npos; at = text.find("PrintScreen", at + 1))
    if (at < 7 || text.compare(at - 7, 7, "Ctrl + ") != 0) return true;
  return false;
}
bool NamesCtrlPrintScreen(const std::string& text) { return text.find("Ctrl + PrintScreen") != std::string::npos; }

TEST(SettingsWindow, KeysThatCannotBeHad_AreNamedExactly_InTheNotesAndTheBalloon) {
  const struct {
    bool wholeScreen, activeWindow;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wholeScreen) + std::to_string(c.activeWindow));
    const std::string message = KeysNotTakenMessage(c.wholeScreen, c.activeWindow);
    EXPECT_EQ(message.empty(), !c.wholeScreen && !c.activeWindow);
    EXPECT_EQ(NamesPrintScreenAlone(message), c.wholeScreen);
    EXPECT_EQ(NamesCtrlPrintScreen(message), c.activeWindow);
    // Within what a balloon's text holds (255 characters, one byte each in CP1251).
    EXPECT_LT(message.size(), 256u);
  }
  EXPECT_TRUE(NamesPrintScreenAlone(KeyNotTakenNote(false)));
  EXPECT_FALSE(NamesCtrlPrintScreen(KeyNotTakenNote(false)));
  EXPECT_TRUE(NamesCtrlPrintScreen(KeyNotTakenNote(true)));
  EXPECT_FALSE(NamesPrintScreenAlone(KeyNotTakenNote(true)));
}

}  // namespace
