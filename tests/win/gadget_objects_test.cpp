// Gadgets and fonts against the real controls: texts in both directions, states, events,
// option runs, the spin gadget, the Tab walk.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "windowing/window_objects.h"
#include "test_support.h"
#include "window_events.h"

using namespace ekranix::runtime;
using namespace ekranix::testing;

namespace {

// Exercises the window and gadget layer on real Win32 controls, checking each result through the
// layer's own calls, direct Win32 queries, or both. A test starts with hidden window 0 as the
// current gadget list, so the gadgets it creates go there. Tests that need clicks, keys or focus
// call Show first, act, then collect events and compare state. Gadget numbers, fonts and the
// message queue outlive a single test, so TearDown clears them for the next one.
class GadgetObjectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitWindowLayer(); }
  void SetUp() override {
    // Hidden unless a test needs real input: without a window manager, Wine waits two
    // seconds for one whenever a shown window is hidden or destroyed.
    window_ = reinterpret_cast<HWND>(
        OpenWindowObject(0, 200, 200, 383, 276, "Gadgets", WS_CAPTION | WS_SYSMENU | WINDOW_INVISIBLE));
    ASSERT_NE(window_, nullptr);
    BeginGadgetList(reinterpret_cast<std::intptr_t>(window_));
    EventsUntilMarker(window_);
  }
  void TearDown() override {
    // For both arguments -1 is special: as the gadget it means the default for gadgets made later,
    // as the font it means the stock one. The reset comes before FreeAllFontObjects, so the
    // default is not left naming a deleted font.
    SetGadgetFontObject(-1, -1);
    CloseAllWindowObjects();
    FreeAllFontObjects();
    // The window is closed by now, so the marker goes to no window. Messages left by closing are
    // taken out here, or the next test could count them as its own.
    EventsUntilMarker(nullptr);
  }
  void Show() {
    // A second argument of 0 shows the window despite the call's name. The events that showing and
    // activating raise are then drained, so a test counts only what it causes itself.
    HideWindowObject(0, 0);
    SetForegroundWindow(window_);
    EventsUntilMarker(window_);
  }
  static std::wstring WindowText(HWND window) {
    // Read with the wide call, so the result is the control's own UTF-16 text and owes nothing to
    // the layer's conversion. Text beyond 255 characters would be cut.
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
  }
  HWND window_ = nullptr;
};

HWND AsWindow(std::intptr_t handle) { return reinterpret_cast<HWND>(handle); }

using TextGadgetMaker = std::intptr_t (*)(int, int, int, int, int, const std::string&);
// One way of making a gadget with text, and the window class it must have. Frames, options and
// check boxes are all of class Button, since Windows tells them apart by style alone.
struct TextKind {
  const char* name;
  TextGadgetMaker make;
  const wchar_t* className;
};
const TextKind kTextKinds[] = {
    {"label", CreateLabelGadget, L"Static"},   {"edit", CreateEditGadget, L"Edit"},
    {"button", CreateButtonGadget, L"Button"}, {"frame", CreateFrameGadget, L"Button"},
    {"option", CreateOptionGadget, L"Button"}, {"check box", CreateCheckBoxGadget, L"Button"},
};

TEST_F(GadgetObjectsTest, CyrillicTitleAndLabelsReadBackAsTheirUnicodeText) {
  const HWND settings = AsWindow(OpenWindowObject(1, 0, 0, 383, 276, "Настройки Ekranix v1.0", 0x10C80001));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(WindowText(settings), L"Настройки Ekranix v1.0");
  // A second window has been opened since SetUp, so the list is pointed back at window_ and the
  // gadgets do not depend on what that opening did to it.
  BeginGadgetList(reinterpret_cast<std::intptr_t>(window_));
  for (const TextKind& kind : kTextKinds) {
    SCOPED_TRACE(kind.name);
    // Number 3 serves every kind, so each pass after the first also replaces the gadget of the
    // pass before.
    const HWND control = AsWindow(kind.make(3, 15, 15, 200, 20, "Папка для снимков"));
    ASSERT_NE(control, nullptr);
    wchar_t class_name[32] = L"";
    GetClassNameW(control, class_name, 32);
    EXPECT_STREQ(class_name, kind.className);
    EXPECT_EQ(WindowText(control), L"Папка для снимков");
    EXPECT_EQ(ReadGadgetText(3), "Папка для снимков");
    // Ё, the long dash and the number sign lie outside the unbroken run of letters from А to я, so
    // a conversion that merely shifts that run would fail here.
    WriteGadgetText(3, "Ёлка — №1");
    EXPECT_EQ(WindowText(control), L"Ёлка — №1");
    EXPECT_EQ(ReadGadgetText(3), "Ёлка — №1");
    WriteGadgetText(3);
    EXPECT_EQ(ReadGadgetText(3), "");
  }
}

TEST_F(GadgetObjectsTest, CreatingUnderUsedNumberDestroysTheOldGadget) {
  const HWND spin_box = AsWindow(CreateSpinGadget(3, 10, 10, 40, 20, 1, 100));
  ASSERT_NE(spin_box, nullptr);
  // A spin gadget is two sibling windows, but its number leads to the text box only. The arrows'
  // handle has to be taken now, while the box still exists to find them by.
  const HWND spin_arrows = GetWindow(spin_box, GW_HWNDNEXT);
  ASSERT_NE(spin_arrows, nullptr);
  HWND old = spin_box;
  for (const TextKind& kind : kTextKinds) {
    SCOPED_TRACE(kind.name);
    const HWND control = AsWindow(kind.make(3, 10, 10, 100, 20, kind.name));
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(GetDlgCtrlID(control), 3);
    EXPECT_EQ(ReadGadgetText(3), kind.name);
    old = control;
  }
  // Replacing the spin must take its arrows along; otherwise they would stay in the window with no
  // gadget number leading to them.
  EXPECT_FALSE(IsWindow(spin_arrows));
}

TEST_F(GadgetObjectsTest, MinusOneGivesAFreshNumberThatIsTheControlIdentifier) {
  ASSERT_NE(CreateLabelGadget(1, 10, 10, 100, 20, "one"), 0);
  // With -1 the call returns the chosen number instead of a handle, hence the cast to int. Number
  // 1 is in use, so the fresh one must be above it and must leave that gadget alone.
  const auto number = static_cast<int>(CreateButtonGadget(-1, 10, 40, 100, 20, "fresh"));
  ASSERT_GT(number, 1);
  EXPECT_EQ(ReadGadgetText(number), "fresh");
  EXPECT_EQ(ReadGadgetText(1), "one");
}

TEST_F(GadgetObjectsTest, UnusedNumbersDoNothingAndReturnZero) {
  EXPECT_EQ(ReadGadgetText(42), "");
  EXPECT_EQ(WriteGadgetText(42, "x"), 0);
  // A state of 0 is also what an unselected option gives, so a caller cannot tell an unused number
  // from a cleared gadget by reading; the write's result of 0 does tell them apart.
  EXPECT_EQ(ReadGadgetState(42), 0);
  EXPECT_EQ(WriteGadgetState(42, 1), 0);
  EXPECT_EQ(SetGadgetDisabled(42, 1), 0);
  EXPECT_EQ(SetGadgetFontObject(42, -1), 0);
}

TEST_F(GadgetObjectsTest, ClosingTheWindowFreesItsGadgetNumbers) {
  ASSERT_NE(CreateEditGadget(5, 10, 10, 100, 20, "text"), 0);
  CloseWindowObject(0);
  EXPECT_EQ(ReadGadgetText(5), "");
  EXPECT_EQ(WriteGadgetText(5, "x"), 0);
}

TEST_F(GadgetObjectsTest, GadgetWithoutListWindowFailsAndLeavesNumberFree) {
  BeginGadgetList(0);
  // With no window to hold it the control cannot be made. The write that follows shows that the
  // failed call did not leave number 4 registered.
  EXPECT_EQ(CreateLabelGadget(4, 0, 0, 10, 10, "x"), 0);
  EXPECT_EQ(WriteGadgetText(4, "x"), 0);
}

// One write and the full set of options that must be on after it, across all three runs. Steps
// build on each other, so their order matters.
struct OptionStep {
  int number;
  int value;
  std::vector<int> selected;  // of 4, 5, 6 | 20, 21 | 30, 31
};

TEST_F(GadgetObjectsTest, SelectingAnOptionClearsOnlyTheOthersOfItsRun) {
  const int options[] = {4, 5, 6, 20, 21, 30, 31};
  CreateOptionGadget(4, 30, 90, 110, 15, "BMP");
  CreateOptionGadget(5, 30, 110, 110, 15, "JPEG");
  CreateOptionGadget(6, 30, 130, 110, 15, "PNG");
  CreateLabelGadget(7, 170, 110, 90, 15, "label");  // any other gadget ends a run
  CreateOptionGadget(20, 200, 130, 80, 15, "A");
  CreateOptionGadget(21, 200, 150, 80, 15, "B");
  BeginGadgetList(reinterpret_cast<std::intptr_t>(window_));  // so does a new gadget list
  CreateOptionGadget(30, 200, 170, 80, 15, "C");
  CreateOptionGadget(31, 200, 190, 80, 15, "D");
  // After 21, 31 and 5, each run has one option on. 6 then replaces only 5, and 20 only 21.
  // Writing 0 to 6 selects nothing in its place, so the first run is left empty and {20, 31}
  // remains.
  const OptionStep steps[] = {
      {21, 1, {21}},         {31, 1, {21, 31}},        {5, 1, {5, 21, 31}},    {6, 1, {6, 21, 31}},
      {20, 1, {6, 20, 31}},  {6, 0, {20, 31}},         {30, 1, {20, 30}},
  };
  for (const OptionStep& step : steps) {
    SCOPED_TRACE(::testing::Message() << "option " << step.number << " state " << step.value);
    EXPECT_EQ(WriteGadgetState(step.number, step.value), 1);
    for (const int option : options) {
      // All seven options are compared after every step, so one that stays on by mistake fails as
      // surely as one that was not set.
      const bool expected = std::find(step.selected.begin(), step.selected.end(), option) != step.selected.end();
      EXPECT_EQ(ReadGadgetState(option), expected ? 1 : 0) << "option " << option;
    }
  }
}

TEST_F(GadgetObjectsTest, RealClickOnAnOptionSelectsItAndReportsTheClick) {
  const HWND first = AsWindow(CreateOptionGadget(4, 30, 90, 110, 15, "BMP"));
  CreateOptionGadget(5, 30, 110, 110, 15, "JPEG");
  CreateOptionGadget(6, 30, 130, 110, 15, "PNG");
  CreateLabelGadget(7, 170, 110, 90, 15, "label");
  CreateOptionGadget(20, 200, 130, 80, 15, "A");
  // 6 and 20 start selected, so the click on 4 has one option to clear in its own run and one to
  // leave alone beyond the label.
  WriteGadgetState(6, 1);
  WriteGadgetState(20, 1);
  Show();
  ASSERT_TRUE(ClickScreen(ScreenPointIn(first, -40)));
  std::vector<SeenEvent> events;
  ASSERT_TRUE(CollectEventsUntil([](const SeenEvent& e) { return e.kind == EVENT_GADGET && e.object == 4; }, &events));
  EXPECT_EQ(events.back().type, 0);
  EXPECT_EQ(ReadGadgetState(4), 1);
  EXPECT_EQ(ReadGadgetState(5), 0);
  EXPECT_EQ(ReadGadgetState(6), 0);
  EXPECT_EQ(ReadGadgetState(20), 1);
}

TEST_F(GadgetObjectsTest, CheckBoxStateIsOneForAnyNonZeroValue) {
  CreateCheckBoxGadget(9, 25, 250, 215, 15, "autostart");
  // 0 stands between 5 and -1, so the negative value has to set a box that is clear, not merely
  // leave a set one as it was.
  for (const int value : {1, 5, 0, -1}) {
    WriteGadgetState(9, value);
    EXPECT_EQ(ReadGadgetState(9), value ? 1 : 0) << value;
  }
  CreateLabelGadget(10, 0, 0, 10, 10, "no state");
  EXPECT_EQ(WriteGadgetState(10, 1), 0);
  EXPECT_EQ(ReadGadgetState(10), 0);
}

TEST_F(GadgetObjectsTest, SpinSplitsItsRectangleIntoTextBoxAndArrows) {
  const HWND box = AsWindow(CreateSpinGadget(8, 265, 105, 40, 20, 1, 100));
  ASSERT_NE(box, nullptr);
  const HWND arrows = GetWindow(box, GW_HWNDNEXT);  // made right after the box
  ASSERT_NE(arrows, nullptr);
  wchar_t class_name[32] = L"";
  GetClassNameW(arrows, class_name, 32);
  EXPECT_STREQ(class_name, UPDOWN_CLASSW);
  EXPECT_EQ(AsWindow(SendMessageW(arrows, UDM_GETBUDDY, 0, 0)), box);
  // The rectangle 40 wide at 265 is shared out without gap or overlap: 30 for the box, from 265 to
  // 295, and 10 for the arrows, from 295 to 305. Both keep the full height of 20.
  const RECT box_rect = ChildRectIn(window_, box), arrows_rect = ChildRectIn(window_, arrows);
  EXPECT_EQ(box_rect.left, 265);
  EXPECT_EQ(box_rect.top, 105);
  EXPECT_EQ(box_rect.right - box_rect.left, 30);
  EXPECT_EQ(box_rect.bottom - box_rect.top, 20);
  EXPECT_EQ(arrows_rect.left, 295);
  EXPECT_EQ(arrows_rect.top, 105);
  EXPECT_EQ(arrows_rect.right - arrows_rect.left, 10);
  EXPECT_EQ(arrows_rect.bottom - arrows_rect.top, 20);
  // Disabling acts on the text box only.
  SetGadgetDisabled(8, 1);
  EXPECT_FALSE(IsWindowEnabled(box));
  EXPECT_TRUE(IsWindowEnabled(arrows));
}

TEST_F(GadgetObjectsTest, SpinArrowsMoveThePositionButNotTheText) {
  const HWND box = AsWindow(CreateSpinGadget(8, 265, 105, 40, 20, 1, 100));
  const HWND arrows = GetWindow(box, GW_HWNDNEXT);
  // Text and position are separate values in a spin gadget, so both are set to 50. Only the
  // position may then follow the arrows.
  WriteGadgetText(8, "50");
  WriteGadgetState(8, 50);
  EXPECT_EQ(ReadGadgetState(8), 50);
  Show();
  struct Step {
    int dy;  // from the arrows' centre: up is above it
    int type;
    int position;
  };
  // The arrows are 20 high, so 5 above or below their centre falls within the upper or lower half.
  // The position goes 50, 51, 50, 49 over the three clicks.
  for (const Step& step : {Step{-5, 1, 51}, Step{5, -1, 50}, Step{5, -1, 49}}) {
    SCOPED_TRACE(step.type > 0 ? "up" : "down");
    ASSERT_TRUE(ClickScreen(ScreenPointIn(arrows, 0, step.dy)));
    // The click also gives the text box the focus, which it reports with its own notification.
    std::vector<SeenEvent> events;
    ASSERT_TRUE(CollectEventsUntil(
        [](const SeenEvent& e) { return e.kind == EVENT_GADGET && e.object == 8 && (e.type == 1 || e.type == -1); },
        &events));
    EXPECT_EQ(events.back().type, step.type);
    EXPECT_EQ(ReadGadgetState(8), step.position) << "the notice comes after the position moved";
    EXPECT_EQ(ReadGadgetText(8), "50");
    // Takes out what is left of this click, so the next pass cannot end its wait on an old notice.
    EventsUntilMarker(window_);
  }
}

TEST_F(GadgetObjectsTest, SpinTextWriteRaisesNoEventAndKeepsWhatWasWaiting) {
  CreateEditGadget(1, 15, 30, 325, 20, "");
  CreateSpinGadget(8, 265, 105, 40, 20, 1, 100);
  WriteGadgetState(8, 40);
  WriteGadgetText(1, "folder");  // its pending event must survive the spin's write
  // Stands for an unrelated message already waiting. If the spin's write silenced its own notice
  // by emptying the queue, this and the edit's event would vanish with it.
  PostMessageW(window_, WM_HOTKEY, 0, 0);
  WriteGadgetText(8, "77");
  bool complete = false;
  const auto events = EventsUntilMarker(window_, &complete);
  // Checked before the counts: if the marker was not reached, a count of 0 would only mean that
  // the event had not been read yet.
  ASSERT_TRUE(complete);
  EXPECT_EQ(CountEvents(events, EVENT_GADGET, 8), 0);
  EXPECT_EQ(CountEvents(events, EVENT_GADGET, 1), 1);
  EXPECT_EQ(CountEvents(events, WM_HOTKEY), 1);
  EXPECT_EQ(ReadGadgetText(8), "77");
  EXPECT_EQ(ReadGadgetState(8), 40) << "the text does not move the arrows";
}

TEST_F(GadgetObjectsTest, EditTextWriteLeavesOnePendingGadgetEvent) {
  CreateEditGadget(1, 15, 30, 325, 20, "");
  WriteGadgetText(1, "C:\\Снимки\\");
  bool complete = false;
  const auto events = EventsUntilMarker(window_, &complete);
  ASSERT_TRUE(complete) << "the message after the write is not swallowed";
  ASSERT_EQ(CountEvents(events, EVENT_GADGET), 1);
  EXPECT_EQ(events.front().kind, EVENT_GADGET);
  EXPECT_EQ(events.front().object, 1);
  EXPECT_EQ(events.front().type, EN_CHANGE);
  EXPECT_EQ(events.front().window, 0);
}

TEST_F(GadgetObjectsTest, EditFocusChangesArriveAsGadgetNotices) {
  const HWND edit = AsWindow(CreateEditGadget(1, 15, 30, 325, 20, ""));
  const HWND button = AsWindow(CreateButtonGadget(2, 345, 30, 25, 20, "..."));
  Show();
  // The focus first goes to the button and the events are drained, so the edit's next notice comes
  // from a real change of focus.
  SetFocus(button);
  EventsUntilMarker(window_);
  SetFocus(edit);
  auto events = EventsUntilMarker(window_);
  ASSERT_EQ(CountEvents(events, EVENT_GADGET, 1), 1);
  // The count above looks at kind and number but not at type, so the type is checked here. The
  // condition names no gadget, so a notice of another type from the button would fail as well.
  for (const SeenEvent& event : events)
    if (event.kind == EVENT_GADGET) {
      EXPECT_EQ(event.type, GADGET_FOCUS_GAINED);
    }
  SetFocus(button);
  events = EventsUntilMarker(window_);
  ASSERT_EQ(CountEvents(events, EVENT_GADGET, 1), 1);
  for (const SeenEvent& event : events)
    if (event.kind == EVENT_GADGET) {
      EXPECT_EQ(event.type, GADGET_FOCUS_LOST);
    }
}

TEST_F(GadgetObjectsTest, ButtonAndCheckBoxClicksGiveGadgetEventsOfTypeZero) {
  const HWND button = AsWindow(CreateButtonGadget(2, 20, 20, 100, 25, "button"));
  const HWND check = AsWindow(CreateCheckBoxGadget(9, 20, 60, 200, 20, "check"));
  Show();
  for (const HWND control : {button, check}) {
    const int number = GetDlgCtrlID(control);
    // The check box is 200 wide, so 90 left of its centre is 10 from its left edge, where the
    // square is. The button is clicked in the middle.
    ASSERT_TRUE(ClickScreen(ScreenPointIn(control, control == check ? -90 : 0)));
    std::vector<SeenEvent> events;
    ASSERT_TRUE(CollectEventsUntil(
        [number](const SeenEvent& e) { return e.kind == EVENT_GADGET && e.object == number; }, &events));
    EXPECT_EQ(events.back().type, BN_CLICKED);
  }
  EXPECT_EQ(ReadGadgetState(9), 1);
}

// Gadgets made in this order; tab stops: 5, 2, 3, 1 (9 is a label, 7 is disabled).
struct TabCase {
  int from;  // gadget with the focus, -1: none
  bool shift;
  int to;
};

TEST_F(GadgetObjectsTest, TabAndShiftTabWalkTheTabStopsInCreationOrderAndWrap) {
  CreateEditGadget(5, 10, 10, 100, 20, "");
  CreateLabelGadget(9, 10, 40, 100, 20, "label");
  CreateButtonGadget(2, 10, 70, 100, 20, "button");
  CreateCheckBoxGadget(7, 10, 100, 100, 20, "check");
  CreateOptionGadget(3, 10, 130, 100, 20, "option");
  CreateSpinGadget(1, 10, 160, 40, 20, 1, 100);
  SetGadgetDisabled(7, 1);
  // From -1 the window itself has the focus: Tab then enters at the first stop, 5, and Shift+Tab
  // at the last, 1. The same two gadgets are where the walk wraps round.
  const TabCase cases[] = {
      {-1, false, 5}, {5, false, 2}, {2, false, 3}, {3, false, 1}, {1, false, 5},
      {5, true, 1},   {1, true, 3},  {3, true, 2},  {-1, true, 1},
  };
  Show();
  for (const TabCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << (c.shift ? " Shift+Tab" : " Tab"));
    SetFocus(c.from < 0 ? window_ : GetDlgItem(window_, c.from));
    EventsUntilMarker(window_);
    // The wait ends on the release of this key. With Shift held that is Shift, not Tab, so the
    // focus is read only once the whole key sequence has been handled.
    const WORD last_key = c.shift ? VK_SHIFT : VK_TAB;
    ASSERT_TRUE(c.shift ? PressKeys({VK_SHIFT, VK_TAB}) : PressKeys({VK_TAB}));
    ASSERT_TRUE(CollectEventsUntil(
        [last_key](const SeenEvent& e) {
          return (e.kind == WM_KEYUP || e.kind == WM_SYSKEYUP) && e.wparam == last_key;
        },
        nullptr));
    const HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(GetDlgCtrlID(focus), c.to);
    // An identifier is unique only among the children of one window, so the parent is checked too.
    EXPECT_EQ(GetParent(focus), window_);
  }
}

TEST_F(GadgetObjectsTest, LoadFontObjectMakesTheNamedFontAndReplacesTheOldOne) {
  const auto bold = reinterpret_cast<HFONT>(LoadFontObject(1, "MS Sans Serif", 8, FONT_BOLD));
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(FontObjectHandle(1), reinterpret_cast<std::intptr_t>(bold));
  LOGFONTW font{};
  ASSERT_EQ(GetObjectW(bold, sizeof font, &font), static_cast<int>(sizeof font));
  const HDC screen = GetDC(nullptr);
  // A negative height asks for the size of the characters without the internal leading. At 96 dots
  // per inch 8 points give 8 * 96 / 72 = 10.67, rounded by MulDiv to 11, so -11.
  const int expected_height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(font.lfHeight, expected_height);
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_FALSE(font.lfItalic);
  EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
  const auto italic = reinterpret_cast<HFONT>(LoadFontObject(1, "Тахома", 10, FONT_ITALIC | FONT_UNDERLINE));
  ASSERT_NE(italic, nullptr);
  // GetObjectType returns 0 for a handle that no longer names a GDI object.
  EXPECT_EQ(GetObjectType(bold), 0u) << "the old font under the number is deleted";
  EXPECT_EQ(FontObjectHandle(1), reinterpret_cast<std::intptr_t>(italic));
  ASSERT_EQ(GetObjectW(italic, sizeof font, &font), static_cast<int>(sizeof font));
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_TRUE(font.lfItalic);
  EXPECT_TRUE(font.lfUnderline);
  EXPECT_STREQ(font.lfFaceName, L"Тахома");
  // As with gadgets, -1 returns a new number and not a handle, so the handle has to be asked for
  // with FontObjectHandle.
  const auto number = static_cast<int>(LoadFontObject(-1, "Arial", 9, 0));
  EXPECT_GT(number, 1);
  EXPECT_NE(FontObjectHandle(number), 0);
  // In a lookup -1 has no special meaning and is as unknown as 0, the number after the last one,
  // or one far out of range.
  for (const int unknown : {-1, 0, number + 1, 0x10000}) EXPECT_EQ(FontObjectHandle(unknown), 0) << unknown;
  FreeAllFontObjects();
  EXPECT_EQ(GetObjectType(italic), 0u);
  EXPECT_EQ(FontObjectHandle(1), 0);
  EXPECT_EQ(FontObjectHandle(number), 0);
}

TEST_F(GadgetObjectsTest, GadgetFontsDefaultListFontAndPerGadgetFont) {
  const auto default_font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  const auto bold = LoadFontObject(1, "MS Sans Serif", 8, FONT_BOLD);
  const HWND plain = AsWindow(CreateLabelGadget(10, 10, 170, 240, 15, "plain"));
  EXPECT_EQ(static_cast<WPARAM>(SendMessageW(plain, WM_GETFONT, 0, 0)), default_font);
  const HWND key = AsWindow(CreateLabelGadget(11, 265, 170, 100, 15, "PrintScreen"));
  // The font is passed as the handle LoadFontObject returned, not as font number 1.
  EXPECT_EQ(SetGadgetFontObject(11, bold), 1);
  EXPECT_EQ(SendMessageW(key, WM_GETFONT, 0, 0), bold);
  // Changes the default for gadgets made from now on, which is why the label that shows it is
  // created afterwards.
  SetGadgetFontObject(-1, bold);
  const HWND later = AsWindow(CreateLabelGadget(12, 10, 195, 245, 15, "later"));
  EXPECT_EQ(SendMessageW(later, WM_GETFONT, 0, 0), bold);
  SetGadgetFontObject(-1, -1);
  SetGadgetFontObject(11, -1);
  EXPECT_EQ(static_cast<WPARAM>(SendMessageW(key, WM_GETFONT, 0, 0)), default_font);
}

}  // namespace
