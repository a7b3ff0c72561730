// What the keyboard hook does with each key event: exactly the program's combinations are
// taken, once a press, and only their own key-ups are swallowed with them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "integration/hook_keys.h"

using namespace ekranix::integration;

namespace {

// Virtual-key codes as the hook receives them. F19 stands for a key that no hotkey of ProgramKeys
// uses.
constexpr unsigned kPrintScreen = 44, kControl = 17, kF19 = 130;
constexpr unsigned kNone = 0, kCtrl = HOOK_MOD_CONTROL, kShift = HOOK_MOD_SHIFT, kAlt = HOOK_MOD_ALT,
                   kWin = HOOK_MOD_WIN;

// PrintScreen alone as hotkey 0, Ctrl+PrintScreen as hotkey 1.
HookKeyboard ProgramKeys() { return HookKeyboard{{{0, kNone, kPrintScreen, 0}, {1, kCtrl, kPrintScreen, 0}}, {}}; }

// The repeat window of a keyboard at its default settings (delay 1, speed 31): 650 ms.
constexpr std::uint32_t kWindow = 650;

// One key event as the hook sees it. The modifiers are those held at that moment, given by the
// test and not derived from earlier events in the list.
struct Event {
  unsigned key;
  bool up;
  unsigned modifiers;
  // Tests that leave the time out put their events at the same millisecond, so a second key-down
  // without a key-up between falls within the repeat window.
  std::uint32_t time = 0;  // ms
};
// What the hook does with each event, as "swallow+post 0", "swallow", "pass".
std::vector<std::string> Feed(HookKeyboard& keyboard, const std::vector<Event>& events) {
  std::vector<std::string> actions;
  for (const Event& e : events) {
    // The keyboard is changed by each call: it remembers which keys are down and how they were
    // answered. A test can therefore call Feed again on the same keyboard to continue the story.
    const HookAction action = HookKeyEvent(keyboard, e.key, e.up, e.modifiers, e.time, kWindow);
    std::string text = action.swallow ? "swallow" : "pass";
    // A negative post means that no hotkey is to be reported; 0 is a real hotkey number, so the
    // test must be >= 0.
    if (action.post >= 0) text += "+post " + std::to_string(action.post);
    actions.push_back(text);
  }
  return actions;
}

// The modifiers must match exactly. Ctrl+Shift+PrintScreen contains all of hotkey 1's combination
// and still passes, because Shift is held too.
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
    // The key-up is swallowed or passed like its key-down but posts nothing: "swallow+post 0" is
    // cut to "swallow". "pass" has no plus sign, so find gives npos and substr keeps the whole
    // word.
    const std::string up = std::string(c.down).substr(0, std::string(c.down).find('+'));
    EXPECT_EQ(Feed(keyboard, {{kPrintScreen, false, c.modifiers}, {kPrintScreen, true, c.modifiers}}),
              (std::vector<std::string>{c.down, up}));
    // The key-up must remove the key's record, or the next press could be taken for a repeat.
    EXPECT_TRUE(keyboard.pressed.empty());
  }
}

// Ctrl passes even though it belongs to hotkey 1, so other programs still see it go down and up.
// F19 passes with and without Ctrl.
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
    // Ten key-downs and one key-up make eleven events. The expected list has as many: the first
    // answer, nine repeats, and the key-up, which is answered like a repeat.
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

// A repeat is answered by the record of its first key-down, not by the modifiers held now. Matched
// afresh, the third event would be Ctrl+PrintScreen and post hotkey 1, a second shot from one
// press.
TEST(HookKeys, AModifierPressedDuringAHeldKey_MakesNoSecondShot) {
  HookKeyboard keyboard = ProgramKeys();
  EXPECT_EQ(Feed(keyboard, {{kPrintScreen, false, kNone},
                            {kControl, false, kNone},
                            {kPrintScreen, false, kCtrl},  // the repeat, Ctrl now held
                            {kPrintScreen, true, kCtrl},
                            {kControl, true, kCtrl}}),
            (std::vector<std::string>{"swallow+post 0", "pass", "swallow", "swallow", "pass"}));
}

// A key-up without a recorded key-down has to pass, because the programs that saw the key go down
// would otherwise believe it is still held. It also leaves no record behind, so the next key-down
// is a full press.
TEST(HookKeys, AKeyUpWhoseDownCameBeforeTheHook_Passes) {
  HookKeyboard keyboard = ProgramKeys();
  EXPECT_EQ(Feed(keyboard, {{kPrintScreen, true, kNone}, {kPrintScreen, false, kNone}}),
            (std::vector<std::string>{"pass", "swallow+post 0"}));
}

// The window is measured from the key's last event, not from its first: a key held from 0 to 2000
// ms stays one press because its events are 500 ms apart. The limit itself still counts, so 650 ms
// is a repeat and 651 ms a new press. Times are subtracted as unsigned numbers: from 0xFFFFFF00 to
// 0x40 is 0x140, or 320 ms, although the clock has wrapped.
TEST(HookKeys, AKeyDownIsARepeatOnlyWithinTheRepeatWindowOfTheKeysLastEvent) {
  const struct {
    const char* what;
    std::vector<Event> events;
    std::vector<std::string> expected;
  } cases[] = {
      {"down, down 2 s later without an up: two presses",
       {{kPrintScreen, false, kNone, 1000}, {kPrintScreen, false, kNone, 3000}},
       {"swallow+post 0", "swallow+post 0"}},
      {"a repeat at the window's very end is a repeat",
       {{kPrintScreen, false, kNone, 1000}, {kPrintScreen, false, kNone, 1000 + kWindow}},
       {"swallow+post 0", "swallow"}},
      {"one ms past the window: a new press",
       {{kPrintScreen, false, kNone, 1000}, {kPrintScreen, false, kNone, 1001 + kWindow}},
       {"swallow+post 0", "swallow+post 0"}},
      {"held for seconds: each repeat within the window of the one before",
       {{kPrintScreen, false, kNone, 0}, {kPrintScreen, false, kNone, 500}, {kPrintScreen, false, kNone, 1000},
        {kPrintScreen, false, kNone, 1500}, {kPrintScreen, false, kNone, 2000}, {kPrintScreen, true, kNone, 2100}},
       {"swallow+post 0", "swallow", "swallow", "swallow", "swallow", "swallow"}},
      {"the clock wraps between the down and its repeat",
       {{kPrintScreen, false, kNone, 0xFFFFFF00u}, {kPrintScreen, false, kNone, 0x40}},
       {"swallow+post 0", "swallow"}},
      {"a missed key-up of Shift+PrintScreen does not swallow the next PrintScreen",
       {{kPrintScreen, false, kShift, 0}, {kPrintScreen, false, kNone, 5000}, {kPrintScreen, true, kNone, 5100}},
       {"pass", "swallow+post 0", "swallow"}},
      {"Ctrl+PrintScreen's missed key-up, then PrintScreen alone later",
       {{kPrintScreen, false, kCtrl, 0}, {kPrintScreen, false, kNone, 2000}},
       {"swallow+post 1", "swallow+post 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HookKeyboard keyboard = ProgramKeys();
    EXPECT_EQ(Feed(keyboard, c.events), c.expected);
  }
}

// The window is the longer of the initial delay and the time between repeats, plus 150 ms. Delay 0
// to 3 means 250 to 1000 ms. At speed 0 repeats come 400 ms apart, so delay 0 gives 400 + 150 =
// 550 while delay 3 gives 1000 + 150 = 1150. Settings of 9 and 99 count as 3 and 31.
TEST(HookKeys, TheRepeatWindowCoversTheKeyboardsDelayAndItsSlowestRepeat) {
  const struct {
    unsigned delay, speed;
    std::uint32_t window;
  } cases[] = {
      {0, 31, 250 + 150},   // the shortest delay, the fastest repeat
      {1, 31, 500 + 150},   // the default
      {3, 31, 1000 + 150},  // the longest delay
      {0, 0, 400 + 150},    // 2.5 repeats a second come further apart than the delay
      {3, 0, 1000 + 150},
      {9, 99, 1000 + 150},  // out-of-range settings are taken at their ends
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.delay) + "/" + std::to_string(c.speed));
    EXPECT_EQ(HookRepeatWindowMs(c.delay, c.speed), c.window);
    EXPECT_LT(HookRepeatWindowMs(c.delay, c.speed), 2000u);  // two presses 2 s apart stay two
  }
}

// The watchdog: raw input and the hook count the hooked keys' downs; raw input ahead means
// the hook is gone, and then the presses raw input saw are the shots.
TEST(HookWatch, RawInputAheadOfTheHook_MeansTheHookIsGone_AndItsPressesAreTaken) {
  // Key-downs are compared by number, repeats included and whatever the modifiers.
  // Shift+PrintScreen therefore proves a dead hook although it yields no shot, while F19 and Ctrl
  // are not counted. A hook that is ahead is no sign of death, since raw input may never hear a
  // swallowed key.
  const struct {
    const char* what;
    std::vector<Event> raw;
    std::uint32_t hookDowns;  // what the hook saw in the same time
    bool dead;
    // Hotkey numbers of the presses that the hook missed, oldest first.
    std::vector<std::int32_t> shots;
  } cases[] = {
      {"a living hook that raw input also hears (Wine)", {{kPrintScreen, false, kNone, 0}, {kPrintScreen, true, kNone, 90}},
       1, false, {}},
      {"a living hook whose swallowed key raw input never hears (Windows)", {}, 3, false, {}},
      {"a dead hook: PrintScreen", {{kPrintScreen, false, kNone, 0}, {kPrintScreen, true, kNone, 90}}, 0, true, {0}},
      {"a dead hook: Ctrl+PrintScreen", {{kPrintScreen, false, kCtrl, 0}}, 0, true, {1}},
      {"a dead hook: a held key is one shot",
       {{kPrintScreen, false, kNone, 0}, {kPrintScreen, false, kNone, 500}, {kPrintScreen, false, kNone, 530},
        {kPrintScreen, true, kNone, 560}},
       0, true, {0}},
      {"a dead hook: Shift+PrintScreen is no shot of ours", {{kPrintScreen, false, kShift, 0}}, 0, true, {}},
      {"other keys say nothing", {{kF19, false, kNone, 0}, {kControl, false, kNone, 5}}, 0, false, {}},
      {"the hook died after one press of two", {{kPrintScreen, false, kNone, 0}, {kPrintScreen, false, kNone, 3000}},
       1, true, {0}},
      {"the hook took two presses, then died before two more: only the two it missed",
       {{kPrintScreen, false, kNone, 0}, {kPrintScreen, true, kNone, 50}, {kPrintScreen, false, kCtrl, 150},
        {kPrintScreen, true, kCtrl, 200}, {kPrintScreen, false, kNone, 3000}, {kPrintScreen, true, kNone, 3050},
        {kPrintScreen, false, kCtrl, 3150}, {kPrintScreen, true, kCtrl, 3200}},
       2, true, {0, 1}},
      {"the hook missed a repeat only: no shot", {{kPrintScreen, false, kNone, 0}, {kPrintScreen, false, kNone, 500}},
       1, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HookWatch watch;
    watch.raw = ProgramKeys();
    // The hook's count is a running total, so the check must use the growth since this value.
    // Starting at 40 instead of 0 would expose a check that used the total itself.
    watch.hookDownsAtCheck = 40;  // the hook's count from before
    for (const Event& e : c.raw) HookWatchRawKey(watch, e.key, e.up, e.modifiers, e.time, kWindow);
    // Starts as the opposite of the expected answer, so the test also fails if HookWatchCheck
    // leaves it unwritten.
    bool dead = !c.dead;
    // The hook's own key-downs are taken off the front of what raw input saw, and the presses
    // among the rest are the shots. With four presses seen and two by the hook, the last two give
    // {0, 1}. With one press and its repeat seen and one by the hook, only the repeat is left: the
    // hook is dead, but there is no shot.
    EXPECT_EQ(HookWatchCheck(watch, 40 + c.hookDowns, &dead), c.shots);
    EXPECT_EQ(dead, c.dead);
    // Counted again from the check on: the next check with nothing new finds nothing.
    EXPECT_EQ(HookWatchCheck(watch, 40 + c.hookDowns, &dead), std::vector<std::int32_t>{});
    // The first check has to move both counts forward; otherwise the same presses would be
    // reported as shots again.
    EXPECT_FALSE(dead);
  }
}

TEST(HookWatch, OnlyKeyDownsOfHookedKeysAskForACheck) {
  HookWatch watch;
  watch.raw = ProgramKeys();
  EXPECT_TRUE(HookWatchRawKey(watch, kPrintScreen, false, kNone, 0, kWindow));
  EXPECT_FALSE(HookWatchRawKey(watch, kPrintScreen, true, kNone, 50, kWindow));
  EXPECT_FALSE(HookWatchRawKey(watch, kF19, false, kNone, 60, kWindow));
  // Shift+PrintScreen is none of the program's combinations, but its key is hooked, and a living
  // hook would have counted this key-down as well.
  EXPECT_TRUE(HookWatchRawKey(watch, kPrintScreen, false, kShift, 70, kWindow));
}

// Registered keys where the system repeats them: raw input's key-downs, in order, tell each
// hotkey message whether it is a press or a repeat.
struct RawKey {
  unsigned key;
  bool up;
  std::uint32_t time;
};
// The key and modifiers of one hotkey message. It carries no time, so press or repeat has to come
// from the raw key-downs recorded before.
struct Hotkey {
  unsigned key;
  unsigned modifiers;
};
// Raw input's events (modifier keys followed as raw input shows them), then the hotkey
// messages: "run" or "repeat" for each.
std::vector<std::string> Registered(const std::vector<RawKey>& raw, const std::vector<Hotkey>& hotkeys) {
  // The raw events are recorded in full before the first hotkey message is asked about, as when
  // both have piled up in the message queue.
  RegisteredRepeats repeats;
  unsigned held = 0;
  // A modifier key only updates held and is not recorded. Another key is recorded with the
  // modifiers held at that point, so the order of the raw events decides which combination it
  // belongs to.
  for (const RawKey& e : raw)
    if (!TrackModifierKey(&held, e.key, e.up)) RegisteredRawKey(repeats, e.key, e.up, held, e.time, kWindow);
  std::vector<std::string> answers;
  // Each question uses up one recorded key-down, so asking twice about the same message would
  // shift the answers of those after it.
  for (const Hotkey& h : hotkeys) answers.push_back(RegisteredHotkeyIsRepeat(repeats, h.key, h.modifiers) ? "repeat" : "run");
  return answers;
}

TEST(RegisteredRepeats, EachHotkeyMessageTakesTheOldestKeyDownOfItsCombination) {
  std::vector<RawKey> held_30;
  // With the same time on all thirty, only the missing key-up between them shows that they are one
  // press.
  for (int i = 0; i < 30; ++i) held_30.push_back({kPrintScreen, false, 5000});
  held_30.push_back({kPrintScreen, true, 5000});
  std::vector<std::string> one_run(30, "repeat");
  one_run.front() = "run";
  const struct {
    const char* what;
    std::vector<RawKey> raw;
    std::vector<Hotkey> hotkeys;
    std::vector<std::string> expected;
  } cases[] = {
      {"thirty key-downs and one key-up, all queued: one press", held_30,
       std::vector<Hotkey>(30, Hotkey{kPrintScreen, kNone}), one_run},
      {"three quick presses, all queued: three",
       {{kPrintScreen, false, 0}, {kPrintScreen, true, 20}, {kPrintScreen, false, 90}, {kPrintScreen, true, 110},
        {kPrintScreen, false, 180}, {kPrintScreen, true, 200}},
       std::vector<Hotkey>(3, Hotkey{kPrintScreen, kNone}), {"run", "run", "run"}},
      {"a held key, then a new press",
       {{kPrintScreen, false, 0}, {kPrintScreen, false, 500}, {kPrintScreen, false, 530}, {kPrintScreen, true, 540},
        {kPrintScreen, false, 600}},
       std::vector<Hotkey>(4, Hotkey{kPrintScreen, kNone}), {"run", "repeat", "repeat", "run"}},
      {"a down 2 s after a down without its up: two presses", {{kPrintScreen, false, 0}, {kPrintScreen, false, 2000}},
       std::vector<Hotkey>(2, Hotkey{kPrintScreen, kNone}), {"run", "run"}},
      {"Ctrl+PrintScreen held and PrintScreen: each its own",
       {{kControl, false, 0}, {kPrintScreen, false, 0}, {kPrintScreen, false, 500}, {kPrintScreen, true, 510},
        {kControl, true, 520}, {kPrintScreen, false, 600}, {kPrintScreen, true, 610}},
       {{kPrintScreen, kCtrl}, {kPrintScreen, kCtrl}, {kPrintScreen, kNone}}, {"run", "repeat", "run"}},
      {"Shift+PrintScreen held elsewhere leaves PrintScreen's presses alone",
       {{0xA0, false, 0}, {kPrintScreen, false, 0}, {kPrintScreen, true, 10}, {0xA0, true, 20},
        {kPrintScreen, false, 900}, {kPrintScreen, false, 930}},
       {{kPrintScreen, kNone}, {kPrintScreen, kNone}}, {"run", "repeat"}},
      {"no raw input at all: every message is a press", {}, std::vector<Hotkey>(3, Hotkey{kPrintScreen, kNone}),
       {"run", "run", "run"}},
  };
  // Key-downs are matched by combination as well as by age. In the Shift case the key-down made
  // with Shift held is skipped, so the two PrintScreen messages take those at 900 and 930 ms: a
  // press, then a repeat. When nothing is recorded the answer is "run", so a hotkey still works
  // without raw input.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Registered(c.raw, c.hotkeys), c.expected);
  }
}

// Held has one bit for each kind of modifier, not for each side: the bit set by right Ctrl (0xA3)
// is cleared by the key-up of the general Ctrl code 0x11. The return value tells whether the key
// was a modifier; for PrintScreen it is false and held stays as it was.
TEST(RawModifiers, ModifierKeysAreFollowedFromTheirOwnEvents_EitherSide) {
  unsigned held = 0;
  EXPECT_TRUE(TrackModifierKey(&held, 0xA3, false));  // right Ctrl
  EXPECT_TRUE(TrackModifierKey(&held, 0x10, false));  // Shift
  EXPECT_EQ(held, kCtrl | kShift);
  EXPECT_FALSE(TrackModifierKey(&held, kPrintScreen, false));
  EXPECT_EQ(held, kCtrl | kShift);
  EXPECT_TRUE(TrackModifierKey(&held, 0x11, true));
  EXPECT_TRUE(TrackModifierKey(&held, 0x5C, false));  // right Windows key
  EXPECT_TRUE(TrackModifierKey(&held, 0xA4, false));  // left Alt
  EXPECT_EQ(held, kShift | kWin | kAlt);
}

// A keyboard built without hotkeys must leave even PrintScreen to the other programs.
TEST(HookKeys, WithNoKeys_EverythingPasses) {
  HookKeyboard keyboard;
  EXPECT_EQ(Feed(keyboard, {{kPrintScreen, false, kNone}, {kPrintScreen, true, kNone}}),
            (std::vector<std::string>{"pass", "pass"}));
}

}  // namespace
