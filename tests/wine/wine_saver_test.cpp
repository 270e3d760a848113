// The full-screen saver as a real Windows program under Wine: what it shows,
// what ends it, and the single-instance guard.

#include <X11/keysym.h>

#include <functional>
#include <thread>

#include "tests/wine/rain_cells.h"
#include "tests/wine/wine_fixture.h"

namespace zelvar::wine_test {
namespace {

using WineSaverTest = WineTest;

TEST_F(WineSaverTest, RainCoversTheScreenInGreenAndKeepsFalling) {
  auto saver = StartZelvar({"/s"});
  const platform::Image shot = WaitForRain(*saver);
  ASSERT_GE(CountGreen(shot), kRainGreenPixels) << "no rain on the screen" << Describe(*saver);
  // The root window is white: any of it showing means the saver's window
  // does not cover the screen.
  std::string first;
  EXPECT_EQ(CountNotGreen(shot, first), 0) << "first pixel that is not green or black: " << first;
  // At 96 dpi every glyph is a sheet's cell as it is, on the 20-pixel grid.
  const CellCount cells = CountCells(shot, 0, 0, shot.width, shot.height, 1);
  EXPECT_EQ(cells.strays, 0) << cells.first_stray;
  EXPECT_GT(cells.glyphs, 0);
  EXPECT_TRUE(WaitForChange(shot)) << "the rain stands still";

  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
}

struct Ending {
  const char* name;
  std::function<void(xtest::XClient&, int step)> act;
  bool repeated;  // acted again, step after step, until the saver ends
};

TEST_F(WineSaverTest, UserInputEndsTheRainWithStatusZero) {
  const auto click = [](unsigned int button, int x_at, int y_at) {
    return [=](xtest::XClient& x, int) {
      x.MoveTo(x_at, y_at);
      x.ClickButton(button);
    };
  };
  const Ending endings[] = {
      {"a letter", [](xtest::XClient& x, int) { x.TapKey(XK_a); }, false},
      {"Escape", [](xtest::XClient& x, int) { x.TapKey(XK_Escape); }, false},
      {"Return", [](xtest::XClient& x, int) { x.TapKey(XK_Return); }, false},
      {"Ctrl with a letter", [](xtest::XClient& x, int) { x.TapKey(XK_c, {XK_Control_L}); }, false},
      // The same character as the Tab key, which does not end the saver.
      {"Ctrl+I", [](xtest::XClient& x, int) { x.TapKey(XK_i, {XK_Control_L}); }, false},
      {"Alt+F4, the system's close command",
       [](xtest::XClient& x, int) { x.TapKey(XK_F4, {XK_Alt_L}); }, false},
      {"a left click", click(1, 512, 384), false},
      {"the right button", click(3, 300, 200), false},
      {"the middle button", click(2, 700, 500), false},
      // The first moves of a run are ignored; after them the pointer has to
      // go at least 3 pixels on both axes, which moving back and forth
      // across the screen does.
      {"the pointer moving",
       [](xtest::XClient& x, int step) {
         x.MoveTo(step % 2 == 0 ? 100 : 600, step % 2 == 0 ? 100 : 500);
       },
       true},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    auto saver = StartZelvar({"/s"});
    ASSERT_GE(CountGreen(WaitForRain(*saver)), kRainGreenPixels) << Describe(*saver);
    ending.act(x(), 0);
    // One move per pause, so that Wine does not merge them into one.
    for (int step = 1; ending.repeated && step < 100 && saver->Running(); ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ending.act(x(), step);
    }
    EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
  }
}

TEST_F(WineSaverTest, KeysThatGiveNoCharacterLeaveTheRainRunning) {
  auto saver = StartZelvar({"/s"});
  ASSERT_GE(CountGreen(WaitForRain(*saver)), kRainGreenPixels) << Describe(*saver);

  for (const KeySym key : {XK_Tab, XK_Left, XK_Home, XK_Delete, XK_F1, XK_Shift_L}) x().TapKey(key);
  x().TapKey(XK_Tab, {XK_Shift_L});
  x().TapKey(XK_a, {XK_Alt_L});
  // Input is handled ahead of timer ticks, so two more steps of the rain
  // mean the keys have been seen.
  for (int tick = 0; tick < 2 && saver->Running(); ++tick) WaitForChange(x().GrabScreen());
  EXPECT_TRUE(saver->Running()) << Describe(*saver);

  x().TapKey(XK_space);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
}

TEST_F(WineSaverTest, ASecondSaverEndsAtOnceAndTheFirstRunsOn) {
  auto first = StartZelvar({"/s"});
  ASSERT_GE(CountGreen(WaitForRain(*first)), kRainGreenPixels) << Describe(*first);

  for (const char* second_switch : {"/s", "/a", "-A", "x"}) {
    SCOPED_TRACE(second_switch);
    auto second = StartZelvar({second_switch});
    EXPECT_EQ(Ended(*second), "exit 0") << Describe(*second);
  }
  EXPECT_TRUE(first->Running()) << Describe(*first);
  EXPECT_TRUE(WaitForChange(x().GrabScreen())) << "the first saver's rain stopped";
  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*first), "exit 0") << Describe(*first);

  // With the first saver gone, the name is free again.
  auto next = StartZelvar({"/a"});
  EXPECT_GE(CountGreen(WaitForRain(*next)), kRainGreenPixels) << Describe(*next);
  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*next), "exit 0") << Describe(*next);
}

}  // namespace
}  // namespace zelvar::wine_test
