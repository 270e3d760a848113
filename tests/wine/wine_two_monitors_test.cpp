// The saver on a desktop of two monitors: an 800 x 600 primary one and a
// 1024 x 768 one, both from the top-left corner (Xvfb's Xinerama screens
// all start at the origin). The saver covers the rectangle around both.
// The primary monitor shows a part of the larger one's picture, so it gets
// no scene of its own: one scene rains across all of the larger monitor,
// primary part and beyond, so that the rain there is not doubled.

#include <X11/keysym.h>

#include "tests/wine/rain_cells.h"
#include "tests/wine/wine_fixture.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wine_test {

SessionLayout TestSession() {
  SessionLayout layout;
  layout.screens = {{800, 600}, {1024, 768}};
  return layout;
}

namespace {

using WineTwoMonitorsTest = WineTest;

TEST_F(WineTwoMonitorsTest, RainCoversEveryMonitor) {
  auto screen_probe = StartProbe({"screen"});
  const auto screen = ProbeReport(*screen_probe);
  ASSERT_TRUE(screen.contains("monitors")) << Describe(*screen_probe);
  ASSERT_EQ(screen.at("monitors"), "2") << "Wine sees one monitor" << Describe(*screen_probe);
  ASSERT_EQ(screen.at("primary"), "800 600");
  ASSERT_EQ(screen.at("virtual"), "0 0 1024 768");

  auto saver = StartZelvar({"/s"});
  // Rain beyond the primary monitor, right of it and below it.
  platform::Image shot;
  const auto rain_outside_primary = [&] {
    shot = x().GrabScreen();
    return CountGreen(Crop(shot, 800, 0, 224, 768)) >= kRainGreenPixels / 4 &&
           CountGreen(Crop(shot, 0, 600, 800, 168)) >= kRainGreenPixels / 4;
  };
  xtest::WaitUntil([&] { return rain_outside_primary() || !saver->Running(); }, kWinePatience);
  EXPECT_TRUE(rain_outside_primary()) << "no rain outside the primary monitor" << Describe(*saver);
  // The root is white: none of it may show anywhere.
  std::string first;
  EXPECT_EQ(CountNotGreen(shot, first), 0) << "first pixel that is not green or black: " << first;
  // One grid across the whole window, whole cells at their own size.
  const CellCount cells = CountCells(shot, 0, 0, 1024, 768, 1);
  EXPECT_EQ(cells.strays, 0) << cells.first_stray;

  auto find = StartProbe({"find", "ZelvarSaverWindow"});
  const auto found = ProbeReport(*find);
  ASSERT_TRUE(found.contains("rect")) << Describe(*find);
  EXPECT_EQ(found.at("rect"), "0 0 1024 768");

  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
}

}  // namespace
}  // namespace zelvar::wine_test
