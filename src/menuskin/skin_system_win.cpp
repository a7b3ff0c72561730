// What the style record takes from Windows: the menu font and five system colours.
#include <windows.h>

#include <cstddef>

#include "menuskin/skin_style.h"

namespace ekranix::menuskin {

FontHandle MenuFont() {
  // The layout without iPaddedBorderWidth, which every Windows accepts. The wide form keeps
  // the face name intact whatever the system's code page.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(metrics.lfMessageFont);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  return CreateFontIndirectW(&metrics.lfMenuFont);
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
