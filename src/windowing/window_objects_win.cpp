// Numbered windows and the one window procedure that all of them share.
#include "windowing/window_objects.h"

#include <windows.h>
#include <commctrl.h>

#include "windowing/numbered_table.h"
#include "services/scoped_win.h"
#include "services/wide_text.h"
#include "windowing/window_layer_win.h"
#include "windowing/window_rules.h"

namespace ekranix::runtime {

namespace {

constexpr int kMaxNumber = 0xFFFF;
// Holds the window number + 1 (a property value of 0 reads as "none").
constexpr wchar_t kWindowNumberProperty[] = L"EkranixWindowNumber";

// The window's record in the table. Both handles belong to it: each opening makes its own
// accelerator table, and CloseWindowObject destroys it together with the window.
struct WindowObject {
  HWND window = nullptr;
  HACCEL accelerators = nullptr;
  int dpi = 96;  // what its sizes are scaled for
  WindowLayoutCallback layoutCallback = nullptr;
  bool centredUntilShown = false;  // made screen-centred and not shown yet: a resize keeps it so
};

struct WindowLayerState {
  NumberedTable<WindowObject> windows{kMaxNumber};
  WindowHook hook = nullptr;
  TrayMessageHandler trayHandler = nullptr;
  HotkeyMessageHandler hotkeyHandler = nullptr;
  UINT shellRestartMessage = 0;
  // 0 until SystemWindowDpi measures it on first use.
  int systemDpi = 0;
};

// The function-local static is built on the first call, so the tables exist however early the
// layer is used.
WindowLayerState& Layer() {
  static WindowLayerState state;
  return state;
}

std::wstring ClassNameFor(int number) { return L"WindowClass_" + std::to_wstring(number); }

HACCEL MakeTabAccelerators() {
  ACCEL entries[2] = {{FVIRTKEY, VK_TAB, TAB_NEXT_COMMAND}, {FVIRTKEY | FSHIFT, VK_TAB, TAB_PREVIOUS_COMMAND}};
  return CreateAcceleratorTableW(entries, 2);
}

// A control's handle in lParam marks a notification. Without one, the high word of wParam tells an
// accelerator (1) from a menu item (0).
LRESULT OnCommand(HWND window, WPARAM wparam, LPARAM lparam) {
  EventState& events = ThreadEventState();
  const HWND control = reinterpret_cast<HWND>(lparam);
  const int code = HIWORD(wparam), id = LOWORD(wparam);
  if (control) {
    LRESULT answer = 0;
    if (!OfferToGadget(control, WM_COMMAND, wparam, lparam, &answer)) SetPendingEvent(events, EVENT_GADGET, id, code);
    return 0;
  }
  // The code test keeps the two number ranges apart: a menu item numbered 1212 arrives with code 0
  // and still becomes an EVENT_MENU, while the Tab accelerator arrives with code 1 and moves the
  // focus.
  if (code != 0 && (id == TAB_NEXT_COMMAND || id == TAB_PREVIOUS_COMMAND)) {
    MoveFocusToTabStop(window, id == TAB_NEXT_COMMAND);
    return 0;
  }
  SetPendingEvent(events, EVENT_MENU, id, -1);
  return 0;
}

// The window moved to a monitor of another DPI, or its monitor's scale changed: it takes the
// rectangle the system suggests and lays its gadgets out again for the new DPI.
void FollowDpiChange(HWND window, int number, int dpi, const RECT* suggested) {
  WindowObject* object = Layer().windows.Find(number);
  // WindowNumberOfHandle may have found the number on a parent, so the handle must match too
  // before this window is resized.
  if (!object || object->window != window || dpi <= 0) return;
  // Stored before SetWindowPos, which sends size and move messages at once: a hook that asks for
  // the window's DPI during them gets the new one.
  object->dpi = dpi;
  // Copied out first, because the messages sent below can run the program's hook; object is not
  // used after this line.
  const WindowLayoutCallback callback = object->layoutCallback;
  if (suggested)
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The gadgets are placed before the callback runs, so the program can adjust the finished
  // layout.
  LayOutGadgetsForDpi(window, dpi);
  if (callback) callback(number);
  InvalidateRect(window, nullptr, TRUE);
}

// The DPI of the window's monitor where the system tells it per window (Windows 10 1607 and
// later), 0 elsewhere.
int MonitorDpiOfWindow(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // Importing the function directly would keep the program from starting where user32.dll lacks
  // it; the lookup turns that case into 0, which WindowNeedsLayoutForDpi reads as no change.
  const HMODULE user = GetModuleHandleW(L"user32.dll");
  const auto get_dpi = user ? reinterpret_cast<GetDpiForWindowFunction>(
                                  reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")))
                            : nullptr;
  return get_dpi ? static_cast<int>(get_dpi(window)) : 0;
}

// A window laid out for another DPI than its monitor's: its client area and its gadgets are
// made for the monitor's, its top-left corner stays.
void FollowMonitorDpi(int number) {
  const WindowObject* object = Layer().windows.Find(number);
  if (!object) return;
  const HWND window = object->window;
  const int dpi = MonitorDpiOfWindow(window), was = object->dpi;
  if (!WindowNeedsLayoutForDpi(was, dpi)) return;
  RECT client{}, outer{};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  // A client rectangle starts at 0,0, so right and bottom are its size. Going from 96 to 144 DPI,
  // 600 by 400 becomes 900 by 600. The stored DPI is above 0, so the division holds.
  RECT wanted{0, 0, MulDiv(client.right, dpi, was), MulDiv(client.bottom, dpi, was)};
  AdjustWindowRectEx(&wanted, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
  // The adjusted rectangle has its frame at negative coordinates. With left -8 and a window at x
  // 100 the shift is 108, which puts the left edge back at 100.
  OffsetRect(&wanted, outer.left - wanted.left, outer.top - wanted.top);
  FollowDpiChange(window, number, dpi, &wanted);
}

LRESULT CALLBACK LayerWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // This is -1 for messages sent while CreateWindowExW runs or while the window is destroyed,
  // because the number property is then not set.
  const int number = WindowNumberOfHandle(window);
  if (const WindowHook hook = Layer().hook) {
    const std::intptr_t answer = hook(reinterpret_cast<std::intptr_t>(window), message, wparam, lparam);
    // Only the low 32 bits are compared, so HOOK_PASS_ON is recognised in a 64-bit result whether
    // it was sign-extended or not.
    if (static_cast<std::uint32_t>(answer) != HOOK_PASS_ON) return answer;
  }
  EventState& events = ThreadEventState();
  events.windowNumber = number;
  LRESULT answer = 0;
  switch (message) {
    // The default handling would destroy the window. Here the close is only reported, and the
    // window stays until the program calls CloseWindowObject.
    case WM_CLOSE:
      QueueWindowEvent(events, EVENT_CLOSE_WINDOW, number);
      return 0;
    case WM_MOVE:
      QueueWindowEvent(events, EVENT_MOVE_WINDOW, number);
      return 0;
    case WM_SIZE:
      // Minimising makes no size event, nor does a size message that comes before the window has
      // its number.
      if (number != -1 && wparam != SIZE_MINIMIZED) {
        QueueWindowEvent(events, EVENT_SIZE_WINDOW, number);
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) QueueWindowEvent(events, EVENT_ACTIVATE_WINDOW, number);
      return 1;
    // After queueing the event the message goes on to the default handling, which fills the
    // background with the class brush.
    case WM_ERASEBKGND:
      QueueWindowEvent(events, EVENT_REPAINT, number);
      break;
    case WM_COMMAND:
      return OnCommand(window, wparam, lparam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header && OfferToGadget(header->hwndFrom, message, wparam, lparam, &answer)) return answer;
      break;
    }
    // These messages carry the control's handle in lParam, so they share one path. For the colour
    // messages the answer is the brush to paint with; one that no gadget takes gets the system's
    // default.
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      if (OfferToGadget(reinterpret_cast<HWND>(lparam), message, wparam, lparam, &answer)) return answer;
      break;
    case WM_DPICHANGED:
      if (number != -1) {
        FollowDpiChange(window, number, HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
        return 0;
      }
      break;
    case WM_HOTKEY: {
      // Taken at once: a loop that the handler's callback runs is another loop.
      const bool from_wait = events.waitDispatchesHotkey;
      events.waitDispatchesHotkey = false;
      // A hotkey dispatched by WaitEvent is returned by WaitEvent itself, so calling the handler
      // as well would report it twice.
      if (from_wait || !Layer().hotkeyHandler) break;
      Layer().hotkeyHandler(wparam);
      return 0;
    }
    case GADGET_NOTICE_MESSAGE:
      SetPendingEvent(events, EVENT_GADGET, static_cast<int>(wparam), static_cast<int>(lparam));
      return 0;

    // --- Tray icons: handled by the tray icon module through SetTrayMessageHandler ---
    case TRAY_CALLBACK_MESSAGE:
    case TRAY_EVENT_MESSAGE:
      if (const TrayMessageHandler handler = Layer().trayHandler)
        return handler(reinterpret_cast<std::intptr_t>(window), message, wparam, lparam);
      return 0;
    // --- end of the tray icon messages ---
  }
  // This number is known only at run time and cannot be a case label. The test against 0 keeps
  // WM_NULL from matching when no restart message is set.
  if (message == Layer().shellRestartMessage && message != 0 && Layer().trayHandler)
    return Layer().trayHandler(reinterpret_cast<std::intptr_t>(window), message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int DisplayPixelsPerInch() {
  const ScopedCreatedDC display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  const int dpi = display.Get() ? GetDeviceCaps(display.Get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : 96;
}

// The system DPI is fixed for the life of the process.
int SystemWindowDpi() {
  int& dpi = Layer().systemDpi;
  if (dpi == 0) dpi = DisplayPixelsPerInch();
  return dpi;
}

// MulDiv rounds to the nearest pixel: 15 at 120 DPI is 18.75 and gives 19.
int ScaleForDpi(int pixels) { return MulDiv(pixels, SystemWindowDpi(), 96); }

// Looks at the given window only and not at its parents, so a gadget's handle gets the system DPI
// here, not that of its window.
int WindowDpi(HWND window) {
  if (window) {
    const auto value = reinterpret_cast<std::intptr_t>(GetPropW(window, kWindowNumberProperty));
    const WindowObject* object = Layer().windows.Find(static_cast<int>(value - 1));
    if (object && object->window == window) return object->dpi;
  }
  return SystemWindowDpi();
}

// Climbs from a gadget to the window that holds it. Window 0 has the property value 1, which is
// what tells it from a window without the property.
int WindowNumberOfHandle(HWND window) {
  for (HWND w = window; w; w = GetAncestor(w, GA_PARENT)) {
    const auto value = reinterpret_cast<std::intptr_t>(GetPropW(w, kWindowNumberProperty));
    if (value != 0) return static_cast<int>(value - 1);
  }
  return -1;
}

// The table stays the window's: CloseWindowObject destroys it, so the result must not be kept
// beyond that.
HACCEL WindowAccelerators(HWND window) {
  if (!window) return nullptr;
  const auto value = reinterpret_cast<std::intptr_t>(GetPropW(window, kWindowNumberProperty));
  const WindowObject* object = Layer().windows.Find(static_cast<int>(value - 1));
  return object && object->window == window ? object->accelerators : nullptr;
}

void InitWindowLayer() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES | ICC_UPDOWN_CLASS;
  InitCommonControlsEx(&controls);
  Layer();
  ThreadEventState();
}

std::intptr_t OpenWindowObject(int number, int x, int y, int inner_width, int inner_height, const std::string& title,
                               std::uint32_t flags) {
  auto& windows = Layer().windows;
  const bool automatic = number == -1;
  if (automatic) number = windows.FreeNumber();
  if (!windows.IsValidNumber(number)) return 0;
  // Frees the number and its class name before they are used again; does nothing when the number
  // is free.
  CloseWindowObject(number);

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const std::wstring class_name = ClassNameFor(number);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = LayerWindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  window_class.lpszClassName = class_name.c_str();
  // A class of this name that is still registered is used as it is.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;

  // WINDOW_INVISIBLE is the same bit as WS_VISIBLE. It is stripped from the style here, so the
  // window is created hidden in either case and shown only at the end.
  const DWORD style = WindowStyleFromFlags(flags);
  RECT outer{0, 0, ScaleForDpi(inner_width), ScaleForDpi(inner_height)};
  AdjustWindowRect(&outer, style, FALSE);
  Placement placement{ScaleForDpi(x), ScaleForDpi(y), outer.right - outer.left, outer.bottom - outer.top};
  if (flags & WINDOW_SCREEN_CENTRED) {
    placement = CentredOnScreen(placement.width, placement.height, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN));
  } else if (flags & WINDOW_PARENT_CENTRED) {
    RECT area{};
    const HWND active = GetActiveWindow();
    // Without an active window on this thread the scaled x and y stay in force.
    if (active && GetWindowRect(active, &area))
      placement = CentredOnWindow(placement.width, placement.height,
                                  Placement{area.left, area.top, area.right - area.left, area.bottom - area.top});
  }

  const HWND window = CreateWindowExW(0, class_name.c_str(), WideFromText(title).c_str(), style, placement.x,
                                      placement.y, placement.width, placement.height, nullptr, nullptr, instance,
                                      nullptr);
  if (!window) {
    UnregisterClassW(class_name.c_str(), instance);
    return 0;
  }
  SetPropW(window, kWindowNumberProperty, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(number) + 1));
  WindowObject made{window, MakeTabAccelerators(), SystemWindowDpi()};
  made.centredUntilShown = (flags & WINDOW_SCREEN_CENTRED) != 0;
  // Must come before FollowMonitorDpi, which finds the window through the table.
  windows.Put(number, made);
  // Made at the system DPI; its monitor may have another (a scale changed since the log-on).
  FollowMonitorDpi(number);
  if (!(flags & WINDOW_INVISIBLE)) ShowWindow(window, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  return automatic ? number : reinterpret_cast<std::intptr_t>(window);
}

std::intptr_t WindowObjectHandle(int number) {
  const WindowObject* object = Layer().windows.Find(number);
  return object ? reinterpret_cast<std::intptr_t>(object->window) : 0;
}

int WindowObjectDpi(int number) {
  const WindowObject* object = Layer().windows.Find(number);
  return object ? object->dpi : 0;
}

int IsWindowObject(int number) { return Layer().windows.Find(number) ? 1 : 0; }

int HideWindowObject(int number, int hide) {
  const WindowObject* object = Layer().windows.Find(number);
  if (!object) return 0;
  const HWND window = object->window;
  if (hide) {
    if (const HWND owner = GetWindow(window, GW_OWNER)) SetActiveWindow(owner);
    return ShowWindow(window, SW_HIDE);
  }
  // Done while the window is still hidden, so the new layout is not seen happening; a visible
  // window is told by WM_DPICHANGED.
  if (!IsWindowVisible(window)) FollowMonitorDpi(number);
  // Looked up again because the layout callback may have closed the window in the meantime.
  if (WindowObject* shown = Layer().windows.Find(number)) shown->centredUntilShown = false;
  return ShowWindow(window, IsZoomed(window) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

int SetWindowLayoutCallback(int number, WindowLayoutCallback callback) {
  WindowObject* object = Layer().windows.Find(number);
  if (!object) return 0;
  object->layoutCallback = callback;
  return 1;
}

int ResizeWindowObject(int number, int inner_width, int inner_height) {
  const WindowObject* object = Layer().windows.Find(number);
  if (!object) return 0;
  const HWND window = object->window;
  // At 144 DPI an inner width of 400 becomes 600 pixels, to which the frame is then added.
  RECT outer{0, 0, MulDiv(inner_width, object->dpi, 96), MulDiv(inner_height, object->dpi, 96)};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  if (object->centredUntilShown && !IsWindowVisible(window)) {
    const Placement centred =
        CentredOnScreen(width, height, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return SetWindowPos(window, nullptr, centred.x, centred.y, centred.width, centred.height,
                        SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
  }
  return SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

int ActivateWindowObject(int number) {
  const WindowObject* object = Layer().windows.Find(number);
  if (!object) return 0;
  SetActiveWindow(object->window);
  return 1;
}

int CloseWindowObject(int number) {
  auto& windows = Layer().windows;
  const WindowObject* object = windows.Find(number);
  if (!object) return 0;
  // A copy, because DestroyWindow sends messages that can run the hook, and the handles are still
  // needed afterwards.
  const WindowObject closing = *object;
  // Done before the window goes, as the system might otherwise activate another program's window.
  if (const HWND owner = GetWindow(closing.window, GW_OWNER)) SetActiveWindow(owner);
  RemovePropW(closing.window, kWindowNumberProperty);
  DestroyWindow(closing.window);  // its gadgets go with it and free their numbers
  // The system refuses to unregister a class that still has a window, so this follows
  // DestroyWindow.
  UnregisterClassW(ClassNameFor(number).c_str(), GetModuleHandleW(nullptr));
  if (closing.accelerators) DestroyAcceleratorTable(closing.accelerators);
  windows.Remove(number);
  return 1;
}

void CloseAllWindowObjects() {
  // A number whose window is already gone when its turn comes is passed over, since
  // CloseWindowObject then returns 0.
  for (const int number : Layer().windows.Numbers()) CloseWindowObject(number);
}

void SetWindowHook(WindowHook hook) { Layer().hook = hook; }

void SetHotkeyMessageHandler(HotkeyMessageHandler handler) { Layer().hotkeyHandler = handler; }

// Each call replaces both values, so leaving out the second argument ends the handling of the
// restart message.
void SetTrayMessageHandler(TrayMessageHandler handler, std::uint32_t shell_restart_message) {
  Layer().trayHandler = handler;
  Layer().shellRestartMessage = shell_restart_message;
}

}  // namespace ekranix::runtime
