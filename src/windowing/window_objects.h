#pragma once
// Numbered windows, gadgets and fonts, the application's message hook and the one event
// wait that turns the system's messages into events.
//
// Numbers: windows, gadgets and fonts each have their own table of numbers from 0 up
// (at most 65535; a gadget's number is also its control identifier). A creation with a
// number returns the system handle (HWND, HFONT) or 0 on failure; a creation with -1 takes
// the lowest free number from 1 up and returns that number. Creating under a number in use
// first frees the old object (a window is closed, a gadget destroyed, a font deleted).
// Every other operation on a number that names no object does nothing and returns 0.
//
// Sizes and positions given in pixels (a window's position and inner size, gadget
// rectangles) are for 96 DPI: they are scaled by the system DPI / 96 when the window or
// gadget is made. When the system tells a window that its DPI changed (WM_DPICHANGED: moved
// to a monitor of another scale, or the scale changed), the window takes the rectangle the
// system suggests and its gadgets are placed again by the new DPI / 96, each with its font
// at the new DPI. Texts are the program's CP1251 text.
//
// Everything here runs on the thread that waits; the event state and the gadget list are
// kept per thread. Callbacks run on that thread inside WaitEvent.
#include <cstdint>
#include <string>

namespace ekranix::runtime {

// --- Event kinds returned by WaitEvent ---------------------------------------------------
// Any other value is the number of a system message that made no event (786, WM_HOTKEY,
// is the one that matters); EventMessageWParam then gives its wParam.
constexpr int EVENT_GADGET = 13100;
constexpr int EVENT_MENU = 13101;
constexpr int EVENT_SYSTRAY = 13102;
constexpr int EVENT_CLOSE_WINDOW = 16;
constexpr int EVENT_MOVE_WINDOW = 3;
constexpr int EVENT_SIZE_WINDOW = 5;
constexpr int EVENT_REPAINT = 15;
constexpr int EVENT_ACTIVATE_WINDOW = 13104;

// A hook returning HOOK_PASS_ON lets the window layer go on with its own handling.
constexpr std::uint32_t HOOK_PASS_ON = 0xE0E0E0E1u;

// --- Messages and codes of the layer -----------------------------------------------------
// A gadget posts GADGET_NOTICE_MESSAGE (wParam gadget number, lParam event type) to its top
// window; its dispatch becomes an EVENT_GADGET.
constexpr std::uint32_t GADGET_NOTICE_MESSAGE = 13103;
constexpr int GADGET_FOCUS_GAINED = 14000;
constexpr int GADGET_FOCUS_LOST = 14001;
// The commands of the Tab and Shift+Tab accelerators that every window carries.
constexpr int TAB_NEXT_COMMAND = 1212;
constexpr int TAB_PREVIOUS_COMMAND = 1213;
// The notification area's callback for a tray icon, and the message it is re-posted as.
constexpr std::uint32_t TRAY_CALLBACK_MESSAGE = 12501;
constexpr std::uint32_t TRAY_EVENT_MESSAGE = 12502;

// --- Start-up ---------------------------------------------------------------------------
// Registers the common controls and makes the tables; before any other call of this header.
void InitWindowLayer();

// --- Windows ----------------------------------------------------------------------------
// Window flags: Win32 window styles plus these three bits. With no style bit at all the
// window gets WS_CAPTION.
constexpr std::uint32_t WINDOW_SCREEN_CENTRED = 0x1;   // x and y are ignored
constexpr std::uint32_t WINDOW_PARENT_CENTRED = 0x2;   // on the active window
constexpr std::uint32_t WINDOW_INVISIBLE = 0x10000000;  // created hidden

// A window of class "WindowClass_<number>" whose client area has the inner size.
std::intptr_t OpenWindowObject(int number, int x, int y, int inner_width, int inner_height,
                               const std::string& title, std::uint32_t flags);
std::intptr_t WindowObjectHandle(int number);
// The DPI the window's sizes are scaled for now; 0 when the number names no window.
int WindowObjectDpi(int number);
int IsWindowObject(int number);
// hide 1 hides (making the owner active first, if there is one), 0 shows (normally, or
// maximised when the window is maximised). A window whose monitor has another DPI than the
// one it is laid out for (GetDpiForWindow, where the system has it: looked up by name) is
// laid out for that DPI, as at WM_DPICHANGED, right after it is made and before it is shown.
// Returns the system's result.
int HideWindowObject(int number, int hide);
// Called after the layer laid a window's gadgets out again for a new DPI, with the window's
// number: at WM_DPICHANGED, and when a window turns out to be on a monitor whose DPI is not
// the one it was laid out for. Non-zero when the number names a window.
using WindowLayoutCallback = void (*)(int number);
int SetWindowLayoutCallback(int number, WindowLayoutCallback callback);
// A new inner size for 96 DPI, scaled as at the opening (by the window's DPI); the window
// keeps its top-left corner, or, made screen-centred and not shown yet, stays centred. Non-zero when the number names a window.
int ResizeWindowObject(int number, int inner_width, int inner_height);
// Makes the window the active window of the thread; non-zero when the number names one.
int ActivateWindowObject(int number);
// Destroys the window with its gadgets, unregisters its class and frees the number.
int CloseWindowObject(int number);
void CloseAllWindowObjects();

// The hook sees every message of every window of the layer first. Its result ends the
// handling and is the message's result, unless it is HOOK_PASS_ON.
using WindowHook = std::intptr_t (*)(std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                     std::intptr_t lparam);
void SetWindowHook(WindowHook hook);

// --- Gadgets ----------------------------------------------------------------------------
// Gadgets go into the window given to BeginGadgetList, which also ends a run of options.
// Options made one after another form one group: selecting one clears the others.
void BeginGadgetList(std::intptr_t window);
std::intptr_t CreateLabelGadget(int number, int x, int y, int width, int height, const std::string& text);
std::intptr_t CreateEditGadget(int number, int x, int y, int width, int height, const std::string& text);
std::intptr_t CreateButtonGadget(int number, int x, int y, int width, int height, const std::string& text);
std::intptr_t CreateFrameGadget(int number, int x, int y, int width, int height, const std::string& text);
std::intptr_t CreateOptionGadget(int number, int x, int y, int width, int height, const std::string& text);
std::intptr_t CreateCheckBoxGadget(int number, int x, int y, int width, int height, const std::string& text);
// A text box with arrows right of it; the result is the text box's handle. The arrows move
// the position (the state) and never write the text: that is the caller's to do.
std::intptr_t CreateSpinGadget(int number, int x, int y, int width, int height, int minimum, int maximum);

std::string ReadGadgetText(int number);
// Writing an edit gadget's text leaves its change notification as a pending EVENT_GADGET;
// writing a spin gadget's text raises no event.
int WriteGadgetText(int number, const std::string& text = "");
// The same with the text as UTF-16, for texts that are paths and may hold any letter.
std::wstring ReadGadgetWideText(int number);
int WriteGadgetText(int number, const std::wstring& text);
// Option and check box: 1 selected or ticked, 0 not. Spin: the arrows' position (its low
// 16 bits). Other kinds have no state (0).
int ReadGadgetState(int number);
// A spin's position outside its range is held at the range's nearest end; its text box is
// left as it is.
int WriteGadgetState(int number, int value);
int SetGadgetDisabled(int number, int disabled);
// A new rectangle for 96 DPI, placed at its window's DPI and kept for later DPI changes.
int MoveGadget(int number, int x, int y, int width, int height);
// Gadget -1 sets the font of the gadgets made later; font -1 is the system's default GUI font.
int SetGadgetFontObject(int number, std::intptr_t font);

// --- Fonts ------------------------------------------------------------------------------
constexpr std::uint32_t FONT_BOLD = 0x100;
constexpr std::uint32_t FONT_ITALIC = 0x200;
constexpr std::uint32_t FONT_UNDERLINE = 0x4;
constexpr std::uint32_t FONT_STRIKEOUT = 0x8;
constexpr std::uint32_t FONT_PROOF_QUALITY = 0x10;

// Size in points on the display's vertical DPI; the face name is used as it is.
std::intptr_t LoadFontObject(int number, const std::string& face, int points, std::uint32_t flags);
// The font's handle (an HFONT), 0 when the number names no font.
std::intptr_t FontObjectHandle(int number);
void FreeAllFontObjects();

// --- Events -----------------------------------------------------------------------------
// Blocks in the system's message wait until the next event; returns its kind.
int WaitEvent();
int EventGadgetNumber();
int EventMenuItem();  // the same field as EventGadgetNumber
int EventTypeCode();  // -1 for menu events and queued window events
int EventWindowNumber();
std::uintptr_t EventMessageWParam();

// --- The hotkey module's place in the window procedure ------------------------------------
// WaitEvent returns the WM_HOTKEY messages that it dispatches itself (786, the hotkey id as
// EventMessageWParam). A WM_HOTKEY that reaches a window of the layer through any other
// loop (a menu's, a message box's, a window drag's, the dispatch inside WriteGadgetText)
// goes to this handler, with the hotkey id, inside that loop; without a handler, the
// system's default handling drops it.
using HotkeyMessageHandler = void (*)(std::uintptr_t id);
void SetHotkeyMessageHandler(HotkeyMessageHandler handler);

// --- The tray icon module's place in the window procedure --------------------------------
// The window procedure hands TRAY_CALLBACK_MESSAGE and TRAY_EVENT_MESSAGE, after the hook,
// to this one handler, whose result is the message's result; with none set it answers 0.
// The handler may make the message an event with SetPendingEvent or drop the event with
// ClearPendingEvent.
using TrayMessageHandler = std::intptr_t (*)(std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                                             std::intptr_t lparam);
// shell_restart_message, when not 0, is handed to the same handler: the message the shell
// broadcasts when it has made a new notification area ("TaskbarCreated").
void SetTrayMessageHandler(TrayMessageHandler handler, std::uint32_t shell_restart_message = 0);
void SetPendingEvent(int kind, int object, int type);
void ClearPendingEvent();

}  // namespace ekranix::runtime
