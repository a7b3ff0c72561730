// Entry point of Ekranix.exe: start-up, the event loop and the shut-down sequence.
#include <windows.h>
#include <objbase.h>

#include <cstdlib>

#include "app/app_state.h"
#include "app/menu_style.h"
#include "app/screenshots.h"
#include "app/shot_writer.h"
#include "app/settings.h"
#include "app/settings_window.h"
#include "app/shot_clipboard.h"
#include "app/single_instance.h"
#include "app/tray_menu.h"
#include "ekranix_version.h"
#include "embedded_icons.h"
#include "imaging/image_objects.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "integration/hotkeys_win.h"
#include "integration/registry_win.h"
#include "menuskin/menu_registration_win.h"
#include "menuskin/skin_style.h"
#include "windowing/popup_menus.h"
#include "services/preferences.h"
#include "windowing/requesters.h"
#include "services/system_libraries_win.h"
#include "windowing/tray_icons.h"
#include "windowing/window_objects.h"

namespace ekranix::app {

constexpr std::uint32_t kErrorIcon = 16;  // MB_ICONERROR, with one OK button

namespace {

// How long start-up waits for the shell's notification area before it gives up: at login
// the program may be up before the shell is.
constexpr unsigned kTrayWaitMs = 30000;
// At Exit, the longest wait for the shots not yet written (four 4K PNG files take about a second).
constexpr int kFinishShotsMs = 20000;
// The hotkey slots of PrintScreen and Ctrl+PrintScreen, in the order they are registered.
constexpr int kWholeScreenSlot = 0;
constexpr int kActiveWindowSlot = 1;

struct MainState {
  bool comStarted = false;  // CoInitializeEx at start-up succeeded
};
MainState state;

[[noreturn]] void ShutDown();

// Sees every message of the program's windows before the window layer does.
std::intptr_t AppWindowHook(std::intptr_t window, std::uint32_t message, std::uintptr_t wparam,
                            std::intptr_t lparam) {
  // A second start of the program asks for the settings window; seen here, it is shown from
  // inside any loop that runs (the tray menu's, the About box's).
  if (message == SHOW_SETTINGS_MESSAGE) {
    ShowSettingsWindow();
    return SHOW_SETTINGS_ANSWER;
  }
  // Raw input, resume and session unlock for the keyboard hook's watchdog.
  LRESULT answer = 0;
  if (integration::HotkeyWatchMessage(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam),
                                      static_cast<LPARAM>(lparam), &answer))
    return answer;
  // The shot on the clipboard: its PNG made when asked for, its picture let go.
  std::intptr_t clipboard_answer = 0;
  if (HandleShotClipboardMessage(window, message, wparam, &clipboard_answer)) return clipboard_answer;
  // The menu skin engine measures and paints the tray menu's items; its answer is not used.
  menuskin::MenuSkinWindowProc(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam),
                               static_cast<LPARAM>(lparam));
  // System colour, setting and theme changes: the menu style applied again.
  FollowSystemLookChange(message);
  return runtime::HOOK_PASS_ON;
}

void StartUp() {
  // COM, once for the whole run: the shell calls need it (opening the folder, the folder
  // browser). A failure leaves those calls to set it up for themselves.
  state.comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));

  // 1. The layers, before anything else; nothing is shown.
  runtime::InitWindowLayer();
  imaging::InitImageObjects();
  imaging::InitDrawing();
  runtime::InitTrayIcons();
  // The preference layer and the requesters need no start of their own; then the menu
  // skin engine.
  menuskin::MenuSkinInit();
  // Without the process-status library the registry layer ends the program, through the
  // shut-down sequence.
  integration::SetProgramEndCallback(ShutDown);

  // 2. The bold font of the settings window's key labels.
  runtime::LoadFontObject(BOLD_FONT, "MS Sans Serif", 8, runtime::FONT_BOLD);

  // 3. The JPEG and PNG encoders.
  imaging::RegisterJpegEncoder();
  imaging::RegisterPngEncoder();

  // 4. Window 0, hidden. A second start of a normal copy may ask an elevated one for it.
  BuildSettingsWindow();
  LetSecondStartsThrough(runtime::WindowObjectHandle(SETTINGS_WINDOW));

  // 5. The hook.
  runtime::SetWindowHook(AppWindowHook);

  // 6. The preference file's path in the temporary directory.
  TakeIniPathFromTemporaryDirectory();

  // 7. The settings, loaded and put into the settings window.
  LoadSettings();
  FillSettingsWindow();
  // What a shot cut short by the program's end left in the folder.
  RemoveUnfinishedShots();
  StartShotWriter();

  // 8. The menu icons, images 2 to 5: exit, screenshot folder, settings, about; and their
  // larger drawings, images 6 to 17, for menus at higher DPI.
  LoadMenuIcons();

  // 9. The tray menu and its style, applied also when the menu was not made.
  BuildTrayMenu();
  ApplyMenuStyle(CurrentSettings().StyleMenu, CurrentSettings().IconState);

  // 10. The tray icon on window 0; without it, the error message and the shut-down sequence.
  // A missing picture or window fails at once; a missing notification area is waited for.
  const std::intptr_t picture =
      imaging::CatchIconImage(TRAY_PICTURE_IMAGE, resources::kCameraIcon.data, resources::kCameraIcon.size);
  if (!runtime::AddTrayIconWhenShellIsReady(APP_TRAY_ICON, runtime::WindowObjectHandle(SETTINGS_WINDOW), picture,
                                            kTrayWaitMs, EKRANIX_NAME_AND_VERSION)) {
    runtime::ShowMessage(EKRANIX_NAME_AND_VERSION, "Не удалось создать иконку в трее", kErrorIcon);
    ShutDown();
  }

  // 11. The loop's quit request cleared, then the two hotkeys for window 0: PrintScreen
  // alone and Ctrl+PrintScreen (flags Shift, Alt, Ctrl). A combination the system refuses
  // (another program holds it) is taken through the keyboard hook; one that neither gives
  // is told in the settings window.
  ClearQuitRequest();
  integration::HotkeyInit();
  const auto window = reinterpret_cast<HWND>(runtime::WindowObjectHandle(SETTINGS_WINDOW));
  integration::HotkeyRegister(window, VK_SNAPSHOT, ShootWholeScreen, "EkranAll", 0, 0, 0);
  integration::HotkeyRegister(window, VK_SNAPSHOT, ShootActiveWindow, "EkranWin", 0, 0, 1);
  integration::HotkeyHookRefused();
  const auto not_taken = [](int slot) { return integration::HotkeyTakenBy(slot) == integration::HotkeyTaken::None; };
  const bool whole_screen_lost = not_taken(kWholeScreenSlot), active_window_lost = not_taken(kActiveWindowSlot);
  ShowKeysNotTaken(whole_screen_lost, active_window_lost);
  // Told once a start, beside the icon.
  if (whole_screen_lost || active_window_lost)
    runtime::ShowTrayBalloon(APP_TRAY_ICON, EKRANIX_NAME_AND_VERSION, KeysNotTakenMessage(whole_screen_lost, active_window_lost),
                             runtime::TRAY_BALLOON_WARNING);
}

void RunEventLoop() {
  do {
    // Runs the hotkeys' callbacks (the screenshots) itself and returns every other event.
    const int kind = integration::HotkeyWaitEvent();
    const int gadget = runtime::EventGadgetNumber();
    const int item = runtime::EventMenuItem();
    const int type = runtime::EventTypeCode();
    switch (kind) {
      case runtime::EVENT_SYSTRAY:
        // The icon's number does not matter: there is one icon.
        if (type == runtime::TRAY_RIGHT_CLICK)
          runtime::ShowPopupMenu(TRAY_MENU, runtime::WindowObjectHandle(SETTINGS_WINDOW));
        else if (type == runtime::TRAY_LEFT_DOUBLE_CLICK)
          ShowSettingsWindow();
        break;
      case runtime::EVENT_MENU:
        RunMenuCommand(item);
        RunMenuStyleCommand(item);  // 5 to 12 and 18, saved at once
        break;
      case runtime::EVENT_GADGET:
        RunSettingsGadgetAction(gadget, type);
        break;
      case runtime::EVENT_CLOSE_WINDOW:
        // Window 0 is the only window: the event's window number does not matter.
        StoreSettingsFromWindow();
        break;
      default:
        break;
    }
  } while (!QuitIsRequested());
}

void ShutDown() {
  // The keyboard hook's thread, when one runs: the keys go back to their holder at once.
  integration::HotkeyReleaseHook();
  // Every shot pressed is written before the end, within a bound: a writer stuck on a lost
  // network folder leaves its hidden file and empty name to the next start.
  FinishShots(kFinishShotsMs);
  // 1. The tray icons.
  runtime::RemoveAllTrayIcons();
  // 2. The current preference file, with its pending changes.
  runtime::ClosePreferenceFile();
  // 3. The image objects (the last grab goes with the process).
  imaging::FreeAllImageObjects();
  // 4. The windows.
  runtime::CloseAllWindowObjects();
  // 5. The fonts.
  runtime::FreeAllFontObjects();
  if (state.comStarted) CoUninitialize();
  std::exit(0);
}

}  // namespace

}  // namespace ekranix::app

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Before anything can load a library: none comes from the program's own folder.
  ekranix::runtime::LimitLibrarySearchToSystemFolder();
  // One copy a session: a second start shows the first copy's settings window and ends;
  // when that copy does not answer, it says so and ends with 1.
  if (!ekranix::app::TakeSingleInstance()) {
    if (ekranix::app::AskRunningCopyToShowSettings()) return 0;
    ekranix::runtime::ShowMessage(EKRANIX_NAME_AND_VERSION, ekranix::app::RUNNING_COPY_SILENT_MESSAGE,
                                  ekranix::app::kErrorIcon);
    return 1;
  }
  ekranix::app::StartUp();
  ekranix::app::RunEventLoop();
  ekranix::app::ShutDown();
}
