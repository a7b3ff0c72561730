// What the style record takes from Windows: the menu font and five system colours.
#include <windows.h>

#include <cstddef>

#include "menuskin/skin_style.h"
#include "services/system_libraries_win.h"
#include "services/scoped_win.h"

namespace ekranix::menuskin {

namespace {

struct SkinSystemState {
  int systemDpi = 0;  // read once, at the first question
};
SkinSystemState state;

// The layout without iPaddedBorderWidth, which every Windows accepts. The wide form keeps
// the face name intact whatever the system's code page.
NONCLIENTMETRICSW EmptyMetrics() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(metrics.lfMessageFont);
  return metrics;
}

}  // namespace

FontHandle MenuFont() {
  NONCLIENTMETRICSW metrics = EmptyMetrics();
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  return CreateFontIndirectW(&metrics.lfMenuFont);
}

FontHandle MenuFontForDpi(int dpi) {
  NONCLIENTMETRICSW metrics = EmptyMetrics();
  // Windows 10 1607 and later give the metrics of any DPI; elsewhere the system DPI's font
  // height is scaled.
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  static const auto for_dpi =
      runtime::FindFunction<ForDpi>(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi");
  if (!for_dpi || !for_dpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, static_cast<UINT>(dpi))) {
    metrics = EmptyMetrics();
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
    metrics.lfMenuFont.lfHeight = MulDiv(metrics.lfMenuFont.lfHeight, dpi, SystemDpi());
  }
  return CreateFontIndirectW(&metrics.lfMenuFont);
}

void DeleteMenuFont(FontHandle font) {
  if (font) DeleteObject(static_cast<HFONT>(font));
}

int SystemDpi() {
  int& dpi = state.systemDpi;
  if (dpi == 0) {
    const runtime::ScopedGetDC screen(nullptr);
    dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    if (dpi <= 0) dpi = 96;
  }
  return dpi;
}

SystemMenuColours ReadSystemMenuColours() {
  SystemMenuColours colours;
  colours.menu = GetSysColor(COLOR_MENU);
  colours.menuText = GetSysColor(COLOR_MENUTEXT);
  colours.highlight = GetSysColor(COLOR_HIGHLIGHT);
  colours.highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  colours.grayText = GetSysColor(COLOR_GRAYTEXT);
  return colours;
}

}  // namespace ekranix::menuskin
