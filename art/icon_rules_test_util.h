#pragma once

// What every picture of the program icon must look like, whatever file it comes in: a bold
// green Z, solid green 160 with darker anti-aliased edges, centred on black with a black
// border all round.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zelvar::art::test {

// `at(x, y)` gives the pixel at (x, y), y from the top, as a struct with red, green and blue.
template <typename PixelAt>
void ExpectGreenLetterCentredOnBlack(int side, PixelAt at) {
  bool solid = false;
  int left = side, right = -1, top = side, bottom = -1;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const auto p = at(x, y);
      ASSERT_TRUE(p.red == 0 && p.blue == 0) << x << "," << y;
      EXPECT_LE(p.green, 160) << "edges are darker than the letter";
      solid = solid || p.green == 160;
      if (p.green == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_TRUE(solid);
  ASSERT_GE(right, 0) << "no letter";
  const int margin_left = left, margin_right = side - 1 - right;
  const int margin_top = top, margin_bottom = side - 1 - bottom;
  EXPECT_GE(std::min({margin_left, margin_right, margin_top, margin_bottom}), 1);
  EXPECT_LE(std::abs(margin_left - margin_right), 1);
  EXPECT_LE(std::abs(margin_top - margin_bottom), 1);
}

}  // namespace zelvar::art::test
