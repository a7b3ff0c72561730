#include "app/menu_style.h"

namespace ekranix::app {

int SkinStyleOfMenuStyle(int style) { return (style >= 1 && style <= 7) ? style - 1 : -1; }

}  // namespace ekranix::app
