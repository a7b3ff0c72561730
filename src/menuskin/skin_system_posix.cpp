// The style record's system services where there is no Windows (the host build): the
// classic Windows colours and no font. The Windows bodies are in skin_system_win.cpp.
#ifndef _WIN32
#include "menuskin/skin_style.h"

namespace ekranix::menuskin {

FontHandle MenuFont() { return nullptr; }
FontHandle MenuFontForDpi(int) { return nullptr; }
void DeleteMenuFont(FontHandle) {}
int SystemDpi() { return 96; }

SystemMenuColours ReadSystemMenuColours() {
  SystemMenuColours colours;
  colours.menu = Rgb(212, 208, 200);
  colours.menuText = Rgb(0, 0, 0);
  colours.highlight = Rgb(10, 36, 106);
  colours.highlightText = Rgb(255, 255, 255);
  colours.grayText = Rgb(128, 128, 128);
  return colours;
}

}  // namespace ekranix::menuskin
#endif
