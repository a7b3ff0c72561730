// The hotkey table against the system's real RegisterHotKey, and the hotkey wait with key
// presses sent by a second program through SendInput.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "integration/hotkeys.h"
#include "runtime/window_objects.h"
#include "test_support.h"

using namespace ekranix::integration;
using ekranix::runtime::EventMessageWParam;
using ekranix::testing::HelperProgramPath;
using ekranix::testing::RunTestsInFreshProcess;
using ekranix::testing::RunWindowsProgram;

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
void PressKeys(const std::wstring& keys) { ASSERT_EQ(RunWindowsProgram(HelperProgramPath("sendkeys.exe"), keys), 0); }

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

}  // namespace
