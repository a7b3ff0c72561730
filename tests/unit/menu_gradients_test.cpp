// Gradient rows: single-precision steps, halves rounded to the even neighbour, the last
// row one step short of the end colour.
#include <gtest/gtest.h>

#include <vector>

#include "menuskin/gradients.h"
#include "menuskin/skin_style.h"

namespace {

using namespace ekranix::menuskin;

std::vector<int> Channels(int from, int to, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(GradientChannel(from, to, count, i));
  return values;
}

TEST(MenuGradients, RoundHalfToEven) {
  struct Case {
    double value;
    int rounded;
  };
  for (const Case& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{2.4999, 2},
                        Case{2.5001, 3}, Case{7.0, 7}, Case{-0.5, 0}, Case{-1.5, -2}, Case{-2.5, -2},
                        Case{-2.6, -3}, Case{255.5, 256}})
    EXPECT_EQ(RoundHalfToEven(c.value), c.rounded) << c.value;
}

TEST(MenuGradients, TenToZeroOverFourRowsRoundsHalvesToEven) {
  EXPECT_EQ(Channels(10, 0, 4), (std::vector<int>{10, 8, 5, 2}));
}

TEST(MenuGradients, LastRowIsOneStepShortOfTheEnd) {
  EXPECT_EQ(Channels(0, 100, 4), (std::vector<int>{0, 25, 50, 75}));
  EXPECT_EQ(Channels(200, 200, 3), (std::vector<int>{200, 200, 200}));
  EXPECT_EQ(Channels(255, 0, 1), (std::vector<int>{255}));
}

TEST(MenuGradients, StepsAreSinglePrecision) {
  // Row 7 of 14 from 0 to 255: 127.49999 in single precision, 127.5 (so 128) in double.
  EXPECT_EQ(GradientChannel(0, 255, 14, 7), 127);
  // From 0 to 57: 28.500002 in single precision (29), exactly 28.5 (28) in double.
  EXPECT_EQ(GradientChannel(0, 57, 14, 7), 29);
  // From 0 to 29: 14.5 in single precision (14), 14.500000000000002 (15) in double.
  EXPECT_EQ(GradientChannel(0, 29, 14, 7), 14);
}

TEST(MenuGradients, StyleThreeSelectionOfA22PixelItem) {
  // The fill inside the one-pixel frame: 20 rows from selTop 240,244,253 to selBottom 205,153,202.
  const Colour top = Rgb(240, 244, 253), bottom = Rgb(205, 153, 202);
  std::vector<int> reds;
  for (int row = 0; row < 20; ++row) reds.push_back(static_cast<int>(GradientColour(top, bottom, 20, row) & 0xFF));
  EXPECT_EQ(reds, (std::vector<int>{240, 238, 236, 235, 233, 231, 230, 228, 226, 224, 222, 221, 219, 217,
                                    216, 214, 212, 210, 208, 207}));
  EXPECT_EQ(GradientColour(top, bottom, 20, 0), top);
  // Green runs 244 down by 4.55 a row, blue 253 down by 2.55.
  EXPECT_EQ(GradientColour(top, bottom, 20, 19), Rgb(207, 158, 205));
}

TEST(MenuGradients, ChannelsRunIndependently) {
  const Colour from = Rgb(10, 0, 255), to = Rgb(0, 100, 255);
  EXPECT_EQ(GradientColour(from, to, 4, 1), Rgb(8, 25, 255));
  EXPECT_EQ(GradientColour(from, to, 4, 3), Rgb(2, 75, 255));
}

TEST(MenuGradients, NoRowsGiveTheStartColour) {
  EXPECT_EQ(GradientChannel(90, 10, 0, 0), 90);
  EXPECT_EQ(GradientChannel(90, 10, -3, 1), 90);
}

}  // namespace
