// The saver where Windows reports 192 dpi for every monitor (LogPixels 192,
// twice the 96 of a plain desktop): every cell is twice the size, each pixel
// of the sheets an exact 2 x 2 square.

#include <X11/keysym.h>

#include "tests/wine/rain_cells.h"
#include "tests/wine/wine_fixture.h"

namespace zelvar::wine_test {

SessionLayout TestSession() {
  SessionLayout layout;
  layout.screens = {{1024, 768}};
  layout.log_pixels = 192;
  return layout;
}

namespace {

using WineScaledTest = WineTest;

TEST_F(WineScaledTest, At192DpiEveryCellIsASheetCellAtTwiceTheSize) {
  auto saver = StartZelvar({"/s"});
  platform::Image shot = WaitForRain(*saver);
  ASSERT_GE(CountGreen(shot), kRainGreenPixels) << "no rain on the screen" << Describe(*saver);

  CellCount cells;
  for (int step = 0; step < 10 && saver->Running(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    std::string first;
    EXPECT_EQ(CountNotGreen(shot, first), 0) << "first pixel that is not green or black: " << first;
    cells = CountCells(shot, 0, 0, shot.width, shot.height, 2);
    EXPECT_EQ(cells.strays, 0) << cells.first_stray;
    WaitForChange(shot);
    shot = x().GrabScreen();
  }
  EXPECT_GT(cells.glyphs, 0);

  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
}

}  // namespace
}  // namespace zelvar::wine_test
