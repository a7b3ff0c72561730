// ekdriver COMMAND ARG...: drives Ekranix.exe from the end-to-end scripts, as a Windows
// program inside the same Wine session. Output is UTF-8 text on stdout; the exit status is
// 0 on success, 1 when the thing asked for did not happen, 2 for a wrong command line.
//
//   start PROGRAM [ARG...]       starts PROGRAM, prints its process id
//   wait PID MS                  waits up to MS ms for process PID to end, prints its exit code
//   find WINDOW [MS]             waits up to MS ms (default 0) for WINDOW, prints "HWND PID"
//   post WINDOW MSG WPARAM LPARAM [--wait-exit MS]
//                                posts a message to WINDOW; with --wait-exit, then waits up to
//                                MS ms for the window's process to end and prints its exit code
//   send WINDOW MSG WPARAM LPARAM MS
//                                sends a message to WINDOW, waiting up to MS ms for its answer;
//                                prints the answer (1 when none came)
//   foreground                   prints "HWND PID VISIBLE" of the foreground window (1 without one)
//   threads PID                  prints how many threads process PID has
//   windows PID                  lists the visible top-level windows of process PID, one a line:
//                                "HWND<tab>CLASS<tab>TITLE"
//   menus [MS]                   waits up to MS ms (default 0) for an open popup menu, then lists
//                                every open popup menu window, topmost first, each as a line
//                                "popup<tab>LEFT TOP RIGHT BOTTOM" followed by one line per item:
//                                "item<tab>POSITION<tab>ID<tab>LEFT TOP RIGHT BOTTOM<tab>STATE<tab>TEXT"
//                                (screen rectangles; STATE as GetMenuItemInfo gives it, in hex;
//                                ID -1 for a separator or a submenu item)
//   envstart NAME VALUE PROGRAM [ARG...]
//                                starts PROGRAM as start does, with the environment variable
//                                NAME set to VALUE for it (TMP in a folder of any name)
//   regvalue KEY NAME            prints the value NAME under the current user's KEY (the path
//                                below HKEY_CURRENT_USER): a string as UTF-8, other data as
//                                capital hex digits; 1 when there is no such value
//   appdata                      prints the user's roaming application data folder
//   tempdir                      prints the temporary folder (GetTempPath), as a Windows path
//   info WINDOW                  prints "VISIBLE<tab>X Y W H<tab>CX CY CW CH<tab>TITLE": 1 or 0,
//                                the window's rectangle and its client area, both on the screen
//   control WINDOW ID            prints "X Y W H", the screen rectangle of the child window with
//                                control identifier ID (the first one made, when several have it)
//   closebox WINDOW              prints "X Y", a screen point on the window's close box, as the
//                                window's own hit test finds it; 1 when it has none on the screen
//   type TEXT                    types TEXT through SendInput, as Unicode characters, into the
//                                window that has the keyboard focus
//   key VK [VK...]               presses the virtual keys together through SendInput and lets
//                                them go in reverse order (VK_CONTROL 65: Ctrl+A)
//   toplevels                    lists the visible top-level windows of every process, one a
//                                line: "HWND<tab>PID<tab>CLASS<tab>TITLE"
//   children WINDOW              lists the window's child windows in Z order, one a line:
//                                "ID<tab>CLASS<tab>X Y W H<tab>TEXT", the text with each line
//                                feed written as backslash n, each carriage return as backslash r
//                                and each backslash doubled
//   kill PID                     ends process PID (TerminateProcess, exit code 1)
//   hold MS                      keeps a hidden window on the desktop for MS ms, then ends
//   shell MS                     asks for the desktop window, which starts the desktop's shell
//                                when it has none, and waits up to MS ms for the shell's tray
//                                window; prints "HWND PID" of it
//   appwindow MS [HWND...]       waits up to MS ms for a window 0 of Ekranix.exe (class
//                                WindowClass_0) other than the HWNDs given, with every gadget
//                                made (GADGET_COUNT - 1, the last, is there); prints "HWND PID"
//   appwindows                   lists every window of class WindowClass_0, hidden ones too:
//                                "HWND<tab>PID<tab>VISIBLE<tab>GADGETS" (GADGETS: children)
//   menumode WINDOW              prints 1 while the window's thread tracks a menu, else 0
//   focus WINDOW                 prints the control identifier of the window's child that has
//                                the keyboard focus, -1 when none has it
//   state WINDOW ID              prints the check state (BM_GETCHECK) of the child with ID
//   text WINDOW ID               prints the text of the child with ID (WM_GETTEXT)
//   presschange VK GAP CHANGE HOLD
//                                presses VK twice, GAP ms apart, and CHANGE ms after the first
//                                covers the screen with a flat magenta window for HOLD ms;
//                                prints "GAP CHANGE" as they came (ms)
//   pixel X Y                    prints "R,G,B" of the screen point
//   trayicon [MS] [COUNT]        waits up to MS ms (default 0) until Wine's notification area
//                                shows at least COUNT icons (default 1) and prints "X Y", the
//                                middle of the icon added last (icons stand left to right in
//                                the order they were added; a cell holds an icon when it has
//                                more than one colour)
//   trayicons                    prints how many icons the notification area shows
//   popuplook LEFT TOP RIGHT BOTTOM
//                                reads the popup menu in that screen rectangle (right and
//                                bottom outside) once two readings in a row agree, and prints
//                                "ring RGB UNLIKE": the outer ring's most common colour and
//                                how many ring pixels differ from it; then each row of ink
//                                top to bottom as "band TOP BOTTOM ICON TICK DARKEST" (see
//                                PopupLook in driver/screen_pixels_win.cpp)
//   picturesum LEFT TOP RIGHT BOTTOM
//                                prints a sum of the pixels in that screen rectangle once two
//                                readings in a row agree: it changes when the picture does
//   findtext LEFT TOP RIGHT BOTTOM TEXT
//                                finds TEXT, drawn as a menu item's text is drawn (the menu
//                                font, the menu text colour on the menu colour), in that screen
//                                rectangle; prints "X Y" of its top-left corner on the screen
//   iconmatch X Y W H ICON       status 0 when the screen rectangle shows the system icon ICON
//                                (IDI_INFORMATION, IDI_ERROR, ...) drawn on the dialog
//                                colour exactly, 1 otherwise
//   show X Y W H TITLE           shows a captioned window of outer rectangle W x H at (X, Y)
//                                with a known picture in it, makes it the foreground window,
//                                prints "LEFT TOP RIGHT BOTTOM foreground|background", then
//                                runs until the window is closed
//   tap COUNT VK [VK...]         presses the keys together COUNT times in one SendInput call
//   held MODIFIERS VK            status 0 when another program holds the hotkey (RegisterHotKey
//                                of it is refused), 1 when it is free
//   complete FOLDER MS [COUNT]   waits up to MS ms until FOLDER holds at least COUNT files
//                                (default 1), every one complete (it opens while refusing
//                                others the right to write: its writer has closed it, and is
//                                not empty: no name claimed for a shot not yet written) and no
//                                shot's temporary file (*.ekranix-part) beside them; hidden
//                                files do not count; prints their names, one a line
//   balloon MS                   waits up to MS ms for the shell's balloon beside the notification
//                                area; prints "HWND<tab>LEFT TOP RIGHT BOTTOM<tab>TEXT"
//   tooltip MS                   the same for the tooltip of a notification-area icon
//   showin maximized|minimized X Y W H TITLE
//                                as show (W x H the client area), then the window maximized, or
//                                minimized while it stays the active window; prints
//                                "LEFT TOP RIGHT BOTTOM foreground|background" once it is so
//   pictures                     prints the user's Pictures folder, ending in a backslash
//   load NAME                    loads a library by its bare name, as a program trusting the
//                                search order does; prints the file it came from
//   refusetray MS                a stand-in for the shell's tray window, in front of Wine's,
//                                that refuses every request; prints "ready", and after MS ms
//                                "refused ALL ADDS" (all requests, and the adds among them)
//   slowtray MS                  a stand-in for the shell's tray window, in front of Wine's,
//                                that hands every request on but answers adds with a refusal
//                                (a busy shell whose add timed out, yet made the icon); prints
//                                "ready", and after MS ms "passed ALL ADDS"
//
//   names                        prints every name below as NAME=NUMBER, one a line
//
// WINDOW is class:NAME or title:NAME, a top-level window (hidden ones included), or
// hwnd:NUMBER, a window handle as these commands print it. Numbers are decimal or 0x
// hexadecimal, or the code's own names for them, several joined by "|" for their bits
// together: keys (VK_SNAPSHOT), messages (WM_COMMAND, SC_CLOSE, HOTKEY_DROP_HOOK_MESSAGE),
// hotkey modifiers (MOD_CONTROL), system icons (IDI_ERROR) and Ekranix.exe's menu commands
// (MENU_EXIT) and gadgets (GADGET_JPEG), their numbers taken from the headers
// (driver/code_names_win.cpp).
//
// The commands live in driver/, a file for each thing they do: processes, windows and
// menus, Ekranix.exe's window 0 and its gadgets, input, the screen's pixels, files and
// folders, the tray (driver/driver.h).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "driver.h"

namespace {

using namespace ekdriver;

struct Command {
  const wchar_t* name;
  int (*run)(const Arguments& args);
};

constexpr Command kCommands[] = {
    // Processes.
    {L"start", Start}, {L"envstart", EnvStart}, {L"wait", Wait}, {L"kill", Kill}, {L"threads", Threads},
    {L"hold", Hold}, {L"load", Load},
    // Windows and menus.
    {L"find", Find}, {L"post", Post}, {L"send", SendCommand}, {L"foreground", Foreground}, {L"windows", Windows},
    {L"toplevels", TopLevels}, {L"info", Info}, {L"control", Control}, {L"closebox", CloseBox},
    {L"children", Children}, {L"menus", Menus}, {L"show", Show}, {L"showin", ShowIn},
    // Ekranix.exe's window 0 and its gadgets.
    {L"appwindow", AppWindowOf}, {L"appwindows", AppWindowsList}, {L"menumode", MenuMode}, {L"focus", Focus},
    {L"state", State}, {L"text", Text},
    // Input.
    {L"type", Type}, {L"key", Key}, {L"tap", Tap}, {L"held", Held}, {L"presschange", PressChange},
    // The screen's pixels.
    {L"pixel", Pixel}, {L"popuplook", PopupLook}, {L"picturesum", PictureSum}, {L"findtext", FindText},
    {L"iconmatch", IconMatch},
    // Files and folders.
    {L"tempdir", TempDir}, {L"appdata", AppData}, {L"pictures", Pictures}, {L"regvalue", RegValue},
    {L"complete", Complete},
    // The tray.
    {L"trayicon", TrayIcon}, {L"trayicons", TrayIconCount}, {L"balloon", Balloon}, {L"tooltip", Tooltip},
    {L"shell", Shell}, {L"refusetray", RefuseTray}, {L"slowtray", SlowTray},
    // The code's names.
    {L"names", Names},
};

}  // namespace

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return 2;
  const Arguments words(argv + 1, argv + count);
  LocalFree(argv);
  int result = 2;
  if (!words.empty()) {
    for (const Command& command : kCommands)
      if (words[0] == command.name) result = command.run(Arguments(words.begin() + 1, words.end()));
  }
  if (result == 2) std::fprintf(stderr, "ekdriver: wrong command line (see the top of ekdriver.cpp)\n");
  std::fflush(stdout);
  return result;
}
