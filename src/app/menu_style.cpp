/*
 * Turns menu style numbers into skin styles and menu items, with -1 meaning no skin.
 */
#include "app/menu_style.h"

namespace ekranix::app {

int SkinStyleOfMenuStyle(int style) { return (style >= 1 && style <= 7) ? style - 1 : -1; }

int SkinStyleForDrawing(int style, bool high_contrast) { return high_contrast ? -1 : SkinStyleOfMenuStyle(style); }

// Style 3 gives item 8; a style outside 1 to 7 gives 5.
int StyleItemOfMenuStyle(int style) { return SkinStyleOfMenuStyle(style) + 1 + 5; }

}  // namespace ekranix::app
