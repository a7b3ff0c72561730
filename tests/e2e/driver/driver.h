#pragma once
// The driver's commands (see ekdriver.cpp for its command line), one file for each thing
// they do, and what they share. Each command takes the words after its name and returns
// the driver's exit status: 0 done, 1 what was asked for did not happen, 2 a wrong command
// line; what it prints goes to stdout as UTF-8.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_pictures.h"

namespace ekdriver {

using Arguments = std::vector<std::wstring>;

// --- Shared (driver_common_win.cpp) ---------------------------------------------------------

std::string Utf8(const std::wstring& text);
// A number, decimal or 0x hexadecimal, or one of the code's names for it (code_names_win.cpp),
// several joined by "|" for their bits together: VK_SNAPSHOT, MOD_CONTROL|MOD_SHIFT.
bool ParseNumber(const std::wstring& text, unsigned long long* value);
// args[first] to args[first + count - 1], each as ParseNumber reads it, into values.
bool ParseNumbers(const Arguments& args, size_t first, size_t count, long long* values);
// WINDOW as the command line names it: class:NAME, title:NAME or hwnd:NUMBER.
HWND FindNamedWindow(const std::wstring& name);
HWND WaitForWindow(const std::wstring& name, DWORD timeout_ms);
// "X Y W H" of a screen rectangle, without a line end.
void PrintRect(const RECT& rect);
// The window's rectangle and its client area, both on the screen.
void ScreenRects(HWND window, RECT* outer, RECT* client);

// --- The code's names (code_names_win.cpp) ------------------------------------------------

// The number the code gives the name: a key (VK_), a message (WM_, SC_), a hotkey modifier
// (MOD_), a system icon (IDI_), a menu command (MENU_) or a gadget (GADGET_) of Ekranix.exe.
bool CodeNumber(const std::wstring& name, unsigned long long* value);
int Names(const Arguments& args);

// --- Processes (processes_win.cpp) ----------------------------------------------------------

// Waits for an opened process and prints its exit code; 1 when it did not end in time.
int WaitAndPrintExit(HANDLE process, DWORD timeout_ms);
int Start(const Arguments& args);
int EnvStart(const Arguments& args);
int Wait(const Arguments& args);
int Kill(const Arguments& args);
int Threads(const Arguments& args);
int Hold(const Arguments& args);
int Load(const Arguments& args);

// --- Windows and menus (windows_menus_win.cpp) --------------------------------------------

int Find(const Arguments& args);
int Post(const Arguments& args);
int SendCommand(const Arguments& args);
int Foreground(const Arguments& args);
int Windows(const Arguments& args);
int TopLevels(const Arguments& args);
int Info(const Arguments& args);
int Control(const Arguments& args);
int CloseBox(const Arguments& args);
int Children(const Arguments& args);
int Menus(const Arguments& args);
int Show(const Arguments& args);
int ShowIn(const Arguments& args);

// --- Ekranix.exe's window 0 and its gadgets (app_window_win.cpp) --------------------------

int AppWindowOf(const Arguments& args);
int AppWindowsList(const Arguments& args);
int MenuMode(const Arguments& args);
int Focus(const Arguments& args);
int State(const Arguments& args);
int Text(const Arguments& args);

// --- Input (input_win.cpp) ------------------------------------------------------------------

int Type(const Arguments& args);
int Key(const Arguments& args);
int Tap(const Arguments& args);
int Held(const Arguments& args);
int PressChange(const Arguments& args);

// --- The screen's pixels (screen_pixels_win.cpp) ------------------------------------------

// What the screen shows in a rectangle, right and bottom outside.
ekranix::testing::Picture ScreenRect(long long left, long long top, long long right, long long bottom);
int Pixel(const Arguments& args);
int PopupLook(const Arguments& args);
int PictureSum(const Arguments& args);
int FindText(const Arguments& args);
int IconMatch(const Arguments& args);

// --- Files and folders (files_win.cpp) ------------------------------------------------------

int TempDir(const Arguments& args);
int AppData(const Arguments& args);
int Pictures(const Arguments& args);
int RegValue(const Arguments& args);
int Complete(const Arguments& args);

// --- The tray (tray_win.cpp) ----------------------------------------------------------------

int TrayIcon(const Arguments& args);
int TrayIconCount(const Arguments& args);
int Balloon(const Arguments& args);
int Tooltip(const Arguments& args);
int Shell(const Arguments& args);
int RefuseTray(const Arguments& args);
int SlowTray(const Arguments& args);

}  // namespace ekdriver
