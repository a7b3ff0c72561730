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

// The helper's report: each line's name and its numbers.
std::map<std::string, std::vector<long>> RunDpiWindow() {
  wchar_t folder[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, folder);
  const std::wstring output = std::wstring(folder) + L"ekranix-dpi-window.txt";
  DeleteFileW(output.c_str());
  std::map<std::string, std::vector<long>> report;
  if (RunWindowsProgram(HelperProgramPath("dpi_window.exe"), L"\"" + output + L"\"") != 0) return report;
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

std::vector<long> Scaled(std::vector<long> values, int dpi) {
  for (long& value : values) value = MulDiv(static_cast<int>(value), dpi, 96);
  return values;
}

TEST(DpiScaling, InnerSizeAndGadgetRectanglesScaleWithTheSystemDpi) {
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(::testing::Message() << dpi << " DPI");
    std::map<std::string, std::vector<long>> report;
    {
      const ScopedLogPixels setting(static_cast<DWORD>(dpi));
      ASSERT_TRUE(setting.set());
      report = RunDpiWindow();
    }
    ASSERT_EQ(report["dpi"], std::vector<long>{dpi}) << "the helper saw another DPI";
    EXPECT_EQ(report["client"], Scaled({383, 276}, dpi));
    EXPECT_EQ(report["label"], Scaled({15, 15, 105, 15}, dpi));
    EXPECT_EQ(report["edit"], Scaled({15, 30, 325, 20}, dpi));
    EXPECT_EQ(report["check"], Scaled({25, 250, 215, 15}, dpi));
    // The spin is scaled first and split after: half its scaled height goes to the arrows.
    const int width = MulDiv(40, dpi, 96), height = MulDiv(20, dpi, 96), x = MulDiv(265, dpi, 96);
    const long y = MulDiv(105, dpi, 96);
    EXPECT_EQ(report["spinbox"], (std::vector<long>{x, y, width - height / 2, height}));
    EXPECT_EQ(report["spinarrows"], (std::vector<long>{x + width - height / 2, y, height / 2, height}));
  }
  EXPECT_EQ(Scaled({383, 276}, 144), (std::vector<long>{575, 414}));
}

}  // namespace
