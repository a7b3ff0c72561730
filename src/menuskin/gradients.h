#pragma once
// The arithmetic of the engine's gradients: a run of `count` rows (or columns) from colour
// `from` towards colour `to`. Each channel steps by (from - to) / count in single
// precision; row i holds from - i * step, also in single precision, rounded to the nearest
// integer with halves going to the even neighbour. Row 0 is `from`; the last row is one
// step short of `to`. Portable.
#include "menuskin/skin_style.h"

namespace ekranix::menuskin {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundHalfToEven(double value);

// One channel (0 to 255) of row `index` of a run of `count` rows; `from` when count <= 0.
int GradientChannel(int from, int to, int count, int index);

// The colour of row `index`; each of red, green and blue as GradientChannel.
Colour GradientColour(Colour from, Colour to, int count, int index);

}  // namespace ekranix::menuskin
