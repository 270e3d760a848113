// The saver on two monitors side by side: a 1024 x 768 monitor left of an
// 800 x 600 primary one, so that the left one lies at negative Windows
// coordinates and the corner below the primary one is on no monitor. Each
// monitor gets a scene of its own, drawn on its own grid and nowhere else.

#include <X11/keysym.h>

#include "tests/wine/rain_cells.h"
#include "tests/wine/wine_fixture.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wine_test {

SessionLayout TestSession() {
  SessionLayout layout;
  layout.screens = {{1824, 768}};
  layout.monitors = {{0, 0, 1024, 768}, {1024, 0, 800, 600}};
  layout.primary = 1;
  return layout;
}

namespace {

// Where the monitors are on the X screen.
constexpr int kLeftWidth = 1024;
constexpr int kLeftHeight = 768;
constexpr int kPrimaryLeft = 1024;
constexpr int kPrimaryWidth = 800;
constexpr int kPrimaryHeight = 600;

using WineSideBySideTest = WineTest;

TEST_F(WineSideBySideTest, EachMonitorRainsOnItsOwnGridAndNothingFallsBesideThem) {
  auto screen_probe = StartProbe({"screen"});
  const auto screen = ProbeReport(*screen_probe);
  ASSERT_TRUE(screen.contains("monitors")) << Describe(*screen_probe);
  ASSERT_EQ(screen.at("monitors"), "2") << "Wine sees one monitor" << Describe(*screen_probe);
  ASSERT_EQ(screen.at("primary"), "800 600");
  ASSERT_EQ(screen.at("virtual"), "-1024 0 1824 768");

  auto saver = StartZelvar({"/s"});
  auto find = StartProbe({"find", "ZelvarSaverWindow"});
  const auto found = ProbeReport(*find);
  ASSERT_TRUE(found.contains("rect")) << Describe(*find);
  EXPECT_EQ(found.at("rect"), "-1024 0 800 768") << "the window does not cover both monitors";

  platform::Image shot;
  const auto rain_on_both = [&] {
    shot = x().GrabScreen();
    return CountGreen(Crop(shot, 0, 0, kLeftWidth, kLeftHeight)) >= kRainGreenPixels &&
           CountGreen(Crop(shot, kPrimaryLeft, 0, kPrimaryWidth, kPrimaryHeight)) >=
               kRainGreenPixels;
  };
  xtest::WaitUntil([&] { return rain_on_both() || !saver->Running(); }, kWinePatience);
  ASSERT_TRUE(rain_on_both()) << "no rain on one of the monitors" << Describe(*saver);

  // Step after step: the window covers every pixel (the root is white), the
  // corner below the primary monitor stays black, and every cell of each
  // monitor sits on that monitor's grid (the primary one's starts 4 pixels
  // off the left one's 20-pixel grid, so a neighbour's cell cannot pass).
  CellCount left;
  CellCount primary;
  for (int step = 0; step < 10 && saver->Running(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    std::string first;
    EXPECT_EQ(CountNotGreen(shot, first), 0) << "first pixel that is not green or black: " << first;
    EXPECT_EQ(CountGreen(Crop(shot, kPrimaryLeft, kPrimaryHeight, kPrimaryWidth,
                              kLeftHeight - kPrimaryHeight)),
              0)
        << "rain below the primary monitor";
    left = CountCells(shot, 0, 0, kLeftWidth, kLeftHeight, 1);
    primary = CountCells(shot, kPrimaryLeft, 0, kPrimaryWidth, kPrimaryHeight, 1);
    EXPECT_EQ(left.strays, 0) << "left monitor: " << left.first_stray;
    EXPECT_EQ(primary.strays, 0) << "primary monitor: " << primary.first_stray;
    WaitForChange(shot);
    shot = x().GrabScreen();
  }
  EXPECT_GT(left.glyphs, 0);
  EXPECT_GT(primary.glyphs, 0);

  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
}

}  // namespace
}  // namespace zelvar::wine_test
