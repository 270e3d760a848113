// The preview picture: black side margins, the brightest green, and its thirteen columns.

#include <gtest/gtest.h>

#include <algorithm>

#include "art/art.h"
#include "picture_bytes_test_util.h"

namespace zelvar::art::test {
namespace {

constexpr int kBlackLeft = 4;
constexpr int kBlackRight = 13;

TEST(PreviewPicture, SideMarginsAreBlack) {
  const Pixels24 px = BmpPixels(MiniBmpFile());
  for (int y = 0; y < px.Height(); ++y) {
    for (int x = 0; x < kBlackLeft; ++x) EXPECT_EQ(px.Green(x, y), 0) << x << "," << y;
    for (int x = px.Width() - kBlackRight; x < px.Width(); ++x) {
      EXPECT_EQ(px.Green(x, y), 0) << x << "," << y;
    }
  }
}

TEST(PreviewPicture, BrightestGreenIs202) {
  const Pixels24 px = BmpPixels(MiniBmpFile());
  int brightest = 0;
  for (int y = 0; y < px.Height(); ++y) {
    for (int x = 0; x < px.Width(); ++x) brightest = std::max(brightest, px.Green(x, y));
  }
  EXPECT_EQ(brightest, 202);
}

// Columns of glyphs are centred 10 px apart from x = 10 to x = 130; each must show some ink
// within 3 px of its centre.
TEST(PreviewPicture, EveryRainColumnHasGlyphs) {
  const Pixels24 px = BmpPixels(MiniBmpFile());
  for (int centre = 10; centre <= 130; centre += 10) {
    bool ink = false;
    for (int y = 0; y < px.Height(); ++y) {
      for (int x = centre - 3; x <= centre + 3; ++x) ink = ink || px.Green(x, y) != 0;
    }
    EXPECT_TRUE(ink) << "column at x " << centre;
  }
}

}  // namespace
}  // namespace zelvar::art::test
