// The settings window against the real controls: what it is made of, what filling puts
// where, the gadget actions run on the events that real clicks make, and closing it with
// the real registry and a real preference file.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/screenshots.h"
#include "app/shot_writer.h"
#include "app/settings.h"
#include "app/settings_window.h"
#include "imaging/image_objects.h"
#include "integration/registry_win.h"
#include "notification_area.h"
#include "windowing/shell_utilities.h"
#include "windowing/tray_icons.h"
#include "services/wide_text.h"
#include "windowing/window_objects.h"
#include "test_support.h"
#include "window_events.h"

using namespace ekranix::app;
using namespace ekranix::runtime;
using namespace ekranix::testing;

namespace {

HWND AsWindow(std::intptr_t handle) { return reinterpret_cast<HWND>(handle); }

std::wstring WindowText(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The program's Run value as the system has it; found is false when there is none.
struct RunValue {
  bool found = false;
  std::wstring text;
};
RunValue ReadRunValue() {
  RunValue value;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  std::vector<wchar_t> data(2048, L'\0');
  DWORD type = 0, size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, L"Ekranix", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
      ERROR_SUCCESS) {
    value.found = type == REG_SZ;
    value.text.assign(data.data());
  }
  RegCloseKey(key);
  return value;
}
void WriteRunValue(const std::wstring& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"Ekranix", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}
void DeleteRunValue() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, L"Ekranix");
  RegCloseKey(key);
}

// The quoted path of this test program, as the Run value names the program that wrote it.
std::wstring QuotedOwnPath() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return L"\"" + std::wstring(path) + L"\"";
}

class SettingsWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowLayer();
    LoadFontObject(BOLD_FONT, "MS Sans Serif", 8, FONT_BOLD);
    SetIniPath(TemporaryDirectory() + L"Ekranix settings window test.ini");
    SetIniCopyPath(L"");
  }
  static void TearDownTestSuite() { FreeAllFontObjects(); }
  void SetUp() override {
    DeleteFileW(IniPath().c_str());
    DeleteRunValue();
    CurrentSettings() = Settings{};
    CurrentSettings().PathEkran = L"C:\\Shots\\";
    BuildSettingsWindow();
    window_ = AsWindow(WindowObjectHandle(SETTINGS_WINDOW));
    ASSERT_NE(window_, nullptr);
    EventsUntilMarker(window_);
  }
  void TearDown() override {
    CloseAllWindowObjects();
    EventsUntilMarker(nullptr);
    DeleteFileW(IniPath().c_str());
    DeleteRunValue();
  }
  HWND Gadget(int number) const { return GetDlgItem(window_, number); }
  void Show() {
    ShowSettingsWindow();
    SetForegroundWindow(window_);
    EventsUntilMarker(window_);
  }
  // Waits for the event that done picks out, running the gadget action of every gadget
  // event on the way as the program's loop does.
  bool RunActionsUntil(const std::function<bool(const SeenEvent&)>& done) {
    std::vector<SeenEvent> events;
    const bool reached = CollectEventsUntil(done, &events);
    for (const SeenEvent& event : events)
      if (event.kind == EVENT_GADGET) RunSettingsGadgetAction(event.object, event.type);
    for (const SeenEvent& event : EventsUntilMarker(window_))
      if (event.kind == EVENT_GADGET) RunSettingsGadgetAction(event.object, event.type);
    return reached;
  }
  bool ClickGadgetAndRunActions(int number, int dx = 0, int dy = 0) {
    if (!ClickScreen(ScreenPointIn(Gadget(number), dx, dy))) return false;
    return RunActionsUntil([number](const SeenEvent& e) { return e.kind == EVENT_GADGET && e.object == number; });
  }
  HWND window_ = nullptr;
};

struct ExpectedGadget {
  int number;
  const wchar_t* className;
  DWORD buttonType;  // BS_* for buttons, ~0u for other classes
  const wchar_t* text;
  int x, y, width, height;
};

TEST_F(SettingsWindowTest, WindowIsHiddenCentredFixedAndHasItsTitleAndClientSize) {
  EXPECT_EQ(ClassOf(window_), L"WindowClass_0");
  EXPECT_EQ(WindowText(window_), L"Настройки Ekranix v1.0");
  EXPECT_FALSE(IsWindowVisible(window_));
  RECT client{};
  GetClientRect(window_, &client);
  EXPECT_GE(client.right, 383) << "wider where a text needs it";
  EXPECT_EQ(client.bottom, 276);
  const LONG style = GetWindowLongW(window_, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  RECT outer{};
  GetWindowRect(window_, &outer);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);
}

// What Wine's fonts need more room for at 96 DPI, or move: labels 0, 7, 10 and 12, option
// 4, check boxes 16 and 9 grow; the spin (8) and the key names (11, 13) move right.
constexpr int kMovedInWinesFonts[] = {0, 4, 7, 8, 9, 10, 11, 12, 13, 16};

int TextWidthIn(HWND control);

TEST_F(SettingsWindowTest, GadgetsHaveTheirKindsTextsAndClientRectanglesAt96Dpi) {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(dpi, 96) << "the table is for 96 DPI";
  const DWORD kNone = ~0u;
  RECT client{};
  GetClientRect(window_, &client);
  const ExpectedGadget expected[] = {
      {0, L"Static", kNone, L"Папка для снимков", 15, 15, 105, 15},
      {1, L"Edit", kNone, L"", 15, 30, 325, 20},
      {2, L"Button", BS_PUSHBUTTON, L"...", 345, 30, 25, 20},
      {3, L"Button", BS_GROUPBOX, L"Сохранять как", 15, 70, 325, 85},
      {4, L"Button", BS_AUTORADIOBUTTON, L"BMP (без сжатия)", 30, 90, 110, 15},
      {5, L"Button", BS_AUTORADIOBUTTON, L"JPEG", 30, 110, 105, 15},
      {6, L"Button", BS_AUTORADIOBUTTON, L"PNG", 30, 130, 110, 15},
      {7, L"Static", kNone, L"Степень сжатия", 170, 110, 90, 15},
      {8, L"Edit", kNone, L"", 265, 105, 30, 20},  // the spin's box; its arrows follow it
      {16, L"Button", BS_AUTOCHECKBOX, L"Копировать снимок в буфер обмена", 25, 230, 215, 15},
      {9, L"Button", BS_AUTOCHECKBOX, L"Добавить программу в автозагрузку", 25, 250, 215, 15},
      {10, L"Static", kNone, L"Горячая клавиша для снимка всего экрана —", 10, 170, 240, 15},
      {11, L"Static", kNone, L"PrintScreen", 265, 170, 100, 15},
      {12, L"Static", kNone, L"Горячая клавиша для снимка активного окна —", 10, 195, 245, 15},
      {13, L"Static", kNone, L"Ctrl + PrintScreen", 265, 195, 115, 15},
  };
  // The children in creation order, which is the Tab order: gadgets 0 to 13 with the
  // clipboard box before the autostart box, the spin's arrows right after its box.
  std::vector<HWND> children;
  for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  ASSERT_EQ(children.size(), 16u);
  size_t index = 0;
  for (const ExpectedGadget& e : expected) {
    SCOPED_TRACE("gadget " + std::to_string(e.number));
    const HWND control = children[index++];
    EXPECT_EQ(GetDlgCtrlID(control), e.number);
    EXPECT_EQ(ClassOf(control), e.className);
    if (e.buttonType != kNone) {
      EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK, LONG(e.buttonType));
    }
    EXPECT_EQ(WindowText(control), e.text);
    const RECT rect = ChildRectIn(window_, control);
    // As planned where the texts fit. In Wine's fonts labels 0, 7, 10 and 12, option 4 and
    // check boxes 9 and 16 need more and are wider; the spin and the key names, right of
    // them on their rows, stand further right.
    const bool moved = std::find(std::begin(kMovedInWinesFonts), std::end(kMovedInWinesFonts), e.number) !=
                       std::end(kMovedInWinesFonts);
    if (moved) {
      EXPECT_GE(rect.left, e.x);
      EXPECT_GT(rect.right, e.x + e.width) << "grown or moved";
      EXPECT_LE(rect.right, client.right);
    } else {
      EXPECT_EQ(rect.left, e.x);
      EXPECT_EQ(rect.right - rect.left, e.width);
    }
    EXPECT_EQ(rect.top, e.y);
    EXPECT_EQ(rect.bottom - rect.top, e.height);
    if (ClassOf(control) == L"Static") {
      EXPECT_LE(TextWidthIn(control), rect.right - rect.left) << "its text is cut";
    }
    if (e.number == 8) {
      const HWND arrows = children[index++];
      EXPECT_EQ(ClassOf(arrows), UPDOWN_CLASSW);
      EXPECT_EQ(AsWindow(SendMessageW(arrows, UDM_GETBUDDY, 0, 0)), control);
      int minimum = 0, maximum = 0;
      SendMessageW(arrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
      EXPECT_EQ(minimum, 1);
      EXPECT_EQ(maximum, 100);
      const RECT arrows_rect = ChildRectIn(window_, arrows);
      EXPECT_EQ(arrows_rect.left, rect.right);
      EXPECT_EQ(arrows_rect.top, 105);
      EXPECT_EQ(arrows_rect.right - arrows_rect.left, 10);
      EXPECT_EQ(arrows_rect.bottom - arrows_rect.top, 20);
    }
  }
  // The three options are one group: the first starts it, the other two join it.
  EXPECT_TRUE(GetWindowLongW(Gadget(4), GWL_STYLE) & WS_GROUP);
  EXPECT_FALSE(GetWindowLongW(Gadget(5), GWL_STYLE) & WS_GROUP);
  EXPECT_FALSE(GetWindowLongW(Gadget(6), GWL_STYLE) & WS_GROUP);
}

TEST_F(SettingsWindowTest, KeyNamesAreInTheBoldFontAndEverythingElseInTheDefaultFont) {
  LOGFONTW bold{};
  ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(FontObjectHandle(BOLD_FONT)), sizeof bold, &bold), 0);
  EXPECT_STREQ(bold.lfFaceName, L"MS Sans Serif");
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  EXPECT_EQ(bold.lfHeight, -MulDiv(8, 96, 72));
  const auto default_font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (int number = 0; number < GADGET_COUNT; ++number) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(Gadget(number), WM_GETFONT, 0, 0));
    if (number == 11 || number == 13)
      EXPECT_EQ(font, reinterpret_cast<HFONT>(FontObjectHandle(BOLD_FONT))) << number;
    else
      EXPECT_EQ(font, default_font) << number;
  }
}

struct FillCase {
  const char* rule;
  std::int32_t ekranType, quality, autoRun;
  int bmp, jpeg, png;     // the options' states after filling
  bool qualityEnabled;    // label 7 and spin 8
  int position;           // the spin's state
  const wchar_t* shown;   // the spin's box
  int ticked;
};

TEST_F(SettingsWindowTest, FillingPutsTheSettingsIntoTheGadgets) {
  const FillCase cases[] = {
      {"BMP greys the quality", 0, 85, 0, 1, 0, 0, false, 85, L"85", 0},
      {"JPEG makes it usable", 1, 40, 1, 0, 1, 0, true, 40, L"40", 1},
      {"PNG greys it", 2, 100, 0, 0, 0, 1, false, 100, L"100", 0},
      {"an unknown type selects nothing and leaves the quality usable", 7, 1, 1, 0, 0, 0, true, 1, L"1", 1},
      {"a quality above the range: the spin holds 100, the box shows it as it is", 1, 250, 0, 0, 1, 0, true, 100,
       L"250", 0},
      {"a quality below the range: the spin holds 1", 1, -5, 0, 0, 1, 0, true, 1, L"-5", 0},
      {"any non-zero autostart ticks the box", 0, 85, 2, 1, 0, 0, false, 85, L"85", 1},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.rule);
    BuildSettingsWindow();  // a fresh window each time: filling leaves some gadgets as they are
    window_ = AsWindow(WindowObjectHandle(SETTINGS_WINDOW));
    ASSERT_NE(window_, nullptr);
    Settings& settings = CurrentSettings();
    settings.PathEkran = L"D:\\Снимки";
    settings.EkranType = c.ekranType;
    settings.JPGPAK = c.quality;
    settings.AutoRunState = c.autoRun;
    FillSettingsWindow();
    EXPECT_EQ(WindowText(Gadget(1)), L"D:\\Снимки");
    EXPECT_EQ(ReadGadgetState(4), c.bmp);
    EXPECT_EQ(ReadGadgetState(5), c.jpeg);
    EXPECT_EQ(ReadGadgetState(6), c.png);
    EXPECT_EQ(IsWindowEnabled(Gadget(7)) != FALSE, c.qualityEnabled);
    EXPECT_EQ(IsWindowEnabled(Gadget(8)) != FALSE, c.qualityEnabled);
    EXPECT_EQ(ReadGadgetState(8), c.position);
    EXPECT_EQ(WindowText(Gadget(8)), c.shown);
    EXPECT_EQ(ReadGadgetState(9), c.ticked);
    EXPECT_EQ(settings.JPGPAK, c.quality) << "filling does not change the record";
  }
  EventsUntilMarker(window_);
}

TEST_F(SettingsWindowTest, ClickedOptionsEnableTheQualityForJpegOnly) {
  CurrentSettings().EkranType = 0;
  FillSettingsWindow();
  Show();
  struct Step {
    int option;
    bool qualityEnabled;
  };
  for (const Step& step : {Step{5, true}, Step{6, false}, Step{5, true}, Step{4, false}}) {
    SCOPED_TRACE("option " + std::to_string(step.option));
    // The radio circle sits at the option's left end.
    const RECT rect = ChildRectIn(window_, Gadget(step.option));
    ASSERT_TRUE(ClickGadgetAndRunActions(step.option, -(rect.right - rect.left) / 2 + 6));
    EXPECT_EQ(ReadGadgetState(step.option), 1);
    EXPECT_EQ(IsWindowEnabled(Gadget(7)) != FALSE, step.qualityEnabled);
    EXPECT_EQ(IsWindowEnabled(Gadget(8)) != FALSE, step.qualityEnabled);
  }
}

TEST_F(SettingsWindowTest, ArrowClickChangesTheNumberInTheBoxByOneWithinOneToHundred) {
  CurrentSettings().EkranType = 1;
  FillSettingsWindow();
  Show();
  const HWND arrows = GetWindow(Gadget(8), GW_HWNDNEXT);
  struct Step {
    int start;
    int dy;  // from the arrows' centre: the up arrow is above it
    int expected;
  };
  const Step steps[] = {{50, -5, 51}, {51, 5, 50}, {99, -5, 100}, {100, -5, 100}, {2, 5, 1}, {1, 5, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.start) + (step.dy < 0 ? " up" : " down"));
    WriteGadgetState(8, step.start);
    WriteGadgetText(8, NumberToText(step.start));
    ASSERT_TRUE(ClickScreen(ScreenPointIn(arrows, 0, step.dy)));
    // The click first gives the box the focus (an event of gadget 8 too), then the step.
    ASSERT_TRUE(RunActionsUntil(
        [](const SeenEvent& e) { return e.kind == EVENT_GADGET && e.object == 8 && (e.type == 1 || e.type == -1); }));
    EXPECT_EQ(ReadGadgetState(8), step.expected);
    EXPECT_EQ(WindowText(Gadget(8)), std::to_wstring(step.expected));
  }
}

// Typing into the quality box with real keys: the arrows go on from the typed number, the
// typed value counts when the box loses the focus (held in 1 to 100; no number puts the
// position back) and at the close, while the box still has the focus.
TEST_F(SettingsWindowTest, TypedQualityCountsWhenTheBoxLosesTheFocusAndAtTheClose_AndTheArrowsGoOnFromIt) {
  CurrentSettings().EkranType = 1;
  CurrentSettings().JPGPAK = 85;
  FillSettingsWindow();
  Show();
  const HWND box = Gadget(GADGET_QUALITY);
  const HWND arrows = GetWindow(box, GW_HWNDNEXT);
  const auto type_into_box = [&](const std::string& text) {
    ASSERT_TRUE(ClickScreen(ScreenPointIn(box)));
    ASSERT_TRUE(PumpMessagesUntil([box] { return GetFocus() == box; }, 10000)) << "the box has no focus";
    ASSERT_TRUE(PressKeys({VK_END}));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(PressKeys({VK_BACK}));
    for (const char c : text) ASSERT_TRUE(PressKeys({static_cast<WORD>(std::toupper(static_cast<unsigned char>(c)))}));
    const std::wstring wanted = WideFromText(text);
    ASSERT_TRUE(RunActionsUntil([&](const SeenEvent&) { return WindowText(box) == wanted; }) ||
                WindowText(box) == wanted)
        << "the box shows " << TextFromWide(WindowText(box));
  };
  const auto leave_box = [&] {
    ASSERT_TRUE(ClickScreen(ScreenPointIn(Gadget(GADGET_FOLDER))));
    RunActionsUntil([](const SeenEvent& e) { return e.kind == EVENT_GADGET && e.object == GADGET_QUALITY && e.type == EN_KILLFOCUS; });
  };

  type_into_box("40");
  EXPECT_EQ(ReadGadgetState(GADGET_QUALITY), 40) << "the arrows' position follows the typing";
  ASSERT_TRUE(ClickScreen(ScreenPointIn(arrows, 0, -5)));
  ASSERT_TRUE(RunActionsUntil(
      [](const SeenEvent& e) { return e.kind == EVENT_GADGET && e.object == GADGET_QUALITY && e.type == 1; }));
  EXPECT_EQ(ReadGadgetState(GADGET_QUALITY), 41);
  EXPECT_EQ(WindowText(box), L"41");

  const struct {
    const char* typed;
    int kept;
  } cases[] = {{"57", 57}, {"250", 100}, {"0", 1}, {"abc", 1}, {"", 1}, {"7", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    type_into_box(c.typed);
    leave_box();
    EXPECT_EQ(ReadGadgetState(GADGET_QUALITY), c.kept);
    EXPECT_EQ(WindowText(box), std::to_wstring(c.kept)) << "the box shows the value kept";
  }

  // Closed while the box has the focus: what it shows is stored.
  type_into_box("33");
  StoreSettingsFromWindow();
  EXPECT_EQ(CurrentSettings().JPGPAK, 33);
  EXPECT_NE(ReadFileBytes(IniPath()).find("JPGPAK = 33\r\n"), std::string::npos);
  // The save count starts again for the tests after this one: no file, nothing saved.
  DeleteFileW(IniPath().c_str());
  LoadSettings();
}

// On a second thread: waits for the folder browser of the test's thread and presses one of
// its buttons; ends the browser's modal loop when nothing comes, so the test fails rather
// than hangs.
class FolderBrowserDriver {
 public:
  // The button is pressed once the browser's tree has settled on its selection, with a
  // folder given (no final backslash) once that folder is selected
  // (WaitForFolderBrowserSelection).
  explicit FolderBrowserDriver(int button, const std::wstring& folder = L"")
      : owner_thread_(GetCurrentThreadId()), thread_([this, button, folder] {
          HWND dialog = nullptr;
          for (int i = 0; i < 1200 && !dialog; ++i) {
            Sleep(50);
            EnumThreadWindows(owner_thread_, FindBrowser, reinterpret_cast<LPARAM>(&dialog));
          }
          if (!dialog) {
            PostThreadMessageW(owner_thread_, WM_QUIT, 0, 0);
            return;
          }
          found_ = true;
          WaitForFolderBrowserSelection(dialog, folder);
          last_seen_ = FolderBrowserSelection(dialog);
          PostMessageW(dialog, WM_COMMAND, button, 0);
        }) {}
  ~FolderBrowserDriver() { Join(); }
  FolderBrowserDriver(const FolderBrowserDriver&) = delete;
  FolderBrowserDriver& operator=(const FolderBrowserDriver&) = delete;
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  bool found() const { return found_; }
  // The name the browser's tree had selected when the button was pressed.
  const std::wstring& last_seen() const { return last_seen_; }

 private:
  static BOOL CALLBACK FindBrowser(HWND window, LPARAM data) {
    if (ClassOf(window) == L"#32770" && IsWindowVisible(window)) {
      *reinterpret_cast<HWND*>(data) = window;
      return FALSE;
    }
    return TRUE;
  }
  DWORD owner_thread_;
  std::atomic<bool> found_{false};
  std::wstring last_seen_;
  std::thread thread_;
};

// While it lives: the folders that a folder browser of this thread is asked to select from
// this thread itself (BFFM_SETSELECTIONW sent to it by the program, not by another thread
// such as FolderBrowserDriver's), in their order.
class SelectionRequests {
 public:
  SelectionRequests() {
    requests_.clear();
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Record, nullptr, GetCurrentThreadId());
  }
  ~SelectionRequests() {
    if (hook_) UnhookWindowsHookEx(hook_);
  }
  SelectionRequests(const SelectionRequests&) = delete;
  SelectionRequests& operator=(const SelectionRequests&) = delete;
  bool Hooked() const { return hook_ != nullptr; }
  const std::vector<std::wstring>& Requests() const { return requests_; }

 private:
  static LRESULT CALLBACK Record(int code, WPARAM wparam, LPARAM lparam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->message == BFFM_SETSELECTIONW && sent->wParam && sent->lParam && !InSendMessage())
      requests_.push_back(reinterpret_cast<const wchar_t*>(sent->lParam));
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  HHOOK hook_ = nullptr;
  static inline std::vector<std::wstring> requests_;
};

TEST_F(SettingsWindowTest, FolderButtonStartsTheChooserInTheStoredFolderAndTakesTheChoice_InItsOwnSession) {
  const std::wstring stored = TemporaryDirectory() + L"Ekranix папка";
  CreateDirectoryW(stored.c_str(), nullptr);
  CurrentSettings().PathEkran = stored + L"\\";
  FillSettingsWindow();
  Show();
  WriteGadgetText(1, "typed but not stored");
  EventsUntilMarker(window_);
  {
    // Cancelled: nothing changes.
    FolderBrowserDriver driver(IDCANCEL);
    ASSERT_TRUE(ClickGadgetAndRunActions(2));
    driver.Join();
    ASSERT_TRUE(driver.found()) << "no folder browser appeared";
    EXPECT_EQ(ReadGadgetText(1), "typed but not stored");
    EXPECT_EQ(CurrentSettings().PathEkran, stored + L"\\");
  }
  {
    // Accepted as it opened: the stored folder, not the box's text, was preselected. The
    // program's own request comes first; the browser is accepted once its tree shows it.
    const SelectionRequests requests;
    ASSERT_TRUE(requests.Hooked());
    FolderBrowserDriver driver(IDOK, stored);
    ASSERT_TRUE(ClickGadgetAndRunActions(2));
    driver.Join();
    ASSERT_TRUE(driver.found()) << "no folder browser appeared";
    ASSERT_FALSE(requests.Requests().empty()) << "the browser was asked to select no folder";
    EXPECT_EQ(requests.Requests().front(), stored) << "the folder the program asked the browser to select";
    EXPECT_EQ(ReadGadgetWideText(1), stored + L"\\");
    EXPECT_EQ(CurrentSettings().PathEkran, stored + L"\\") << "the choice is stored at once";
  }
  RemoveDirectoryW(stored.c_str());
}

// A folder whose name Windows-1251 cannot hold, chosen in the real folder browser, goes
// into the box letter for letter, and PrintScreen's command writes into it.
TEST_F(SettingsWindowTest, FolderOfAnyNameChosenInTheBrowser_ReceivesTheShots_InItsOwnSession) {
  ekranix::imaging::InitImageObjects();
  ekranix::imaging::InitDrawing();
  for (const wchar_t* name : {L"Ekranix chosen \x0421\x043D\x0438\x043C\x043A\x0438", L"Ekranix chosen Jos\x00E9",
                              L"Ekranix chosen \x049A\x0430\x0437\x0430\x049B", L"Ekranix chosen \x622A\x56FE"}) {
    const std::wstring folder = TemporaryDirectory() + name + L"\\";
    SCOPED_TRACE(TextFromWide(folder));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    CurrentSettings().PathEkran = folder;
    CurrentSettings().EkranType = 0;
    FillSettingsWindow();
    Show();
    WriteGadgetText(GADGET_FOLDER, "C:\\elsewhere\\");
    EventsUntilMarker(window_);
    {
      FolderBrowserDriver driver(IDOK, folder.substr(0, folder.size() - 1));
      ASSERT_TRUE(ClickGadgetAndRunActions(GADGET_CHOOSE_FOLDER));
      driver.Join();
      ASSERT_TRUE(driver.found()) << "no folder browser appeared";
      EXPECT_EQ(TemporaryDirectory() + driver.last_seen() + L"\\", folder) << "the browser's selection";
    }
    EXPECT_EQ(ReadGadgetWideText(GADGET_FOLDER), folder);
    ShootWholeScreen();
    ASSERT_EQ(FinishShots(60000), 1);
    const std::vector<std::wstring> files = FilesIn(folder);
    EXPECT_EQ(files.size(), 1u);
    for (const std::wstring& file : files) {
      EXPECT_EQ(file.substr(file.size() - 4), L".BMP");
      DeleteFileW((folder + file).c_str());
    }
    RemoveDirectoryW(folder.c_str());
  }
  GrabScreenRect(0, 0, 0, 0);
  ekranix::imaging::FreeAllImageObjects();
}

TEST_F(SettingsWindowTest, ClosingStoresTheGadgetsSavesTheSevenKeysInOrderAndHides) {
  FillSettingsWindow();
  Show();
  WriteGadgetText(1, "E:\\Shots");  // no final backslash: stored as typed
  WriteGadgetState(6, 1);
  WriteGadgetState(8, 42);
  WriteGadgetText(8, "42");
  CurrentSettings().StyleMenu = 5;
  CurrentSettings().IconState = 0;
  StoreSettingsFromWindow();
  const Settings& settings = CurrentSettings();
  EXPECT_EQ(settings.PathEkran, L"E:\\Shots");
  EXPECT_EQ(settings.EkranType, 2);
  EXPECT_EQ(settings.JPGPAK, 42);
  EXPECT_EQ(settings.AutoRunState, 0);
  EXPECT_FALSE(IsWindowVisible(window_));
  EXPECT_EQ(ReadFileBytes(IniPath()),
            "PathEkran = E:\\Shots\r\nEkranType = 2\r\nJPGPAK = 42\r\nAutoRunState = 0\r\nStyleMenu = 5\r\n"
            "IconState = 0\r\nClipboardState = 1\r\nSaveCount = 1\r\n");

  // With no option selected the format stays as stored.
  for (const int option : {4, 5, 6}) WriteGadgetState(option, 0);
  StoreSettingsFromWindow();
  EXPECT_EQ(CurrentSettings().EkranType, 2);
}

// A folder typed into the box with letters Windows-1251 lacks is taken letter for letter and
// stored with them, whether it exists or not: the file turns into UTF-8 mode, no balloon.
TEST_F(SettingsWindowTest, ClosingWithAFolderOfAnyName_StoresItWithItsLetters) {
  InitTrayIcons();
  ekranix::imaging::InitImageObjects();
  const std::intptr_t icon = CatchTrayPicture();
  ASSERT_NE(AddTrayIconWhenShellIsReady(APP_TRAY_ICON, reinterpret_cast<std::intptr_t>(window_), icon, 30000), 0);
  const std::wstring existing = TemporaryDirectory() + L"Ekranix box \x622A\x56FE Jos\x00E9";
  ASSERT_TRUE(CreateDirectoryW(existing.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::wstring missing = TemporaryDirectory() + L"Ekranix box missing \x049A\\";
  for (const std::wstring& folder : {existing + L"\\", missing}) {
    FillSettingsWindow();
    WriteGadgetText(GADGET_FOLDER, folder);
    StoreSettingsFromWindow();
    EXPECT_EQ(CurrentSettings().PathEkran, folder);
    CurrentSettings().PathEkran.clear();
    LoadSettings();
    EXPECT_EQ(CurrentSettings().PathEkran, folder) << "stored with its letters";
    EXPECT_EQ(CurrentSettings().PathEkran.find(L'~'), std::wstring::npos);
  }
  EXPECT_EQ(FindShownShellTip(true), nullptr) << "a folder that is kept says nothing";
  RemoveAllTrayIcons();
  ekranix::imaging::FreeAllImageObjects();
  RemoveDirectoryW(existing.c_str());
}

// A close whose settings no file could take (the file's folder is gone, no copy) says so
// once, in a balloon; the settings stay for the session.
TEST_F(SettingsWindowTest, ClosingWhenNoFileTakesTheSettings_SaysSoInABalloon) {
  InitTrayIcons();
  ekranix::imaging::InitImageObjects();
  const std::intptr_t icon = CatchTrayPicture();
  ASSERT_NE(AddTrayIconWhenShellIsReady(APP_TRAY_ICON, reinterpret_cast<std::intptr_t>(window_), icon, 30000), 0);
  const ekranix::runtime::FilePath kept = IniPath();
  SetIniPath(TemporaryDirectory() + L"Ekranix no such folder\\Ekranix v1.0.ini");
  FillSettingsWindow();
  WriteGadgetText(GADGET_FOLDER, L"C:\\Shots\\");
  StoreSettingsFromWindow();
  SetIniPath(kept);
  EXPECT_EQ(CurrentSettings().PathEkran, L"C:\\Shots\\") << "the session keeps the settings";
  std::wstring text;
  EXPECT_TRUE(PumpMessagesUntil([&] { return FindShownShellTip(true, &text) && text == WideFromText(SETTINGS_NOT_SAVED_TEXT) + L"\u00A0\u00A0"; },
                                20000))
      << TextFromWide(text);
  RemoveAllTrayIcons();
  ekranix::imaging::FreeAllImageObjects();
}

struct AutostartCase {
  const char* rule;
  int box;
  const wchar_t* before;  // nullptr: no value; L"*": a long value (300 characters); L"self": this program's
  const wchar_t* after;   // nullptr: no value; L"self": this program's quoted path
  const BYTE* mark;       // the StartupApproved mark before (12 bytes), nullptr for none
  bool mark_after;        // whether a mark is there after
};

constexpr BYTE kMarkOff[12] = {3, 0, 0, 0, 0x10, 0x2A, 0x5C, 0x7B, 0x3E, 0x4F, 0xDA, 0x01};
constexpr BYTE kMarkOn[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

void WriteApprovedMark(const BYTE* mark) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kApprovedKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"Ekranix", 0, REG_BINARY, mark, 12);
  RegCloseKey(key);
}
bool ApprovedMarkIsThere() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kApprovedKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool there = RegQueryValueExW(key, L"Ekranix", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return there;
}
void DeleteApprovedMark() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kApprovedKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, L"Ekranix");
  RegCloseKey(key);
}

TEST_F(SettingsWindowTest, ClosingBringsTheRunValueInLineWithTheBox) {
  const std::wstring too_long = L"\"C:\\" + std::wstring(300, L'x') + L".exe\"";
  const AutostartCase cases[] = {
      {"ticked, no value: written with the quoted path", 1, nullptr, L"self", nullptr, false},
      {"ticked, our own value: kept", 1, L"self", L"self", nullptr, false},
      {"ticked, another path (the program moved): rewritten", 1, L"C:\\Other\\prog.exe", L"self", nullptr, false},
      {"ticked, an empty value there: rewritten", 1, L"", L"self", nullptr, false},
      {"ticked, a long value of another path: rewritten", 1, L"*", L"self", nullptr, false},
      {"ticked, switched off in Task Manager: the mark goes, the value stays", 1, L"self", L"self", kMarkOff, false},
      {"ticked, a mark that says on: left", 1, L"self", L"self", kMarkOn, true},
      {"unticked, a value there: deleted", 0, L"\"C:\\Tools\\Ekranix.exe\"", nullptr, nullptr, false},
      {"unticked, a long value: deleted all the same", 0, L"*", nullptr, nullptr, false},
      {"unticked, no value: nothing", 0, nullptr, nullptr, nullptr, false},
      {"unticked, an off mark: left for Windows", 0, L"self", nullptr, kMarkOff, true},
  };
  FillSettingsWindow();
  for (const AutostartCase& c : cases) {
    SCOPED_TRACE(c.rule);
    DeleteRunValue();
    DeleteApprovedMark();
    if (c.before) {
      const std::wstring before(c.before);
      WriteRunValue(before == L"*" ? too_long : before == L"self" ? QuotedOwnPath() : before);
    }
    if (c.mark) WriteApprovedMark(c.mark);
    WriteGadgetState(9, c.box);
    StoreSettingsFromWindow();
    EXPECT_EQ(ApprovedMarkIsThere(), c.mark_after);
    DeleteApprovedMark();
    const RunValue value = ReadRunValue();
    if (!c.after) {
      EXPECT_FALSE(value.found) << TextFromWide(value.text);
    } else {
      EXPECT_TRUE(value.found);
      EXPECT_EQ(value.text, std::wstring(c.after) == L"self" ? QuotedOwnPath() : std::wstring(c.after));
    }
    EXPECT_EQ(CurrentSettings().AutoRunState, c.box);
  }
}

}  // namespace

namespace {

// The width in pixels of a control's text in the control's own font.
int TextWidthIn(HWND control) {
  const std::wstring text = [control] {
    wchar_t buffer[512] = L"";
    GetWindowTextW(control, buffer, 512);
    return std::wstring(buffer);
  }();
  const HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

TEST_F(SettingsWindowTest, AKeyThatCannotBeHad_GetsItsNoteUnderTheKeyLabels_AndOnlyThatKey) {
  const struct {
    bool wholeScreen, activeWindow;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wholeScreen) + std::to_string(c.activeWindow));
    CloseAllWindowObjects();
    BuildSettingsWindow();
    window_ = AsWindow(WindowObjectHandle(SETTINGS_WINDOW));
    ASSERT_NE(window_, nullptr);
    ShowKeysNotTaken(c.wholeScreen, c.activeWindow);
    const struct {
      int number;
      bool made;
      bool activeWindowKey;
      int y;
    } notes[] = {{GADGET_WHOLE_SCREEN_KEY_NOTE, c.wholeScreen, false, 215},
                 {GADGET_ACTIVE_WINDOW_KEY_NOTE, c.activeWindow, true, 230}};
    for (const auto& note : notes) {
      const HWND control = Gadget(note.number);
      ASSERT_EQ(control != nullptr, note.made) << note.number;
      if (!control) continue;
      EXPECT_EQ(ClassOf(control), L"Static");
      EXPECT_EQ(WindowText(control), WideFromText(KeyNotTakenNote(note.activeWindowKey)));
      const RECT rect = ChildRectIn(window_, control);
      EXPECT_EQ(rect.left, 10);
      EXPECT_EQ(rect.top, note.y);
      EXPECT_EQ(rect.right - rect.left, 360);
      EXPECT_EQ(rect.bottom - rect.top, 15);
      // The window's ordinary font, and the whole text in the label.
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
      EXPECT_LE(TextWidthIn(control), rect.right - rect.left);
      // Between the key labels and the clipboard box, on none of them; the two boxes and the
      // window's bottom moved down for the notes.
      EXPECT_GE(rect.top, ChildRectIn(window_, Gadget(13)).bottom);
      EXPECT_LE(rect.bottom, ChildRectIn(window_, Gadget(GADGET_CLIPBOARD)).top);
      EXPECT_LE(ChildRectIn(window_, Gadget(GADGET_CLIPBOARD)).bottom, ChildRectIn(window_, Gadget(GADGET_AUTOSTART)).top);
      RECT client{};
      GetClientRect(window_, &client);
      EXPECT_LE(ChildRectIn(window_, Gadget(GADGET_AUTOSTART)).bottom, client.bottom);
      EXPECT_EQ(client.bottom, 276 + 30);
    }
  }
}

}  // namespace
