#include "menuskin/gradients.h"

#include <cmath>

namespace ekranix::menuskin {

namespace {
// Rounds to single precision. The 32-bit Windows build computes on the x87 unit, which
// would otherwise carry the intermediate results in extended precision.
float Single(float value) {
  volatile float stored = value;
  return stored;
}

int Channel(Colour colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }
}  // namespace

int RoundHalfToEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  long result = static_cast<long>(below);
  if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0)) ++result;
  return static_cast<int>(result);
}

int GradientChannel(int from, int to, int count, int index) {
  if (count <= 0) return from;
  const float step = Single(static_cast<float>(from - to) / static_cast<float>(count));
  const float value = Single(static_cast<float>(from) - Single(static_cast<float>(index) * step));
  const int rounded = RoundHalfToEven(value);
  return rounded < 0 ? 0 : rounded > 255 ? 255 : rounded;
}

Colour GradientColour(Colour from, Colour to, int count, int index) {
  return Rgb(GradientChannel(Channel(from, 0), Channel(to, 0), count, index),
             GradientChannel(Channel(from, 8), Channel(to, 8), count, index),
             GradientChannel(Channel(from, 16), Channel(to, 16), count, index));
}

}  // namespace ekranix::menuskin
