// The hotkey table against the system's real RegisterHotKey, and the hotkey wait with key
// presses sent by a second program through SendInput.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "integration/hotkeys_win.h"
#include "integration/hotkeys_win_testing.h"
#include "integration/keyboard_hook_win.h"
#include "integration/keyboard_hook_win_testing.h"
#include "windowing/window_objects.h"
#include "test_support.h"

using namespace ekranix::integration;
using ekranix::runtime::EventMessageWParam;
using ekranix::testing::HelperProgramPath;
using ekranix::testing::ReadFileBytes;
using ekranix::testing::RunTestsInFreshProcess;
using ekranix::testing::RunWindowsProgram;
using ekranix::testing::StartWindowsProgram;

namespace {

std::vector<std::string> runs;
void RunAll() { runs.push_back("all"); }
void RunWin() { runs.push_back("win"); }
void RunOther() { runs.push_back("other"); }

HWND MakeWindow(const wchar_t* title) {
  // Hidden, so that the keys sent to the system go to no window of this test.
  return CreateWindowExW(0, L"Static", title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

// Presses the keys together through SendInput from a second program, as a user would.
// "--repeat 10 44": PrintScreen held, ten key-downs and one key-up.
void PressKeys(const std::wstring& keys) { ASSERT_EQ(RunWindowsProgram(HelperProgramPath("sendkeys.exe"), keys), 0); }

// A second program that holds key combinations before ours asks for them, as Windows' own
// screen-snipping tool holds PrintScreen (tests/win/helpers/key_holder.cpp). Its hotkey ids
// are 1, 2, ... in the order of the combinations; Lines() is what it has written so far:
// "ready", then "hotkey ID" per WM_HOTKEY it received.
class KeyHolder {
 public:
  explicit KeyHolder(const std::wstring& combinations) {
    wchar_t folder[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, folder);
    file_ = std::wstring(folder) + L"key_holder_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(file_.c_str());
    process_ = StartWindowsProgram(HelperProgramPath("key_holder.exe"), L"\"" + file_ + L"\" " + combinations);
  }
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;
  ~KeyHolder() {
    if (const HWND window = FindWindowW(L"EkranixKeyHolder", nullptr)) PostMessageW(window, WM_CLOSE, 0, 0);
    if (process_ && WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
    if (process_) CloseHandle(process_);
    DeleteFileW(file_.c_str());
  }
  std::string Lines() const { return ReadFileBytes(file_); }
  // Waits (at most 10 s) until the holder has written this line.
  bool WaitForLine(const std::string& line) const {
    const DWORD start = GetTickCount();
    while (Lines().find(line + "\n") == std::string::npos) {
      if (GetTickCount() - start > 10000) return false;
      Sleep(10);
    }
    return true;
  }

 private:
  std::wstring file_;
  HANDLE process_ = nullptr;
};

constexpr UINT kOtherEvent = WM_APP + 5;

// True when nobody holds the combination: the system lets a new registration have it.
bool CombinationIsFree(HWND window, UINT modifiers, UINT key) {
  constexpr int kProbeId = 0xBFFF;
  if (!RegisterHotKey(window, kProbeId, modifiers, key)) return false;
  UnregisterHotKey(window, kProbeId);
  return true;
}

// Must run before any other test of this program: nothing has called HotkeyInit yet.
// The hotkey table is process-wide: this runs alone in a process of its own, started by the
// test after it, where nothing has called HotkeyInit yet.
TEST(HotkeysBeforeInit, DISABLED_AloneInItsProcess_RegisterIsRefused_AndNoSlotExists) {
  const HWND window = MakeWindow(L"before");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(HotkeyRegister(window, VK_SNAPSHOT, RunAll, "EkranAll", 0, 0, 0), HOTKEY_BAD_ARGUMENTS);
  EXPECT_EQ(HotkeySlot(0), nullptr);
  EXPECT_EQ(HotkeyTakenBy(0), HotkeyTaken::None);
  EXPECT_TRUE(CombinationIsFree(window, 0, VK_SNAPSHOT));
  // The wait is the window layer's own.
  PostMessageW(window, WM_HOTKEY, 0, 0);
  EXPECT_EQ(HotkeyWaitEvent(), WM_HOTKEY);
  EXPECT_EQ(EventMessageWParam(), 0u);
  DestroyWindow(window);
}

TEST(HotkeysBeforeInit, RegisterIsRefused_AndNoSlotExists) {
  EXPECT_TRUE(RunTestsInFreshProcess(L"HotkeysBeforeInit.DISABLED_AloneInItsProcess_*"));
}

class HotkeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runs.clear();
    first_ = MakeWindow(L"first");
    second_ = MakeWindow(L"second");
    ASSERT_NE(first_, nullptr);
    ASSERT_NE(second_, nullptr);
    EXPECT_EQ(HotkeyInit(), 0);
  }
  void TearDown() override {
    for (int id = 0; id < HOTKEY_SLOTS; ++id)
      if (const HotkeyEntry* slot = HotkeySlot(id)) UnregisterHotKey(slot->window, id);
    DestroyWindow(first_);
    DestroyWindow(second_);
  }
  HWND first_ = nullptr, second_ = nullptr;
};

TEST_F(HotkeysTest, BadArguments_AreRefused_AndTakeNoSlot) {
  const struct {
    const char* what;
    bool window;
    std::int32_t key;
    HotkeyCallback callback;
    const char* name;
  } cases[] = {
      {"virtual key 0", true, 0, RunAll, "EkranAll"},
      {"empty name", true, VK_F21, RunAll, ""},
      {"no callback", true, VK_F21, nullptr, "EkranAll"},
      {"no window", false, VK_F21, RunAll, "EkranAll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HotkeyRegister(c.window ? first_ : nullptr, c.key, c.callback, c.name, 0, 0, 0), HOTKEY_BAD_ARGUMENTS);
    EXPECT_EQ(HotkeySlot(0), nullptr);
    EXPECT_TRUE(CombinationIsFree(second_, 0, VK_F21));
  }
  // The first good registration still gets the first slot.
  EXPECT_EQ(HotkeyRegister(first_, VK_F21, RunAll, "EkranAll", 0, 0, 0), 1u);
  ASSERT_NE(HotkeySlot(0), nullptr);
  EXPECT_EQ(HotkeySlot(0)->name, "EkranAll");
  EXPECT_EQ(HotkeySlot(1), nullptr);
  EXPECT_EQ(HotkeyTakenBy(1), HotkeyTaken::None);
}

TEST_F(HotkeysTest, Registration_FillsTheFirstFreeSlot_AndRegistersItsIdWithTheSystem) {
  std::string name = "EkranAll";
  EXPECT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunAll, name, 0, 0, 0), 1u);
  name = "changed afterwards";
  EXPECT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunWin, "EkranWin", 0, 0, 1), 1u);
  const struct {
    std::int32_t id;
    const char* name;
    HotkeyCallback callback;
  } expected[] = {{0, "EkranAll", RunAll}, {1, "EkranWin", RunWin}};
  for (const auto& e : expected) {
    const HotkeyEntry* slot = HotkeySlot(e.id);
    ASSERT_NE(slot, nullptr) << e.id;
    EXPECT_EQ(slot->id, e.id);
    EXPECT_EQ(slot->name, e.name);  // a copy of the caller's text
    EXPECT_EQ(slot->virtualKey, VK_SNAPSHOT);
    EXPECT_EQ(slot->callback, e.callback);
    EXPECT_EQ(slot->window, first_);
  }
  EXPECT_FALSE(CombinationIsFree(second_, 0, VK_SNAPSHOT));
  EXPECT_FALSE(CombinationIsFree(second_, MOD_CONTROL, VK_SNAPSHOT));
  // The system knows them under the slot numbers.
  EXPECT_TRUE(UnregisterHotKey(first_, 0));
  EXPECT_TRUE(UnregisterHotKey(first_, 1));
  EXPECT_TRUE(CombinationIsFree(second_, 0, VK_SNAPSHOT));
}

TEST_F(HotkeysTest, SecondPrintScreenForAnotherWindow_IsRefusedButKeepsItsSlot) {
  EXPECT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunAll, "EkranAll", 0, 0, 0), 1u);
  EXPECT_EQ(HotkeyRegister(second_, VK_SNAPSHOT, RunOther, "EkranAll", 0, 0, 0), 0u);  // same name too
  const HotkeyEntry* kept = HotkeySlot(1);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->window, second_);
  EXPECT_EQ(kept->callback, RunOther);
  EXPECT_EQ(kept->name, "EkranAll");
  EXPECT_EQ(HotkeyRegister(second_, VK_SNAPSHOT, RunWin, "EkranWin", 0, 0, 1), 1u);
  ASSERT_NE(HotkeySlot(2), nullptr);
  EXPECT_EQ(HotkeySlot(2)->name, "EkranWin");
}

TEST_F(HotkeysTest, ModifierFlags_CountOnlyWhenExactlyOne) {
  const struct {
    std::int32_t shift, alt, ctrl;
    UINT modifiers;
  } cases[] = {
      {0, 0, 0, 0},
      {1, 0, 0, MOD_SHIFT},
      {0, 1, 0, MOD_ALT},
      {0, 0, 1, MOD_CONTROL},
      {1, 1, 1, MOD_SHIFT | MOD_ALT | MOD_CONTROL},
      {2, 0, 0, 0},
      {-1, 1, 0, MOD_ALT},
      {1, 0, 7, MOD_SHIFT},
      {0x101, 0x10001, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.shift) + "," + std::to_string(c.alt) + "," + std::to_string(c.ctrl));
    EXPECT_EQ(HotkeyModifiers(c.shift, c.alt, c.ctrl), c.modifiers);
    ASSERT_EQ(HotkeyInit(), 0);
    ASSERT_EQ(HotkeyRegister(first_, VK_F23, RunAll, "Probe", c.shift, c.alt, c.ctrl), 1u);
    // The system holds exactly that combination: it refuses it to another window, and a
    // neighbouring one (Shift toggled) is still free.
    EXPECT_FALSE(CombinationIsFree(second_, c.modifiers, VK_F23));
    EXPECT_TRUE(CombinationIsFree(second_, c.modifiers ^ MOD_SHIFT, VK_F23));
    UnregisterHotKey(first_, 0);
  }
}

TEST_F(HotkeysTest, The1002ndAcceptedRegistration_FindsTheTableFull) {
  for (int i = 0; i < HOTKEY_SLOTS; ++i) {
    // The system takes the first one and refuses the same combination after it; each
    // still takes its slot.
    const std::uint32_t result =
        HotkeyRegister(i % 2 ? second_ : first_, VK_F22, RunOther, "Slot" + std::to_string(i), 1, 1, 1);
    ASSERT_EQ(result, i == 0 ? 1u : 0u) << i;
  }
  ASSERT_NE(HotkeySlot(1000), nullptr);
  EXPECT_EQ(HotkeySlot(1000)->name, "Slot1000");
  EXPECT_EQ(HotkeySlot(1000)->window, first_);
  EXPECT_EQ(HotkeySlot(1001), nullptr);
  EXPECT_EQ(HotkeySlot(-1), nullptr);
  // The first took the combination, the others were refused; outside the table nothing is taken.
  EXPECT_EQ(HotkeyTakenBy(0), HotkeyTaken::Registered);
  EXPECT_EQ(HotkeyTakenBy(1000), HotkeyTaken::None);
  EXPECT_EQ(HotkeyTakenBy(1001), HotkeyTaken::None);
  EXPECT_EQ(HotkeyTakenBy(-1), HotkeyTaken::None);
  EXPECT_EQ(HotkeyRegister(first_, VK_F20, RunAll, "Slot1001", 0, 0, 0), HOTKEY_TABLE_FULL);
  EXPECT_TRUE(CombinationIsFree(second_, 0, VK_F20));
  // The arguments are looked at first.
  EXPECT_EQ(HotkeyRegister(first_, 0, RunAll, "Slot1001", 0, 0, 0), HOTKEY_BAD_ARGUMENTS);
  // A new table is empty again.
  UnregisterHotKey(first_, 0);
  ASSERT_EQ(HotkeyInit(), 0);
  EXPECT_EQ(HotkeySlot(0), nullptr);
  EXPECT_EQ(HotkeyRegister(first_, VK_F20, RunAll, "Again", 0, 0, 0), 1u);
  EXPECT_EQ(HotkeySlot(0)->name, "Again");
}

TEST_F(HotkeysTest, ThreeQuickPrintScreens_RunThreeCallbacksInOneWait_WhichReturnsTheNextOtherEvent) {
  ASSERT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunAll, "EkranAll", 0, 0, 0), 1u);
  ASSERT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunWin, "EkranWin", 0, 0, 1), 1u);
  for (int press = 0; press < 3; ++press) PressKeys(L"44");
  PostMessageW(first_, kOtherEvent, 77, 0);
  EXPECT_EQ(HotkeyWaitEvent(), static_cast<int>(kOtherEvent));
  EXPECT_EQ(runs, (std::vector<std::string>{"all", "all", "all"}));
  EXPECT_EQ(EventMessageWParam(), 77u);
}

TEST_F(HotkeysTest, EachKeyCombination_RunsOnlyItsOwnCallback) {
  ASSERT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunAll, "EkranAll", 0, 0, 0), 1u);
  ASSERT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunWin, "EkranWin", 0, 0, 1), 1u);
  // PrintScreen, Ctrl+PrintScreen, Shift+PrintScreen, Alt+PrintScreen, Ctrl+PrintScreen.
  for (const wchar_t* keys : {L"44", L"17 44", L"16 44", L"18 44", L"17 44"}) PressKeys(keys);
  PostMessageW(first_, kOtherEvent, 0, 0);
  EXPECT_EQ(HotkeyWaitEvent(), static_cast<int>(kOtherEvent));
  EXPECT_EQ(runs, (std::vector<std::string>{"all", "win", "win"}));
}

TEST_F(HotkeysTest, HotkeyMessageOfNoFilledSlot_IsReturnedLikeAnyMessage) {
  ASSERT_EQ(HotkeyRegister(first_, VK_F19, RunAll, "Filled", 0, 0, 0), 1u);
  for (WPARAM id : {WPARAM(1), WPARAM(1000), WPARAM(1001), static_cast<WPARAM>(-1), static_cast<WPARAM>(-2)}) {
    PostMessageW(first_, WM_HOTKEY, id, 0);
    EXPECT_EQ(HotkeyWaitEvent(), WM_HOTKEY) << id;
    EXPECT_EQ(EventMessageWParam(), id);
  }
  EXPECT_TRUE(runs.empty());
  // Slot 0 is filled: its message is not returned, the one after it is.
  PostMessageW(first_, WM_HOTKEY, 0, 0);
  PostMessageW(first_, kOtherEvent, 0, 0);
  EXPECT_EQ(HotkeyWaitEvent(), static_cast<int>(kOtherEvent));
  EXPECT_EQ(runs, std::vector<std::string>{"all"});
}

// A hotkey that arrives while a callback runs waits until that callback has ended.
int nestedRuns = 0;
HWND nestedWindow = nullptr;
void RunAndPressAgain() {
  runs.push_back("start");
  if (++nestedRuns == 1) {
    PostMessageW(nestedWindow, WM_HOTKEY, 0, 0);
    PostMessageW(nestedWindow, kOtherEvent, 0, 0);
  }
  runs.push_back("end");
}

TEST_F(HotkeysTest, CallbacksRunOneAfterAnother_InTheOrderTheMessagesCame) {
  nestedRuns = 0;
  nestedWindow = first_;
  ASSERT_EQ(HotkeyRegister(first_, VK_F19, RunAndPressAgain, "Nested", 0, 0, 0), 1u);
  PostMessageW(first_, WM_HOTKEY, 0, 0);
  EXPECT_EQ(HotkeyWaitEvent(), static_cast<int>(kOtherEvent));
  EXPECT_EQ(runs, (std::vector<std::string>{"start", "end", "start", "end"}));
}

// The system refuses what another program holds; those keys come through the hook, which
// takes exactly the program's combinations and lets every other key by.
TEST_F(HotkeysTest, KeysHeldByAnotherProgram_ComeThroughTheHook_WhichTakesOnlyThoseCombinations) {
  // PrintScreen, Ctrl+PrintScreen and Shift+PrintScreen, as hotkeys 1, 2 and 3.
  const KeyHolder holder(L"0:44 2:44 4:44");
  ASSERT_TRUE(holder.WaitForLine("ready")) << holder.Lines();
  EXPECT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunAll, "EkranAll", 0, 0, 0), 0u);
  EXPECT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunWin, "EkranWin", 0, 0, 1), 0u);
  ASSERT_EQ(HotkeyTakenBy(0), HotkeyTaken::None);
  ASSERT_EQ(HotkeyTakenBy(1), HotkeyTaken::None);
  EXPECT_EQ(KeyboardHookThreadId(), 0u);
  ASSERT_EQ(HotkeyHookRefused(), 2);
  EXPECT_EQ(HotkeyTakenBy(0), HotkeyTaken::Hooked);
  EXPECT_EQ(HotkeyTakenBy(1), HotkeyTaken::Hooked);
  EXPECT_NE(KeyboardHookThreadId(), 0u);
  EXPECT_NE(KeyboardHookThreadId(), GetCurrentThreadId());

  // Each combination, and a modifier alone, then a key the hook has nothing to do with.
  for (const wchar_t* keys : {L"44", L"17 44", L"18 44", L"16 44", L"17 16 44", L"17", L"130"}) PressKeys(keys);
  PostMessageW(first_, kOtherEvent, 0, 0);
  EXPECT_EQ(HotkeyWaitEvent(), static_cast<int>(kOtherEvent));
  EXPECT_EQ(runs, (std::vector<std::string>{"all", "win"}));
  // The holder saw Shift+PrintScreen, which came after the two that were taken from it.
  ASSERT_TRUE(holder.WaitForLine("hotkey 3")) << holder.Lines();
  EXPECT_EQ(holder.Lines(), "ready\nhotkey 3\n");

  // Without the hook, the holder has its keys again.
  HotkeyReleaseHook();
  EXPECT_EQ(KeyboardHookThreadId(), 0u);
  EXPECT_EQ(HotkeyTakenBy(0), HotkeyTaken::None);
  PressKeys(L"17 44");
  PressKeys(L"44");
  ASSERT_TRUE(holder.WaitForLine("hotkey 1")) << holder.Lines();
  EXPECT_EQ(holder.Lines(), "ready\nhotkey 3\nhotkey 2\nhotkey 1\n");
  PostMessageW(first_, kOtherEvent, 0, 0);
  EXPECT_EQ(HotkeyWaitEvent(), static_cast<int>(kOtherEvent));
  EXPECT_EQ(runs, (std::vector<std::string>{"all", "win"}));
}

TEST_F(HotkeysTest, NothingRefused_NothingHooked) {
  ASSERT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunAll, "EkranAll", 0, 0, 0), 1u);
  EXPECT_EQ(HotkeyTakenBy(0), HotkeyTaken::Registered);
  EXPECT_EQ(HotkeyHookRefused(), 0);
  EXPECT_EQ(KeyboardHookThreadId(), 0u);
  EXPECT_EQ(HotkeyTakenBy(0), HotkeyTaken::Registered);
}

// The keyboard's auto-repeat of a held key: ten key-downs and one key-up are one press.
// The system's registration asks for the same with MOD_NOREPEAT, which Windows honours from
// Windows 7 on; Wine 8 does not (it posts a WM_HOTKEY for every key-down), so only the
// hook's own handling of repeats can be seen here.
TEST_F(HotkeysTest, HeldKey_RunsItsHookedCallbackOnce) {
  const KeyHolder holder(L"0:44 2:44");
  ASSERT_TRUE(holder.WaitForLine("ready")) << holder.Lines();
  ASSERT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunAll, "EkranAll", 0, 0, 0), 0u);
  ASSERT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunWin, "EkranWin", 0, 0, 1), 0u);
  ASSERT_EQ(HotkeyHookRefused(), 2);
  PressKeys(L"--repeat 10 44");
  PressKeys(L"--repeat 10 17 44");
  PressKeys(L"44");  // a press after the held one is a press again
  PostMessageW(first_, kOtherEvent, 0, 0);
  EXPECT_EQ(HotkeyWaitEvent(), static_cast<int>(kOtherEvent));
  EXPECT_EQ(runs, (std::vector<std::string>{"all", "win", "all"}));
  HotkeyReleaseHook();
  EXPECT_EQ(holder.Lines(), "ready\n");
}

// The hook thread never waits behind others, and the hook is put in again at a resume from
// sleep and at the unlock of the session (after the hook was removed without a word, as
// Windows removes a slow one), not at other power or session changes.
TEST_F(HotkeysTest, TheHookThreadIsTimeCritical_AndResumeAndUnlockPutTheHookInAgain) {
  const KeyHolder holder(L"0:44");
  ASSERT_TRUE(holder.WaitForLine("ready")) << holder.Lines();
  ASSERT_EQ(HotkeyRegister(first_, VK_SNAPSHOT, RunAll, "EkranAll", 0, 0, 0), 0u);
  ASSERT_EQ(HotkeyHookRefused(), 1);
  const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, KeyboardHookThreadId());
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_TIME_CRITICAL);
  CloseHandle(thread);
  const struct {
    const char* what;
    UINT message;
    WPARAM wparam;
    bool again;
  } cases[] = {
      {"resume, the user woke it", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, true},
      {"automatic resume", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, true},
      {"session unlocked", WM_WTSSESSION_CHANGE, 0x8, true},
      {"session locked", WM_WTSSESSION_CHANGE, 0x7, false},
      {"going to sleep", WM_POWERBROADCAST, PBT_APMSUSPEND, false},
  };
  std::string holder_got = "ready\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runs.clear();
    ASSERT_TRUE(KeyboardHookDropSilently());
    LRESULT answer = 0;
    EXPECT_FALSE(HotkeyWatchMessage(first_, c.message, c.wparam, 0, &answer));
    PressKeys(L"44");
    if (!c.again) {
      holder_got += "hotkey 1\n";
      const DWORD start = GetTickCount();
      while (holder.Lines() != holder_got && GetTickCount() - start < 10000) Sleep(10);
    }
    PostMessageW(first_, kOtherEvent, 0, 0);
    EXPECT_EQ(HotkeyWaitEvent(), static_cast<int>(kOtherEvent));
    EXPECT_EQ(runs, c.again ? std::vector<std::string>{"all"} : std::vector<std::string>{});
    EXPECT_EQ(holder.Lines(), holder_got);
    KeyboardHookReinstall();
  }
  HotkeyReleaseHook();
}

// --- Hotkeys while another loop of the thread runs ---------------------------------------
// A window of the window layer, whose procedure hands a WM_HOTKEY that another loop
// dispatches to the hotkey module. The loops are the tray menu's and a message box's, with
// F19 pressed through SendInput from inside them (from a timer that only a loop dispatches).
constexpr UINT kF19 = 130;
constexpr wchar_t kBoxTitle[] = L"hotkey box";
HWND loopWindow = nullptr;
bool pressedInLoop = false;
std::string loopSeen;  // what the callback found on the screen when it ran

// Ends whichever loop runs: the menu, or the message box with its OK button.
void EndLoops() {
  EndMenu();
  if (const HWND box = FindWindowW(L"#32770", kBoxTitle)) PostMessageW(box, WM_COMMAND, IDOK, 0);
}
void CALLBACK EndLoopsLate(HWND, UINT, UINT_PTR, DWORD) { EndLoops(); }  // a test that fails still ends

void ShootInLoop() {
  const HWND menu = FindWindowW(L"#32768", nullptr);
  const HWND box = FindWindowW(L"#32770", kBoxTitle);
  loopSeen = menu && IsWindowVisible(menu) ? "menu" : box && IsWindowVisible(box) ? "box" : "nothing";
  runs.push_back("shot with " + loopSeen);
  EndLoops();
}

void CALLBACK PressInLoop(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (pressedInLoop) return;
  pressedInLoop = true;
  RunWindowsProgram(HelperProgramPath("sendkeys.exe"), std::to_wstring(kF19));
}

void RunMenuLoop() {
  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, L"item");
  SetForegroundWindow(loopWindow);
  TrackPopupMenu(menu, TPM_RETURNCMD, 300, 300, 0, loopWindow, nullptr);
  DestroyMenu(menu);
}
void RunBoxLoop() { MessageBoxW(loopWindow, L"PrintScreen", kBoxTitle, MB_OK); }

class HotkeysInOtherLoops : public ::testing::Test {
 protected:
  void SetUp() override {
    runs.clear();
    pressedInLoop = false;
    loopSeen.clear();
    ekranix::runtime::InitWindowLayer();
    loopWindow = reinterpret_cast<HWND>(
        ekranix::runtime::OpenWindowObject(0, 10, 10, 200, 100, "loop owner", ekranix::runtime::WINDOW_INVISIBLE));
    ASSERT_NE(loopWindow, nullptr);
    ASSERT_EQ(HotkeyInit(), 0);
  }
  void TearDown() override {
    ekranix::runtime::SetWindowHook(nullptr);
    for (int id = 0; id < HOTKEY_SLOTS; ++id)
      if (const HotkeyEntry* slot = HotkeySlot(id)) UnregisterHotKey(slot->window, id);
    ekranix::runtime::CloseAllWindowObjects();
  }
};

TEST_F(HotkeysInOtherLoops, HotkeyPressedWhileAMenuOrABoxIsOpen_RunsAtOnceInsideThatLoop) {
  ASSERT_EQ(HotkeyRegister(loopWindow, kF19, ShootInLoop, "InLoop", 0, 0, 0), 1u);
  const struct {
    const char* loop;
    void (*run)();
  } loops[] = {{"menu", RunMenuLoop}, {"box", RunBoxLoop}};
  for (const auto& loop : loops) {
    SCOPED_TRACE(loop.loop);
    runs.clear();
    pressedInLoop = false;
    const UINT_PTR late = SetTimer(nullptr, 0, 15000, EndLoopsLate);
    SetTimer(nullptr, 0, 300, PressInLoop);
    loop.run();
    KillTimer(nullptr, late);
    EXPECT_TRUE(pressedInLoop);
    EXPECT_EQ(runs, std::vector<std::string>{std::string("shot with ") + loop.loop});
    // Nothing is left for the wait: the message was used up inside the loop.
    PostMessageW(loopWindow, kOtherEvent, 0, 0);
    int kind = 0;
    for (int events = 0; events < 100 && kind != static_cast<int>(kOtherEvent); ++events) kind = HotkeyWaitEvent();
    EXPECT_EQ(kind, static_cast<int>(kOtherEvent));
    EXPECT_EQ(runs.size(), 1u);
  }
}

// A callback that runs a loop of its own: a hotkey dispatched in there waits for its end.
void InnerShot() { runs.push_back("inner"); }
void OuterShotWithALoop() {
  runs.push_back("outer start");
  PostMessageW(loopWindow, WM_HOTKEY, 1, 0);
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) DispatchMessageW(&message);
  runs.push_back("outer end");
}

TEST_F(HotkeysInOtherLoops, AShotNeverStartsInsideAnother) {
  ASSERT_EQ(HotkeyRegister(loopWindow, VK_F20, OuterShotWithALoop, "Outer", 0, 0, 0), 1u);
  ASSERT_EQ(HotkeyRegister(loopWindow, VK_F21, InnerShot, "Inner", 0, 0, 0), 1u);
  for (const bool fromOtherLoop : {false, true}) {
    SCOPED_TRACE(fromOtherLoop ? "the outer one from another loop" : "the outer one from the wait");
    runs.clear();
    if (fromOtherLoop) {
      // Dispatched by a loop that is not the wait: the menu's, the box's, this one.
      PostMessageW(loopWindow, WM_HOTKEY, 0, 0);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    } else {
      PostMessageW(loopWindow, WM_HOTKEY, 0, 0);
      PostMessageW(loopWindow, kOtherEvent, 0, 0);
      EXPECT_EQ(HotkeyWaitEvent(), static_cast<int>(kOtherEvent));
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"outer start", "outer end", "inner"}));
  }
}

}  // namespace
