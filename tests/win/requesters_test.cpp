// The requesters driven as a user drives them: a second thread finds the real dialog,
// checks the program's windows while it is open and presses its buttons with real mouse
// clicks (xdotool on the X display).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "windowing/requesters.h"
#include "windowing/shell_utilities.h"
#include "services/wide_text.h"
#include "test_support.h"

using namespace ekranix::runtime;
using ekranix::testing::FolderBrowserSelection;
using ekranix::testing::PumpMessagesUntil;
using ekranix::testing::WaitForFolderBrowserSelection;
using ekranix::testing::RunUnixShell;

namespace {

const wchar_t kTitle[] = L"Ekranix \x041F\x0440\x043E\x0431\x0430";  // "Ekranix Проба"

// Left button presses per test window.
std::atomic<int> presses_on_other{0};

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN && GetWindowLongPtrW(window, GWLP_USERDATA) == 1) ++presses_on_other;
  return DefWindowProcW(window, message, wparam, lparam);
}

// A real click in the middle of a window, through the X display.
bool ClickWithMouse(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return false;
  const long x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
  return RunUnixShell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1") == 0;
}

struct DialogSearch {
  HWND dialog = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM data) {
  wchar_t class_name[32] = {};
  GetClassNameW(window, class_name, 31);
  if (std::wstring(class_name) == L"#32770" && IsWindowVisible(window)) {
    reinterpret_cast<DialogSearch*>(data)->dialog = window;
    return FALSE;
  }
  return TRUE;
}

// On a second thread: waits for a dialog of the requester's thread, runs while_open on
// it, then clicks its button. When no dialog comes, ends the requester's modal loop with
// WM_QUIT so that the test fails instead of hanging.
class DialogDriver {
 public:
  DialogDriver(int button, std::function<void(HWND)> while_open)
      : requester_thread_(GetCurrentThreadId()), thread_([this, button, while_open] {
          DialogSearch search;
          for (int i = 0; i < 1200 && !search.dialog; ++i) {
            Sleep(50);
            EnumThreadWindows(requester_thread_, FindDialog, reinterpret_cast<LPARAM>(&search));
          }
          if (!search.dialog) {
            PostThreadMessageW(requester_thread_, WM_QUIT, 0, 0);
            return;
          }
          found_ = true;
          // A folder browser has settled on its selection (a message box has no tree).
          if (!FolderBrowserSelection(search.dialog).empty()) WaitForFolderBrowserSelection(search.dialog, L"");
          while_open(search.dialog);
          HWND control = GetDlgItem(search.dialog, button);
          clicked_ = control && IsWindowEnabled(control) && ClickWithMouse(control);
          // A click that does not close the dialog would leave the test hanging.
          for (int i = 0; i < 600 && IsWindow(search.dialog); ++i) Sleep(50);
          if (IsWindow(search.dialog)) PostMessageW(search.dialog, WM_COMMAND, button, 0);
        }) {}
  ~DialogDriver() { Join(); }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;
  void Join() {
    if (thread_.joinable()) thread_.join();
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  bool found() const { return found_; }
  bool clicked() const { return clicked_; }

 private:
  DWORD requester_thread_;
  std::atomic<bool> found_{false};
  std::atomic<bool> clicked_{false};
  std::thread thread_;
};

BOOL CALLBACK CollectText(HWND child, LPARAM data) {
  wchar_t text[512] = {};
  GetWindowTextW(child, text, 511);
  *reinterpret_cast<std::wstring*>(data) += std::wstring(text) + L"\n";
  return TRUE;
}

// The texts of all controls of a dialog, one a line.
std::wstring ChildTexts(HWND dialog) {
  std::wstring texts;
  EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// The program's windows: the owner in front, another visible one, a hidden one and one
// that is disabled already. They are made once for all tests (hiding a window under Wine
// without a window manager takes seconds) and put back into these states before each test.
class RequestersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = CountingProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = L"EkranixRequesterTest";
    RegisterClassW(&window_class);
    owner_ = MakeWindow(L"owner", 100, 100);
    other_ = MakeWindow(L"other", 1500, 80);
    SetWindowLongPtrW(other_, GWLP_USERDATA, 1);
    hidden_ = MakeWindow(L"hidden", 1500, 400);
    disabled_ = MakeWindow(L"disabled", 1500, 700);
    ShowWindow(owner_, SW_SHOWNORMAL);
    ShowWindow(other_, SW_SHOWNOACTIVATE);
    ShowWindow(disabled_, SW_SHOWNOACTIVATE);
  }
  static void TearDownTestSuite() {
    for (HWND* window : {&owner_, &other_, &hidden_, &disabled_}) {
      if (*window) DestroyWindow(*window);
      *window = nullptr;
    }
    UnregisterClassW(L"EkranixRequesterTest", GetModuleHandleW(nullptr));
  }
  void SetUp() override {
    presses_on_other = 0;
    ASSERT_TRUE(owner_ && other_ && hidden_ && disabled_);
    EnableWindow(owner_, TRUE);
    EnableWindow(other_, TRUE);
    EnableWindow(hidden_, TRUE);
    EnableWindow(disabled_, FALSE);
    SetForegroundWindow(owner_);
    ASSERT_TRUE(PumpMessagesUntil([&] { return GetForegroundWindow() == owner_; }, 5000));
    ASSERT_EQ(RequesterOwnerWindow(), reinterpret_cast<std::intptr_t>(owner_));
  }
  static HWND MakeWindow(const wchar_t* title, int x, int y) {
    return CreateWindowExW(0, L"EkranixRequesterTest", title, WS_POPUP | WS_BORDER | WS_CAPTION, x, y, 300, 200,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  // The other windows as the lock must leave them while a requester is open.
  static bool LockedAsExpected() {
    return !IsWindowEnabled(other_) && IsWindowEnabled(hidden_) && !IsWindowVisible(hidden_) &&
           !IsWindowEnabled(disabled_);
  }
  static bool UnlockedAsExpected() {
    return IsWindowEnabled(other_) && IsWindowEnabled(hidden_) && !IsWindowEnabled(disabled_) &&
           IsWindowEnabled(owner_);
  }
  static HWND owner_, other_, hidden_, disabled_;
};
HWND RequestersTest::owner_ = nullptr;
HWND RequestersTest::other_ = nullptr;
HWND RequestersTest::hidden_ = nullptr;
HWND RequestersTest::disabled_ = nullptr;

// --- The window lock on its own ---

TEST_F(RequestersTest, Lock_DisablesVisibleEnabledWindowsButTheForeground_UnlockRestoresThem) {
  LockRequesterWindows();
  EXPECT_TRUE(IsWindowEnabled(owner_)) << "the foreground window stays enabled";
  EXPECT_TRUE(LockedAsExpected());
  UnlockRequesterWindows();
  EXPECT_TRUE(UnlockedAsExpected());
}

TEST_F(RequestersTest, Lock_TouchesOnlyWindowsOfTheCallingThread) {
  std::atomic<bool> other_thread_done{false};
  std::thread other_thread([&] {
    LockRequesterWindows();
    UnlockRequesterWindows();
    other_thread_done = true;
  });
  other_thread.join();
  EXPECT_TRUE(other_thread_done);
  EXPECT_TRUE(UnlockedAsExpected());
  LockRequesterWindows();
  std::thread unlocking_thread([] { UnlockRequesterWindows(); });
  unlocking_thread.join();
  EXPECT_FALSE(IsWindowEnabled(other_)) << "another thread's unlock enables nothing of ours";
  UnlockRequesterWindows();
  EXPECT_TRUE(UnlockedAsExpected());
}

// --- The message box ---

TEST_F(RequestersTest, ShowMessage_LocksTheOtherWindowsUntilItIsClosed) {
  bool locked = false, owned = false;
  std::wstring title, texts;
  HWND box = nullptr;
  DialogDriver driver(IDOK, [&](HWND dialog) {
    box = dialog;
    locked = LockedAsExpected() && !IsWindowEnabled(owner_);
    owned = GetWindow(dialog, GW_OWNER) == owner_;
    wchar_t text[256] = {};
    GetWindowTextW(dialog, text, 255);
    title = text;
    texts = ChildTexts(dialog);
    // A real click on the disabled window; the click on OK that follows closes the box
    // only after this one went through the same queue.
    ClickWithMouse(other_);
  });
  const int result = ShowMessage(TextFromWide(kTitle), "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5 (message)", 64);
  driver.Join();
  ASSERT_TRUE(driver.found()) << "no message box appeared";
  EXPECT_TRUE(driver.clicked());
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(locked);
  EXPECT_TRUE(owned) << "the foreground window of the program owns the box";
  EXPECT_EQ(title, kTitle);
  EXPECT_NE(texts.find(L"\x0421\x043E\x043E\x0431\x0449\x0435\x043D\x0438\x0435 (message)"), std::wstring::npos)
      << "texts: " << TextFromWide(texts);
  EXPECT_EQ(presses_on_other, 0) << "the disabled window took a click";

  EXPECT_TRUE(UnlockedAsExpected());
  ASSERT_TRUE(ClickWithMouse(other_));
  EXPECT_TRUE(PumpMessagesUntil([] { return presses_on_other == 1; }, 10000)) << "the window reacts again";
}

// --- The folder browser ---

class ChooseFolderTest : public RequestersTest {
 protected:
  void SetUp() override {
    RequestersTest::SetUp();
    folder_ = TemporaryDirectory() + L"Ekranix \x0432\x044B\x0431\x043E\x0440";  // "Ekranix выбор"
    // Letters that Windows-1251 does not have: é, Қ, 截图.
    other_ = TemporaryDirectory() + L"Ekranix Jos\x00E9 \x049A \x622A\x56FE";
    for (const std::wstring& folder : {folder_, other_}) {
      CreateDirectoryW(folder.c_str(), nullptr);
      ASSERT_EQ(FileSizeOrKind(folder), FILE_KIND_FOLDER);
    }
  }
  void TearDown() override {
    RemoveDirectoryW(folder_.c_str());
    RemoveDirectoryW(other_.c_str());
  }
  std::wstring folder_, other_;
};

TEST_F(ChooseFolderTest, Cancelled_GivesEmptyText_InItsOwnSession) {
  bool locked = false;
  std::wstring texts;
  DialogDriver driver(IDCANCEL, [&](HWND dialog) {
    locked = LockedAsExpected();
    texts = ChildTexts(dialog);
  });
  const std::wstring chosen = ChooseFolder(TextFromWide(kTitle), folder_ + L"\\");
  driver.Join();
  ASSERT_TRUE(driver.found()) << "no folder browser appeared";
  EXPECT_TRUE(driver.clicked());
  EXPECT_EQ(chosen, L"");
  EXPECT_TRUE(locked);
  EXPECT_NE(texts.find(kTitle), std::wstring::npos) << "the title is shown: " << TextFromWide(texts);
  EXPECT_TRUE(UnlockedAsExpected());
}

struct AcceptCase {
  const char* rule;
  std::wstring initial;   // empty: the test's own folder, with the suffix
  const wchar_t* suffix;
  std::wstring expected;  // empty: the initial folder with one backslash
};

TEST_F(ChooseFolderTest, Accepted_GivesThePreselectedFolderWithOneTrailingBackslash_InItsOwnSession) {
  const std::vector<AcceptCase> cases = {
      {"a folder given with a backslash", L"", L"\\", L""},
      {"a folder given without a backslash", L"", L"", L""},
      {"a drive root", L"C:\\", L"", L"C:\\"},
      {"a folder with letters Windows-1251 does not have", other_ + L"\\", L"", other_ + L"\\"},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::wstring initial = c.initial.empty() ? folder_ + c.suffix : c.initial;
    const std::wstring expected = c.expected.empty() ? folder_ + L"\\" : c.expected;
    bool locked = false;
    DialogDriver driver(IDOK, [&](HWND dialog) {
      locked = LockedAsExpected();
      WaitForFolderBrowserSelection(dialog, expected.substr(0, expected.size() - 1));
    });
    const std::wstring chosen = ChooseFolder(TextFromWide(kTitle), initial);
    driver.Join();
    ASSERT_TRUE(driver.found()) << "no folder browser appeared";
    EXPECT_TRUE(driver.clicked());
    EXPECT_EQ(chosen, expected);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(UnlockedAsExpected());
  }
}

}  // namespace
