// Entry point of Ekranix.exe: start-up, the event loop and the shut-down sequence.
#include <windows.h>

#include <cstdlib>

#include "app/app_state.h"
#include "app/menu_style.h"
#include "app/settings.h"
#include "app/settings_window.h"
#include "app/tray_menu.h"
#include "menuskin/menu_registration.h"
#include "menuskin/skin_style.h"
#include "runtime/window_objects.h"

namespace ekranix::app {

namespace {

// Sees every message of the program's windows before the window layer does.
std::intptr_t AppWindowHook(std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                            std::intptr_t lparam) {
  // The menu skin engine measures and paints the tray menu's items; its answer is not used.
  menuskin::MenuSkinWindowProc(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam),
                               static_cast<LPARAM>(lparam));
  return runtime::HOOK_PASS_ON;
}

void StartUp() {
  // 1. The layers, before anything else; nothing is shown.
  runtime::InitWindowLayer();
  // Image objects and drawing, the image encoder list, the preference layer, requesters,
  // tray icons; then the menu skin engine.
  menuskin::MenuSkinInit();

  // 2. The bold font of the settings window's key labels.
  BoldFont = runtime::LoadFontObject(1, "MS Sans Serif", 8, runtime::FONT_BOLD);

  // 3. The JPEG and PNG encoders.

  // 4. Window 0, hidden.
  BuildSettingsWindow();

  // 5. The hook.
  runtime::SetWindowHook(AppWindowHook);

  // 6. The preference file's path in the temporary directory.

  // 7. The settings, loaded and put into the settings window.

  // 8. The menu icons, images 2 to 5.

  // 9. The tray menu and its style (applied also when the menu could not be made).
  ApplyMenuStyle(CurrentSettings().StyleMenu, CurrentSettings().IconState);

  // 10. The tray icon on window 0; without it, the error message and the shut-down sequence.

  // 11. The loop's flag, then the two hotkeys.
  QuitRequested = 0;
}

void RunEventLoop() {
  do {
    // The hotkey wait goes here once hotkeys exist; it returns the window layer's events.
    const int kind = runtime::WaitEvent();
    [[maybe_unused]] const int gadget = runtime::EventGadgetNumber();
    const int item = runtime::EventMenuItem();
    [[maybe_unused]] const int type = runtime::EventTypeCode();
    switch (kind) {
      case runtime::EVENT_SYSTRAY:
        // Right button released: the popup menu. Left double click: the settings window.
        break;
      case runtime::EVENT_MENU:
        RunMenuCommand(item);
        RunMenuStyleCommand(item);  // 5 to 12 and 18, saved at once
        break;
      case runtime::EVENT_GADGET:
        // The settings window's gadget actions.
        break;
      case runtime::EVENT_CLOSE_WINDOW:
        // The settings are stored from window 0, which is hidden.
        break;
      default:
        break;
    }
  } while (QuitRequested != 1);
}

[[noreturn]] void ShutDown() {
  // 1. The tray icons.
  // 2. The current preference file, with its pending changes.
  // 3. The image objects.
  // 4. The windows.
  runtime::CloseAllWindowObjects();
  // 5. The fonts.
  runtime::FreeAllFontObjects();
  std::exit(0);
}

}  // namespace

}  // namespace ekranix::app

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ekranix::app::StartUp();
  ekranix::app::RunEventLoop();
  ekranix::app::ShutDown();
}
