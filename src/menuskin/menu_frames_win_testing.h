#pragma once
// For tests only: which popup window was last asked for square corners.
#include <windows.h>

namespace ekranix::menuskin {

// The popup window SquarePopupCorners last asked for; null before the first.
HWND LastSquaredPopup();

}  // namespace ekranix::menuskin
