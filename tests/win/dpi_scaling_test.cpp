// Window and gadget sizes follow the system DPI. Wine takes its DPI from LogPixels under
// HKCU\Control Panel\Desktop when a program starts, so each case sets it, runs a helper
// program (a DPI-aware one, as Ekranix.exe is) and puts the old value back.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "test_support.h"

using namespace ekranix::testing;

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

// Sets LogPixels for the life of the object, then restores what was there (or its absence).
class ScopedLogPixels {
 public:
  explicit ScopedLogPixels(DWORD dpi) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                        &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof old_value_, type = 0;
    had_value_ = RegQueryValueExW(key_, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&old_value_), &size) ==
                     ERROR_SUCCESS &&
                 type == REG_DWORD;
    set_ = RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
           ERROR_SUCCESS;
  }
  ~ScopedLogPixels() {
    if (!key_) return;
    if (had_value_)
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_value_), sizeof old_value_);
    else
      RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
  }
  ScopedLogPixels(const ScopedLogPixels&) = delete;
  ScopedLogPixels& operator=(const ScopedLogPixels&) = delete;
  bool set() const { return set_; }

 private:
  HKEY key_ = nullptr;
  DWORD old_value_ = 0;
  bool had_value_ = false;
  bool set_ = false;
};

// A helper's report: each line's name and its numbers (a name seen again adds its numbers).
using Report = std::map<std::string, std::vector<long>>;

Report RunHelper(const char* program, const std::wstring& arguments = L"") {
  wchar_t folder[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, folder);
  const std::wstring output = std::wstring(folder) + L"ekranix-dpi-report.txt";
  DeleteFileW(output.c_str());
  Report report;
  if (RunWindowsProgram(HelperProgramPath(program), L"\"" + output + L"\" " + arguments) != 0) return report;
  std::ifstream in(output.c_str());
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    for (long value; words >> value;) report[name].push_back(value);
  }
  in.close();
  DeleteFileW(output.c_str());
  return report;
}

// The helper's report with LogPixels set to `dpi` while it starts and runs.
Report RunAtDpi(int dpi, const char* program, const std::wstring& arguments = L"") {
  const ScopedLogPixels setting(static_cast<DWORD>(dpi));
  if (!setting.set()) return Report();
  return RunHelper(program, arguments);
}

long Scale(long value, int dpi) { return MulDiv(static_cast<int>(value), dpi, 96); }

std::vector<long> Scaled(std::vector<long> values, int dpi) {
  for (long& value : values) value = Scale(value, dpi);
  return values;
}

constexpr int kDpis[] = {96, 120, 144, 192};

// The settings window's gadgets at 96 DPI: x, y, width, height.
const std::vector<long> kGadgets[14] = {
    {15, 15, 105, 15},  {15, 30, 325, 20},  {345, 30, 25, 20},  {15, 70, 325, 85},  {30, 90, 110, 15},
    {30, 110, 105, 15}, {30, 130, 110, 15}, {170, 110, 90, 15}, {265, 105, 40, 20}, {25, 250, 215, 15},
    {10, 170, 240, 15}, {265, 170, 100, 15}, {10, 195, 245, 15}, {265, 195, 115, 15},
};

// Every label, option and check box at least as wide and as high as its text needs in its
// own font: no text cut.
void ExpectNoTextCut(const Report& report) {
  const auto found = report.find("text");
  ASSERT_NE(found, report.end());
  const std::vector<long>& texts = found->second;
  ASSERT_EQ(texts.size() % 5, 0u);
  ASSERT_EQ(texts.size() / 5, 11u) << "labels 0, 7, 10 to 13, options 4 to 6, check boxes 9 and 16";
  for (std::size_t i = 0; i < texts.size(); i += 5) {
    EXPECT_GE(texts[i + 1], texts[i + 3]) << "gadget " << texts[i] << ": its text is cut at the right";
    EXPECT_GE(texts[i + 2], texts[i + 4]) << "gadget " << texts[i] << ": its text is cut at the bottom";
  }
}

// The window laid out for `dpi`: client size, every gadget's rectangle, the spin split after
// scaling (half its scaled height goes to the arrows). Where a text needs more room than
// the scaled rectangle has, the gadget is wider and what follows on its row stands further
// right, the window wider: the rest stays as scaled.
void ExpectSettingsWindowAt(const Report& report, int dpi) {
  ExpectNoTextCut(report);
  const std::vector<long> client = report.at("client"), scaled_client = Scaled({383, 276}, dpi);
  EXPECT_GE(client[0], scaled_client[0]);
  EXPECT_EQ(client[1], scaled_client[1]);
  for (int number = 0; number < 14; ++number) {
    SCOPED_TRACE(::testing::Message() << "gadget " << number);
    const auto found = report.find("gadget" + std::to_string(number));
    ASSERT_NE(found, report.end());
    ASSERT_EQ(found->second.size(), 5u);
    const std::vector<long> rectangle(found->second.begin(), found->second.begin() + 4);
    std::vector<long> expected = Scaled(kGadgets[number], dpi);
    if (number == 8) expected[2] -= expected[3] / 2;  // the spin's text box
    EXPECT_GE(rectangle[0], expected[0]);
    EXPECT_EQ(rectangle[1], expected[1]);
    EXPECT_GE(rectangle[2], expected[2]);
    EXPECT_EQ(rectangle[3], expected[3]);
    EXPECT_LE(rectangle[0] + rectangle[2], client[0]) << "inside the window";
  }
  const std::vector<long> box(report.at("gadget8").begin(), report.at("gadget8").begin() + 4);
  const long height = Scale(20, dpi);
  EXPECT_EQ(report.at("spinarrows"), (std::vector<long>{box[0] + box[2], box[1], height / 2, height}));
}

long FontHeightOf(const Report& report, int gadget) { return report.at("gadget" + std::to_string(gadget))[4]; }

TEST(DpiScaling, SettingsWindowIsLaidOutForTheDpiItStartsAt) {
  for (const int dpi : kDpis) {
    SCOPED_TRACE(::testing::Message() << dpi << " DPI");
    const Report report = RunAtDpi(dpi, "dpi_window.exe");
    ASSERT_EQ(report.count("dpi"), 1u) << "the helper did not report";
    ASSERT_EQ(report.at("dpi"), std::vector<long>{dpi}) << "the helper saw another DPI";
    ExpectSettingsWindowAt(report, dpi);
    // The key names' bold font: 8 points at this DPI.
    EXPECT_EQ(FontHeightOf(report, 11), -MulDiv(8, dpi, 72));
    EXPECT_EQ(FontHeightOf(report, 13), -MulDiv(8, dpi, 72));
  }
  EXPECT_EQ(Scaled({383, 276}, 144), (std::vector<long>{575, 414}));
}

// Made at the system DPI, the window asks the system for its own (GetDpiForWindow) right
// after it is made and before it is shown; where that is another, it is laid out for its
// own, texts fitted. Here the system DPI is the display's (taken with the layer's first
// window), and the settings window is made on a thread whose windows the system gives 96
// DPI (DPI unaware), as a monitor of another scale gives its own.
TEST(DpiScaling, SettingsWindowTakesItsOwnDpiWhenTheSystemGivesItAnother) {
  for (const int dpi : {144, 192}) {
    SCOPED_TRACE(::testing::Message() << dpi << " DPI");
    const Report aware = RunAtDpi(dpi, "dpi_window.exe");
    const Report unaware = RunAtDpi(dpi, "dpi_window.exe", L"unaware");
    ASSERT_EQ(unaware.count("windowdpi"), 1u) << "no GetDpiForWindow here";
    EXPECT_EQ(aware.at("windowdpi"), (std::vector<long>{dpi, dpi}));
    const long own = unaware.at("windowdpi")[0];
    ASSERT_NE(own, dpi) << "the system gave the window the display's DPI: nothing to compare";
    EXPECT_EQ(unaware.at("windowdpi")[1], own) << "laid out for the display's DPI, not its own";
    ExpectSettingsWindowAt(unaware, static_cast<int>(own));
    EXPECT_EQ(FontHeightOf(unaware, 11), -MulDiv(8, static_cast<int>(own), 72));
  }
}

// Moved to a monitor of another DPI (WM_DPICHANGED), the window takes the suggested
// rectangle, lays its gadgets out for the new DPI and gives them their fonts at that DPI.
TEST(DpiScaling, SettingsWindowFollowsADpiChange) {
  struct Change {
    int from, to;
  };
  for (const Change change : {Change{96, 120}, Change{96, 144}, Change{96, 192}, Change{144, 96}}) {
    SCOPED_TRACE(::testing::Message() << change.from << " to " << change.to << " DPI");
    const Report before = RunAtDpi(change.from, "dpi_window.exe");
    const Report after = RunAtDpi(change.from, "dpi_window.exe", std::to_wstring(change.to));
    ASSERT_EQ(before.count("dpi"), 1u);
    ASSERT_EQ(after.count("dpi"), 1u);
    ASSERT_EQ(after.at("dpi"), std::vector<long>{change.from});
    ExpectSettingsWindowAt(after, change.to);
    for (int number = 0; number < 14; ++number) {
      const long height = FontHeightOf(before, number);
      EXPECT_NE(height, 0) << "gadget " << number;
      EXPECT_EQ(FontHeightOf(after, number), MulDiv(static_cast<int>(height), change.to, change.from))
          << "gadget " << number;
    }
  }
}

// The tray menu in "Офис XP" with icons, opened by the system's menu loop at each DPI.
TEST(DpiScaling, MenuItemsColumnAndIconsScaleWithTheDpiWhereTheMenuOpens) {
  struct Expected {
    int dpi, icon;
  };
  for (const Expected c : {Expected{96, 16}, Expected{120, 20}, Expected{144, 24}, Expected{192, 32}}) {
    SCOPED_TRACE(::testing::Message() << c.dpi << " DPI");
    const Report report = RunAtDpi(c.dpi, "dpi_menu.exe");
    ASSERT_EQ(report.count("menudpi"), 1u) << "the helper did not report";
    EXPECT_EQ(report.at("dpi"), std::vector<long>{c.dpi});
    EXPECT_EQ(report.at("menudpi"), std::vector<long>{c.dpi});
    // Measured: the folder item (id 1) and the separators.
    const std::vector<long>& text = report.at("text");
    const std::vector<long>& measures = report.at("measure");
    ASSERT_EQ(measures.size() % 3, 0u);
    bool folder = false, separator = false;
    for (size_t i = 0; i < measures.size(); i += 3) {
      if (measures[i] == 1) {
        folder = true;
        EXPECT_EQ(measures[i + 1], text[0] + Scale(22, c.dpi) + Scale(10, c.dpi)) << "item width";
        EXPECT_EQ(measures[i + 2], text[1] + Scale(8, c.dpi)) << "item height";
      } else if (measures[i + 2] < text[1]) {
        separator = true;
        EXPECT_EQ(measures[i + 1], Scale(22, c.dpi) + Scale(4, c.dpi)) << "separator width";
        EXPECT_EQ(measures[i + 2], Scale(5, c.dpi)) << "separator height";
      }
    }
    EXPECT_TRUE(folder && separator);
    EXPECT_EQ(report.at("column"), std::vector<long>{Scale(22, c.dpi)});
    EXPECT_EQ(report.at("iconsize"), std::vector<long>{c.icon});
    // The icon as its own drawing of that size draws it, where the engine places it.
    const std::vector<long>& ink = report.at("iconink");
    EXPECT_EQ(ink, report.at("nativeink"));
    EXPECT_GE(ink[2] - ink[0], c.icon - 2) << "the icon's ink spans its size";
    EXPECT_LE(ink[2] - ink[0], c.icon);
    EXPECT_EQ(report.at("iconwrong"), std::vector<long>{0});
    if (c.dpi != 96) {
      EXPECT_GT(report.at("stretchedwrong")[0], 20) << "a stretched icon would show";
    }
  }
}

}  // namespace
