/*
 * Gathers what the system knows of the foreground window and of the one remembered before the
 * menu, lets ChooseWindowToShoot decide, and turns its choice back into a handle.
 */
#include "app/window_choice.h"

#include <windows.h>

#include "app/settings_window.h"
#include "windowing/popup_menus.h"
#include "services/scoped_win.h"
#include "services/system_libraries_win.h"
#include "windowing/window_objects.h"

namespace ekranix::app {

namespace {

constexpr DWORD kCloakedAttribute = 14;  // DWMWA_CLOAKED (Windows 8 on)
using DwmGetWindowAttributeFunction = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

bool IsCloaked(HWND window) {
  const runtime::ScopedLibrary dwm(runtime::LoadSystemLibrary(L"dwmapi.dll"));
  const auto get_attribute = runtime::FindFunction<DwmGetWindowAttributeFunction>(dwm.Get(), "DwmGetWindowAttribute");
  DWORD cloaked = 0;
  // When the function is missing or refuses the attribute, as on Windows 7, the window counts as
  // not cloaked and can still be shot.
  return get_attribute && get_attribute(window, kCloakedAttribute, &cloaked, sizeof cloaked) == S_OK && cloaked != 0;
}

WindowSeen SeenOf(HWND window) {
  if (!window || !IsWindow(window)) return WindowSeen{false, false, false};
  const bool visible = IsWindowVisible(window) != FALSE;
  // A window that is not visible is refused anyway, so the library is not loaded to ask about it.
  return WindowSeen{true, visible, visible && IsCloaked(window)};
}

}  // namespace

WindowToShoot WindowTheUserMeans() {
  // Read once, so that the facts and the returned handle speak of the same window even if the
  // foreground changes meanwhile.
  const HWND foreground = GetForegroundWindow();
  const auto own = reinterpret_cast<HWND>(runtime::WindowObjectHandle(SETTINGS_WINDOW));
  const auto before_menu = reinterpret_cast<HWND>(runtime::PopupMenuEarlierForeground());
  WindowChoiceFacts facts{};
  facts.foreground = SeenOf(foreground);
  // The null test comes first: with no foreground window and no window 0, two null handles would
  // otherwise compare equal.
  facts.foregroundIsOurHiddenWindow = foreground && foreground == own && !IsWindowVisible(own);
  facts.menuOpen = runtime::PopupMenuIsOpen();
  facts.beforeMenu = SeenOf(before_menu);
  const WindowChoice choice = ChooseWindowToShoot(facts);
  // CannotShoot yields the foreground window, since a remembered window that is not shown is never
  // the one chosen.
  const HWND window = choice == WindowChoice::BeforeMenu ? before_menu : choice == WindowChoice::Nothing ? nullptr : foreground;
  return WindowToShoot{choice, reinterpret_cast<std::intptr_t>(window)};
}

}  // namespace ekranix::app
