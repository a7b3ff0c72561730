// The code's own names for the numbers the scripts hand to the driver: keys, messages,
// hotkey modifiers and system icons as the Windows headers define them, menu commands and
// gadgets as Ekranix.exe's headers do. Each name is written here once and its number comes
// from the header when the driver is compiled, so a number cannot drift from the code's.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/settings_window.h"
#include "app/tray_menu.h"
#include "driver.h"
#include "integration/hotkeys_win.h"

namespace ekdriver {
namespace {

struct CodeName {
  const char* name;
  unsigned long long number;
};

#define EKDRIVER_NAME(name) {#name, static_cast<unsigned long long>(name)}
// A system icon's name is a resource pointer that holds its number.
#define EKDRIVER_ICON(name) {#name, static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(name))}

using namespace ekranix::app;
using ekranix::integration::HOTKEY_DROP_HOOK_MESSAGE;

const CodeName kCodeNames[] = {
    // Keys.
    EKDRIVER_NAME(VK_SNAPSHOT), EKDRIVER_NAME(VK_CONTROL), EKDRIVER_NAME(VK_SHIFT), EKDRIVER_NAME(VK_MENU),
    EKDRIVER_NAME(VK_LWIN), EKDRIVER_NAME(VK_HOME), EKDRIVER_NAME(VK_END), EKDRIVER_NAME(VK_DELETE),
    EKDRIVER_NAME(VK_BACK), EKDRIVER_NAME(VK_TAB), EKDRIVER_NAME(VK_RETURN), EKDRIVER_NAME(VK_ESCAPE),
    EKDRIVER_NAME(VK_SPACE), EKDRIVER_NAME(VK_UP), EKDRIVER_NAME(VK_DOWN), EKDRIVER_NAME(VK_LEFT),
    EKDRIVER_NAME(VK_RIGHT), EKDRIVER_NAME(VK_F24),
    // Hotkey modifiers, as RegisterHotKey takes them.
    EKDRIVER_NAME(MOD_ALT), EKDRIVER_NAME(MOD_CONTROL), EKDRIVER_NAME(MOD_SHIFT), EKDRIVER_NAME(MOD_WIN),
    // Messages, and the system command of the close box.
    EKDRIVER_NAME(WM_CLOSE), EKDRIVER_NAME(WM_COMMAND), EKDRIVER_NAME(WM_SYSCOMMAND), EKDRIVER_NAME(WM_APP),
    EKDRIVER_NAME(SC_CLOSE), EKDRIVER_NAME(HOTKEY_DROP_HOOK_MESSAGE),
    // System icons of a message box.
    EKDRIVER_ICON(IDI_ERROR), EKDRIVER_ICON(IDI_INFORMATION), EKDRIVER_ICON(IDI_WARNING), EKDRIVER_ICON(IDI_QUESTION),
    // The tray menu's commands.
    EKDRIVER_NAME(MENU_FOLDER), EKDRIVER_NAME(MENU_SETTINGS), EKDRIVER_NAME(MENU_ABOUT), EKDRIVER_NAME(MENU_EXIT),
    EKDRIVER_NAME(MENU_STYLE_FIRST), EKDRIVER_NAME(MENU_STYLE_LAST), EKDRIVER_NAME(MENU_ICONS),
    // The gadgets of window 0.
    EKDRIVER_NAME(GADGET_FOLDER), EKDRIVER_NAME(GADGET_CHOOSE_FOLDER), EKDRIVER_NAME(GADGET_BMP),
    EKDRIVER_NAME(GADGET_JPEG), EKDRIVER_NAME(GADGET_PNG), EKDRIVER_NAME(GADGET_QUALITY_LABEL),
    EKDRIVER_NAME(GADGET_QUALITY), EKDRIVER_NAME(GADGET_AUTOSTART), EKDRIVER_NAME(GADGET_COUNT),
    EKDRIVER_NAME(GADGET_CLIPBOARD), EKDRIVER_NAME(GADGET_WHOLE_SCREEN_KEY_NOTE),
    EKDRIVER_NAME(GADGET_ACTIVE_WINDOW_KEY_NOTE),
};

#undef EKDRIVER_NAME
#undef EKDRIVER_ICON

}  // namespace

bool CodeNumber(const std::wstring& name, unsigned long long* value) {
  const std::string wanted = Utf8(name);
  for (const CodeName& known : kCodeNames)
    if (wanted == known.name) {
      *value = known.number;
      return true;
    }
  return false;
}

// names: every name as a shell assignment, NAME=NUMBER, one a line.
int Names(const Arguments& args) {
  if (!args.empty()) return 2;
  for (const CodeName& known : kCodeNames) std::printf("%s=%llu\n", known.name, known.number);
  return 0;
}

}  // namespace ekdriver
