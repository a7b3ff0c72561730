// Numbered gadgets: the seven kinds of controls, their texts, states and events, the option
// runs and the Tab walk.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "windowing/numbered_table.h"
#include "services/wide_text.h"
#include "windowing/window_layer_win.h"
#include "windowing/window_objects.h"
#include "windowing/window_rules.h"

namespace ekranix::runtime {

namespace {

constexpr int kMaxNumber = 0xFFFF;  // a gadget number is also a 16-bit control identifier
// The gadget number + 1 on each of its controls, and the control's own window procedure.
constexpr wchar_t kGadgetNumberProperty[] = L"EkranixGadgetNumber";
constexpr wchar_t kControlProcProperty[] = L"EkranixControlProc";

// The values index kRequests, so the two must keep the same order.
enum class GadgetKind { Label, Edit, Button, Frame, Option, CheckBox, Spin };

// The record holds the handles but does not keep the controls alive: when a control is destroyed,
// GadgetControlProc removes the record. A pointer from Find must therefore not be used after a
// call that destroys the control.
struct Gadget {
  GadgetKind kind = GadgetKind::Label;
  HWND control = nullptr;  // a spin's text box
  HWND arrows = nullptr;   // a spin's arrow control
  int run = 0;             // options: the run of options made one after another
  Placement place{};       // as given, for 96 DPI
  HFONT font = nullptr;    // as given, for the system DPI; null: the default GUI font
};

struct GadgetListState {
  HWND window = nullptr;
  bool afterOption = false;
  HFONT font = nullptr;  // nullptr: the default GUI font
};

struct GadgetState {
  NumberedTable<Gadget> gadgets{kMaxNumber};
  // Goes up by one for each option that does not directly follow another; a new list does not
  // reset it. The first run is 1, and 0 stays with gadgets that are not options.
  int lastRun = 0;  // the run of option buttons the newest option belongs to
};
GadgetState state;
// The list being built belongs to the thread that builds it.
thread_local GadgetListState thread_state;

HFONT DefaultFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// A control without the property reads as 0 and so gives -1, which is no gadget number. That is
// why the stored value is the number plus one: gadget 0 can be told from no gadget.
int GadgetNumberOfControl(HWND control) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(GetPropW(control, kGadgetNumberProperty)) - 1);
}

// A gadget's number is freed when its control is destroyed, by whoever destroys it.
LRESULT CALLBACK GadgetControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  // Read before the properties are removed below, because the control's own procedure must still
  // receive WM_NCDESTROY.
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(control, kControlProcProperty));
  if (message == WM_NCDESTROY) {
    const int number = GadgetNumberOfControl(control);
    const Gadget* gadget = state.gadgets.Find(number);
    // The number may already be free or belong to a newer gadget, so the record goes only if it
    // names this very control. For a spin, the first of its two controls to go removes the record
    // and the second finds nothing.
    if (gadget && (gadget->control == control || gadget->arrows == control)) state.gadgets.Remove(number);
    RemovePropW(control, kGadgetNumberProperty);
    RemovePropW(control, kControlProcProperty);
  }
  return original ? CallWindowProcW(original, control, message, wparam, lparam)
                  : DefWindowProcW(control, message, wparam, lparam);
}

// A gadget's rectangle, given for 96 DPI, at a DPI.
Placement PlacementAtDpi(const Placement& place, int dpi) {
  // MulDiv rounds to the nearest pixel: a width of 75 at 120 DPI is 93.75 and becomes 94.
  return Placement{MulDiv(place.x, dpi, 96), MulDiv(place.y, dpi, 96), MulDiv(place.width, dpi, 96),
                   MulDiv(place.height, dpi, 96)};
}

// Puts a spin gadget's two controls where the layout says.
void PlaceSpin(const Gadget& gadget, const SpinLayout& layout) {
  // SWP_NOZORDER keeps the order of the child windows, which MoveFocusToTabStop walks as the Tab
  // order.
  SetWindowPos(gadget.control, nullptr, layout.box.x, layout.box.y, layout.box.width, layout.box.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Some up-down controls (Wine's) take a default width of their own when they are made.
  SetWindowPos(gadget.arrows, nullptr, layout.arrows.x, layout.arrows.y, layout.arrows.width, layout.arrows.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Creates one child control, marks it with its gadget number and puts GadgetControlProc in front
// of its own procedure. The properties are set only after CreateWindowExW returns, so
// OfferToGadget refuses notices that a control sends while it is being created.
HWND MakeControl(HWND parent, int number, const wchar_t* class_name, DWORD style, DWORD extended_style,
                 const Placement& place, const std::wstring& text) {
  const HWND control = CreateWindowExW(extended_style, class_name, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                                       place.x, place.y, place.width, place.height, parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(number)),
                                       GetModuleHandleW(nullptr), nullptr);
  if (!control) return nullptr;
  SetPropW(control, kGadgetNumberProperty, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(number) + 1));
  const LONG_PTR original = SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GadgetControlProc));
  SetPropW(control, kControlProcProperty, reinterpret_cast<HANDLE>(original));
  // The list's font is meant for the system DPI, so it is scaled to the DPI of the window that
  // holds the control.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontForDpi(thread_state.font, WindowDpi(parent))), FALSE);
  return control;
}

void DestroyGadget(int number) {
  const Gadget* gadget = state.gadgets.Find(number);
  if (!gadget) return;
  // DestroyWindow runs GadgetControlProc before it returns, and that would remove the record while
  // it is still in use here. So the handles are copied and the record is removed first.
  const Gadget old = *gadget;
  state.gadgets.Remove(number);
  if (old.arrows) DestroyWindow(old.arrows);
  DestroyWindow(old.control);
}

struct GadgetRequest {
  GadgetKind kind;
  const wchar_t* className;
  DWORD style;
  DWORD extendedStyle;
};

// Options have no WS_GROUP here, because CreateGadget adds it to the first option of a run only.
constexpr GadgetRequest kRequests[] = {
    {GadgetKind::Label, L"Static", SS_LEFT | WS_GROUP, 0},
    {GadgetKind::Edit, L"Edit", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE},
    {GadgetKind::Button, L"Button", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {GadgetKind::Frame, L"Button", BS_GROUPBOX | WS_GROUP, 0},
    {GadgetKind::Option, L"Button", BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
    {GadgetKind::CheckBox, L"Button", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0},
    {GadgetKind::Spin, L"EDIT", ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},  // takes a text wider than it
};

// Makes a gadget in the window of the current list and returns its number when called with -1,
// else the control's handle, or 0 on failure. An old gadget with the same number is destroyed
// before the window is checked, so a failed call can still leave the number empty.
std::intptr_t CreateGadget(GadgetKind kind, int number, int x, int y, int width, int height,
                           const std::string& text, int minimum = 0, int maximum = 0) {
  auto& gadgets = state.gadgets;
  GadgetListState& list = thread_state;
  const bool option = kind == GadgetKind::Option;
  // Option, option, button, option gives runs 1, 1 and 2 when lastRun starts at 0: the button
  // clears afterOption, so the last option opens a new run. This is settled before the checks
  // below, so a call that fails also counts.
  const bool starts_run = option && !list.afterOption;
  if (starts_run) ++state.lastRun;
  list.afterOption = option;
  const bool automatic = number == -1;
  if (automatic) number = gadgets.FreeNumber();
  // FreeNumber gives -1 when the table is full, and that ends here too.
  if (!gadgets.IsValidNumber(number)) return 0;
  DestroyGadget(number);
  if (!list.window || !IsWindow(list.window)) return 0;

  const GadgetRequest& request = kRequests[static_cast<int>(kind)];
  Gadget gadget;
  gadget.kind = kind;
  gadget.place = Placement{x, y, width, height};
  gadget.font = thread_state.font;
  const Placement place = PlacementAtDpi(gadget.place, WindowDpi(list.window));
  if (kind == GadgetKind::Spin) {
    const SpinLayout layout = LayOutSpin(place.x, place.y, place.width, place.height);
    gadget.control = MakeControl(list.window, number, request.className, request.style, request.extendedStyle,
                                 layout.box, std::wstring());
    if (!gadget.control) return 0;
    // Both controls carry the same number, so a notice from either leads to the same record.
    // Without UDS_SETBUDDYINT the arrows change their position but do not write it into the text
    // box.
    gadget.arrows = MakeControl(list.window, number, UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0,
                                layout.arrows, std::wstring());
    if (!gadget.arrows) {
      // No record has been stored yet, so the text box has to be destroyed here by hand.
      DestroyWindow(gadget.control);
      return 0;
    }
    SendMessageW(gadget.arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(gadget.control), 0);
    PlaceSpin(gadget, layout);
    SendMessageW(gadget.arrows, UDM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
  } else {
    // WS_GROUP on the first option starts a new group for the system, so that clicking an option
    // does not clear those of an earlier run.
    const DWORD style = request.style | (starts_run ? WS_GROUP : 0);
    gadget.control =
        MakeControl(list.window, number, request.className, style, request.extendedStyle, place, WideFromText(text));
    if (!gadget.control) return 0;
    if (option) gadget.run = state.lastRun;
  }
  gadgets.Put(number, gadget);
  return automatic ? number : reinterpret_cast<std::intptr_t>(gadget.control);
}

void PostGadgetNotice(HWND control, int number, int type) {
  // Posted, not sent, so the notice is handled after the current message is done. GA_ROOT finds
  // the top-level window even when the control sits deeper.
  PostMessageW(GetAncestor(control, GA_ROOT), GADGET_NOTICE_MESSAGE, static_cast<WPARAM>(number),
               static_cast<LPARAM>(type));
}

void SetCheck(HWND control, bool checked) {
  SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

// Returns true when the message was a gadget's and has been answered; only then is result written.
bool OfferToGadget(HWND control, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (!control) return false;
  const int number = GadgetNumberOfControl(control);
  // The control identifier was set to the gadget number when the control was made, so the two must
  // agree. A control without the number property gives -1 and is refused as well.
  if (number < 0 || GetDlgCtrlID(control) != number) return false;
  const Gadget* gadget = state.gadgets.Find(number);
  // The record must name this control, since the number could meanwhile belong to another gadget.
  if (!gadget || (gadget->control != control && gadget->arrows != control)) return false;
  switch (gadget->kind) {
    case GadgetKind::Edit:
      if (message == WM_COMMAND && (HIWORD(wparam) == EN_SETFOCUS || HIWORD(wparam) == EN_KILLFOCUS)) {
        PostGadgetNotice(control, number, HIWORD(wparam) == EN_SETFOCUS ? GADGET_FOCUS_GAINED : GADGET_FOCUS_LOST);
        *result = 0;
        return true;
      }
      return false;
    case GadgetKind::Spin:
      // Sent before the arrows move; the notice arrives after the position has changed.
      if (message == WM_NOTIFY && control == gadget->arrows) {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
        if (change->hdr.code == UDN_DELTAPOS) {
          // Only the direction is passed on: a step of 5 gives 1 and a step of -5 gives -1. The
          // result 0 set below lets the position change go ahead.
          PostGadgetNotice(control, number, change->iDelta > 0 ? 1 : -1);
          *result = 0;
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

// Places the window's gadgets anew from the rectangles and fonts stored as given, not from their
// present size, so rounding does not add up over several DPI changes.
void LayOutGadgetsForDpi(HWND window, int dpi) {
  auto& gadgets = state.gadgets;
  for (const int number : gadgets.Numbers()) {
    const Gadget* gadget = gadgets.Find(number);
    // The table holds the gadgets of all windows, so those with another parent are passed over.
    if (!gadget || GetParent(gadget->control) != window) continue;
    const Placement place = PlacementAtDpi(gadget->place, dpi);
    const auto font = reinterpret_cast<WPARAM>(FontForDpi(gadget->font, dpi));
    SendMessageW(gadget->control, WM_SETFONT, font, FALSE);
    if (gadget->kind == GadgetKind::Spin) {
      SendMessageW(gadget->arrows, WM_SETFONT, font, FALSE);
      PlaceSpin(*gadget, LayOutSpin(place.x, place.y, place.width, place.height));
    } else {
      SetWindowPos(gadget->control, nullptr, place.x, place.y, place.width, place.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

// Moves the focus to the next or previous control that can take it. The two lists run side by
// side, so the index NextTabStop returns for one also picks the window from the other.
void MoveFocusToTabStop(HWND window, bool forward) {
  // Child windows are kept in creation order: each new one goes below its older siblings.
  std::vector<HWND> controls;
  std::vector<bool> eligible;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    controls.push_back(child);
    // Hidden and disabled controls stay in the list as not eligible, so the position of the
    // focused control still counts when it is one of them.
    eligible.push_back((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED));
  }
  const HWND focus = GetFocus();
  // Stays -1 when the focus is on none of these controls. A focus on a window inside a control
  // counts as that control.
  int current = -1;
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i] == focus || IsChild(controls[i], focus)) current = static_cast<int>(i);
  const int next = NextTabStop(eligible, current, forward);
  // A negative index means there is nowhere to go, and the focus stays where it is.
  if (next >= 0) SetFocus(controls[next]);
}

// Must come before the first gadget of a window, since CreateGadget takes its parent from here.
// Clearing afterOption makes the first option of the new list start its own run; the font chosen
// for new gadgets stays.
void BeginGadgetList(std::intptr_t window) {
  thread_state.window = reinterpret_cast<HWND>(window);
  thread_state.afterOption = false;
}

std::intptr_t CreateLabelGadget(int number, int x, int y, int width, int height, const std::string& text) {
  return CreateGadget(GadgetKind::Label, number, x, y, width, height, text);
}
std::intptr_t CreateEditGadget(int number, int x, int y, int width, int height, const std::string& text) {
  return CreateGadget(GadgetKind::Edit, number, x, y, width, height, text);
}
std::intptr_t CreateButtonGadget(int number, int x, int y, int width, int height, const std::string& text) {
  return CreateGadget(GadgetKind::Button, number, x, y, width, height, text);
}
std::intptr_t CreateFrameGadget(int number, int x, int y, int width, int height, const std::string& text) {
  return CreateGadget(GadgetKind::Frame, number, x, y, width, height, text);
}
std::intptr_t CreateOptionGadget(int number, int x, int y, int width, int height, const std::string& text) {
  return CreateGadget(GadgetKind::Option, number, x, y, width, height, text);
}
std::intptr_t CreateCheckBoxGadget(int number, int x, int y, int width, int height, const std::string& text) {
  return CreateGadget(GadgetKind::CheckBox, number, x, y, width, height, text);
}
std::intptr_t CreateSpinGadget(int number, int x, int y, int width, int height, int minimum, int maximum) {
  return CreateGadget(GadgetKind::Spin, number, x, y, width, height, std::string(), minimum, maximum);
}

std::wstring ReadGadgetWideText(int number) {
  const Gadget* gadget = state.gadgets.Find(number);
  if (!gadget) return std::wstring();
  const int length = GetWindowTextLengthW(gadget->control);
  if (length <= 0) return std::wstring();
  // One more character for the terminating null that GetWindowTextW writes: a text of 5 needs 6.
  // The resize below cuts the string to the number of characters really copied, since the length
  // asked for beforehand can be larger than the text.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(gadget->control, &text[0], length + 1)));
  return text;
}

std::string ReadGadgetText(int number) { return TextFromWide(ReadGadgetWideText(number)); }

int WriteGadgetText(int number, const std::wstring& text) {
  const Gadget* gadget = state.gadgets.Find(number);
  if (!gadget) return 0;
  if (gadget->kind == GadgetKind::Spin) {
    // The text box's change notification is the program's own doing: it makes no event,
    // and an event that was already waiting stays.
    EventState& events = ThreadEventState();
    // Must be copied before the text is set, because the notification arrives inside
    // SetWindowTextW and could replace it.
    const PendingEvent waiting = events.pending;
    SetWindowTextW(gadget->control, text.c_str());
    events.pending = waiting;
  } else {
    SetWindowTextW(gadget->control, text.c_str());
  }
  return 1;
}

int WriteGadgetText(int number, const std::string& text) { return WriteGadgetText(number, WideFromText(text)); }

int ReadGadgetState(int number) {
  const Gadget* gadget = state.gadgets.Find(number);
  if (!gadget) return 0;
  switch (gadget->kind) {
    case GadgetKind::Option:
    case GadgetKind::CheckBox:
      return SendMessageW(gadget->control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    case GadgetKind::Spin:
      return LOWORD(SendMessageW(gadget->arrows, UDM_GETPOS, 0, 0));
    default:
      return 0;
  }
}

// Returns 1 when the gadget exists and its kind has a state, else 0.
int WriteGadgetState(int number, int value) {
  auto& gadgets = state.gadgets;
  const Gadget* gadget = gadgets.Find(number);
  if (!gadget) return 0;
  switch (gadget->kind) {
    case GadgetKind::Option:
      // BM_SETCHECK does not clear the other options of a group, so the whole run is cleared
      // first. That includes this option, which is why its own mark is set after the loop. A value
      // of 0 clears only this option.
      if (value) {
        for (const int other : gadgets.Numbers()) {
          const Gadget* member = gadgets.Find(other);
          if (member->kind == GadgetKind::Option && member->run == gadget->run) SetCheck(member->control, false);
        }
      }
      SetCheck(gadget->control, value != 0);
      return 1;
    case GadgetKind::CheckBox:
      SetCheck(gadget->control, value != 0);
      return 1;
    case GadgetKind::Spin: {
      // Held at the nearest end of the range here rather than left to the control, whose
      // handling of a position outside it is not the same on every system.
      int minimum = 0, maximum = 0;
      SendMessageW(gadget->arrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum),
                   reinterpret_cast<LPARAM>(&maximum));
      SendMessageW(gadget->arrows, UDM_SETPOS32, 0, static_cast<LPARAM>(ClampToRange(value, minimum, maximum)));
      return 1;
    }
    default:
      return 0;
  }
}

int MoveGadget(int number, int x, int y, int width, int height) {
  Gadget* gadget = state.gadgets.Find(number);
  if (!gadget) return 0;
  // Stored as given, for 96 DPI, so that a later DPI change starts from the new place; only the
  // local copy is scaled.
  gadget->place = Placement{x, y, width, height};
  const Placement place = PlacementAtDpi(gadget->place, WindowDpi(GetParent(gadget->control)));
  if (gadget->kind == GadgetKind::Spin)
    PlaceSpin(*gadget, LayOutSpin(place.x, place.y, place.width, place.height));
  else
    SetWindowPos(gadget->control, nullptr, place.x, place.y, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

int SetGadgetDisabled(int number, int disabled) {
  const Gadget* gadget = state.gadgets.Find(number);
  // EnableWindow tells whether the control was disabled before, so 0 means either that it was
  // enabled or that the number is not in use.
  return gadget ? EnableWindow(gadget->control, disabled ? FALSE : TRUE) : 0;
}

// Number -1 sets the font for gadgets this thread makes later and leaves existing ones alone. Font
// -1 stands for the default GUI font.
int SetGadgetFontObject(int number, std::intptr_t font) {
  const HFONT chosen = font == -1 ? DefaultFont() : reinterpret_cast<HFONT>(font);
  if (number == -1) {
    thread_state.font = font == -1 ? nullptr : chosen;
    return 1;
  }
  Gadget* gadget = state.gadgets.Find(number);
  if (!gadget) return 0;
  // The default is stored as null, the key under which FontForDpi keeps its scaled copies. The
  // font is kept unscaled, because LayOutGadgetsForDpi scales it again for each new DPI.
  gadget->font = font == -1 ? nullptr : chosen;
  SendMessageW(gadget->control, WM_SETFONT,
               reinterpret_cast<WPARAM>(FontForDpi(gadget->font, WindowDpi(GetParent(gadget->control)))), TRUE);
  return 1;
}

}  // namespace ekranix::runtime
