// The saver while the display changes under it: a program sets another
// resolution (inside a Wine virtual desktop, whose size Windows programs can
// change). The saver's window follows the new screen, the rain goes on
// across it, and the change neither ends the saver nor shows the pointer.

#include <X11/keysym.h>

#include "tests/wine/rain_cells.h"
#include "tests/wine/wine_fixture.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wine_test {

SessionLayout TestSession() {
  SessionLayout layout;
  layout.screens = {{1024, 768}};
  layout.virtual_desktop = {1024, 768};
  return layout;
}

namespace {

using WineDisplayChangeTest = WineTest;

TEST_F(WineDisplayChangeTest, TheWindowFollowsANewResolutionAndTheRainGoesOnAcrossIt) {
  auto saver = StartZelvar({"/s"});
  ASSERT_GE(CountGreen(WaitForRain(*saver)), kRainGreenPixels) << Describe(*saver);
  auto find = StartProbe({"find", "ZelvarSaverWindow"});
  const auto before = ProbeReport(*find);
  ASSERT_TRUE(before.contains("rect")) << Describe(*find);
  ASSERT_EQ(before.at("rect"), "0 0 1024 768");

  auto change = StartProbe({"display", "800", "600"});
  ASSERT_EQ(Ended(*change), "exit 0") << "Wine did not change the resolution" << Describe(*change);

  std::string rect;
  xtest::WaitUntil(
      [&] {
        auto probe = StartProbe({"find", "ZelvarSaverWindow"});
        const auto found = ProbeReport(*probe);
        rect = found.contains("rect") ? found.at("rect") : "";
        return rect == "0 0 800 600" || !saver->Running();
      },
      kWinePatience);
  EXPECT_EQ(rect, "0 0 800 600") << "the window did not follow the display";

  // The rain goes on over the new screen, whole cells on its grid.
  platform::Image shot = x().GrabArea(0, 0, 800, 600);
  for (int step = 0; step < 10 && saver->Running(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    std::string first;
    EXPECT_EQ(CountNotGreen(shot, first), 0) << "first pixel that is not green or black: " << first;
    const CellCount cells = CountCells(shot, 0, 0, 800, 600, 1);
    EXPECT_EQ(cells.strays, 0) << cells.first_stray;
    xtest::WaitUntil([&] { return CountDifferences(x().GrabArea(0, 0, 800, 600), shot) > 0; },
                     kWinePatience);
    shot = x().GrabArea(0, 0, 800, 600);
  }
  EXPECT_GE(CountGreen(shot), kRainGreenPixels) << "no rain on the new screen";
  EXPECT_TRUE(saver->Running()) << "the change ended the saver" << Describe(*saver);
  EXPECT_FALSE(x().PointerShown());

  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
}

}  // namespace
}  // namespace zelvar::wine_test
