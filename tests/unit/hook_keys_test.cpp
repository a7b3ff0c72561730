// What the keyboard hook does with each key event: exactly the program's combinations are
// taken, once a press, and only their own key-ups are swallowed with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/hook_keys.h"

using namespace ekranix::integration;

namespace {

constexpr unsigned kPrintScreen = 44, kControl = 17, kF19 = 130;
constexpr unsigned kNone = 0, kCtrl = HOOK_MOD_CONTROL, kShift = HOOK_MOD_SHIFT, kAlt = HOOK_MOD_ALT,
                   kWin = HOOK_MOD_WIN;

// PrintScreen alone as hotkey 0, Ctrl+PrintScreen as hotkey 1.
HookKeyboard ProgramKeys() { return HookKeyboard{{{0, kNone, kPrintScreen, 0}, {1, kCtrl, kPrintScreen, 0}}, {}}; }

struct Event {
  unsigned key;
  bool up;
  unsigned modifiers;
};
// What the hook does with each event, as "swallow+post 0", "swallow", "pass".
std::vector<std::string> Feed(HookKeyboard& keyboard, const std::vector<Event>& events) {
  std::vector<std::string> actions;
  for (const Event& e : events) {
    const HookAction action = HookKeyEvent(keyboard, e.key, e.up, e.modifiers);
    std::string text = action.swallow ? "swallow" : "pass";
    if (action.post >= 0) text += "+post " + std::to_string(action.post);
    actions.push_back(text);
  }
  return actions;
}

TEST(HookKeys, OnlyTheProgramsExactCombinationsAreTaken_WithTheirOwnKeyUps) {
  const struct {
    const char* what;
    unsigned modifiers;
    const char* down;  // and the key-up gets the same swallow
  } cases[] = {
      {"PrintScreen alone", kNone, "swallow+post 0"},
      {"Ctrl+PrintScreen", kCtrl, "swallow+post 1"},
      {"Shift+PrintScreen", kShift, "pass"},
      {"Alt+PrintScreen", kAlt, "pass"},
      {"Win+PrintScreen", kWin, "pass"},
      {"Ctrl+Shift+PrintScreen", kCtrl | kShift, "pass"},
      {"Ctrl+Alt+PrintScreen", kCtrl | kAlt, "pass"},
      {"Ctrl+Win+PrintScreen", kCtrl | kWin, "pass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HookKeyboard keyboard = ProgramKeys();
    const std::string up = std::string(c.down).substr(0, std::string(c.down).find('+'));
    EXPECT_EQ(Feed(keyboard, {{kPrintScreen, false, c.modifiers}, {kPrintScreen, true, c.modifiers}}),
              (std::vector<std::string>{c.down, up}));
    EXPECT_TRUE(keyboard.pressed.empty());
  }
}

TEST(HookKeys, OtherKeysAndTheModifiersThemselvesAlwaysPass) {
  HookKeyboard keyboard = ProgramKeys();
  EXPECT_EQ(Feed(keyboard, {{kControl, false, kNone},
                            {kF19, false, kCtrl},
                            {kF19, true, kCtrl},
                            {kControl, true, kCtrl},
                            {kF19, false, kNone},
                            {kF19, true, kNone}}),
            std::vector<std::string>(6, "pass"));
  EXPECT_TRUE(keyboard.pressed.empty());
}

TEST(HookKeys, AHeldKeyIsOnePress_ItsRepeatsAnsweredAsItsFirstDownWas) {
  const struct {
    const char* what;
    unsigned modifiers;
    const char* first;
    const char* repeat;
  } cases[] = {
      {"PrintScreen", kNone, "swallow+post 0", "swallow"},
      {"Ctrl+PrintScreen", kCtrl, "swallow+post 1", "swallow"},
      {"Shift+PrintScreen", kShift, "pass", "pass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HookKeyboard keyboard = ProgramKeys();
    std::vector<Event> events(10, Event{kPrintScreen, false, c.modifiers});
    events.push_back({kPrintScreen, true, c.modifiers});
    std::vector<std::string> expected(9, c.repeat);
    expected.insert(expected.begin(), c.first);
    expected.push_back(c.repeat);
    EXPECT_EQ(Feed(keyboard, events), expected);
    // The next press is a press again.
    EXPECT_EQ(Feed(keyboard, {{kPrintScreen, false, c.modifiers}}), std::vector<std::string>{c.first});
  }
}

TEST(HookKeys, AModifierPressedDuringAHeldKey_MakesNoSecondShot) {
  HookKeyboard keyboard = ProgramKeys();
  EXPECT_EQ(Feed(keyboard, {{kPrintScreen, false, kNone},
                            {kControl, false, kNone},
                            {kPrintScreen, false, kCtrl},  // the repeat, Ctrl now held
                            {kPrintScreen, true, kCtrl},
                            {kControl, true, kCtrl}}),
            (std::vector<std::string>{"swallow+post 0", "pass", "swallow", "swallow", "pass"}));
}

TEST(HookKeys, AKeyUpWhoseDownCameBeforeTheHook_Passes) {
  HookKeyboard keyboard = ProgramKeys();
  EXPECT_EQ(Feed(keyboard, {{kPrintScreen, true, kNone}, {kPrintScreen, false, kNone}}),
            (std::vector<std::string>{"pass", "swallow+post 0"}));
}

TEST(HookKeys, WithNoKeys_EverythingPasses) {
  HookKeyboard keyboard;
  EXPECT_EQ(Feed(keyboard, {{kPrintScreen, false, kNone}, {kPrintScreen, true, kNone}}),
            (std::vector<std::string>{"pass", "pass"}));
}

}  // namespace
