/*
 * Runs BufferScale over a table of reported scales and logical sizes, covering both ends of the
 * clamp, the smallest output that holds a cell, and a size not yet known.
 */
#include "platform/wayland/output_scale.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace zelvar::platform {
namespace {

// Sizes are logical pixels, as outputs report them.
TEST(BufferScale, TheOutputsScaleFittedToFourAndToWholeCells) {
  // `fitted` is the expected result. At scale 3 a width of 20 makes 60 physical pixels, just
  // enough for a cell 20 wide enlarged three times; 19 makes 57 and falls back to 1.
  struct Case {
    std::string name;
    int scale, width, height, fitted;
  };
  const Case cases[] = {
      {"scale 1 stays", 1, 1920, 1080, 1},
      {"scale 2 stays", 2, 1920, 1080, 2},
      {"an output at scale 8 paints at 4", 8, 480, 270, 4},
      {"an absurd scale paints at 4", INT_MAX, 480, 270, 4},
      {"a huge output at scale 8 does not overflow", 8, INT_MAX, INT_MAX, 4},
      {"a cell of 20 x 3 fits 20 logical pixels at scale 3", 3, 20, 400, 3},
      {"no whole cell at scale 3 below 20 logical pixels: 1", 3, 19, 400, 1},
      {"size not known yet: 1", 2, 0, 0, 1},
      {"no scale reported: 1", 0, 1920, 1080, 1},
      {"a negative one: 1", -2, 1920, 1080, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BufferScale(c.scale, c.width, c.height), c.fitted) << c.name;
  }
}

}  // namespace
}  // namespace zelvar::platform
