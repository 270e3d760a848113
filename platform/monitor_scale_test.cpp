/*
 * Pins ScaleForDpi and FittingScale at the values where their results change, and at zero,
 * negative and very large input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/window.h"

namespace zelvar::platform {
namespace {

TEST(ScaleForDpi, RoundsToTheNearestWholeNumberHalvesUpAndStopsAtFour) {
  struct Case {
    int dpi, scale;
  };
  // 143 gives (143 + 48) / 96 = 1 and 144 gives 2. 432 would round to 5 but is capped at 4, and
  // INT_MAX would overflow if 48 were added in 32 bits.
  for (const Case c :
       {Case{96, 1}, Case{120, 1}, Case{143, 1}, Case{144, 2}, Case{192, 2}, Case{239, 2},
        Case{240, 3}, Case{288, 3}, Case{48, 1}, Case{0, 1}, Case{-5, 1}, Case{384, 4},
        Case{431, 4}, Case{432, 4}, Case{9999, 4}, Case{INT_MAX, 4}}) {
    EXPECT_EQ(ScaleForDpi(c.dpi), c.scale) << c.dpi;
  }
}

TEST(FittingScale, AtMostFourAndNeverACellLargerThanTheMonitor) {
  struct Case {
    std::string name;
    int scale, width, height, fitted;
  };
  // The smaller side decides: 59 / 20 = 2 turns a 3 into 2, and 19 / 20 = 0 is raised to 1.
  const Case cases[] = {
      {"an ordinary monitor keeps its scale", 2, 3840, 2160, 2},
      {"scale 1 stays", 1, 1920, 1080, 1},
      {"past four: four", 104, 3840, 2160, 4},
      {"a cell of 20 x 3 pixels fits 60 pixels exactly", 3, 60, 1000, 3},
      {"59 pixels high holds a cell at scale 2, not 3", 3, 1000, 59, 2},
      {"narrower than a cell: 1", 4, 19, 1000, 1},
      {"an empty monitor: 1", 2, 0, 0, 1},
      {"no scale asked for: 1", 0, 1920, 1080, 1},
      {"a negative one: 1", -3, 1920, 1080, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FittingScale(c.scale, c.width, c.height), c.fitted) << c.name;
  }
}

}  // namespace
}  // namespace zelvar::platform
