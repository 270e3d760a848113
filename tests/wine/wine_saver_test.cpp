// The full-screen saver as a real Windows program under Wine: what it shows,
// what ends it, and the single-instance guard.

#include <X11/keysym.h>

#include <functional>
#include <thread>

#include "wine_fixture.h"

namespace zelvar::wine_test {
namespace {

using WineSaverTest = WineTest;

// Ends a saver that the test has left running, as a user would.
void EndWithKey(XClient& x, ChildProcess& saver) {
  if (saver.Running()) x.TapKey(XK_a);
}

TEST_F(WineSaverTest, RainCoversTheScreenInGreenAndKeepsFalling) {
  auto saver = StartZelvar("rain", {"/s"});
  const platform::Image shot = WaitForRain(*saver);
  ASSERT_TRUE(saver->Running()) << Describe(*saver);
  ASSERT_GE(CountGreen(shot), 500) << "no rain on the screen";
  // The root window is white: any of it showing means the saver's window
  // does not cover the screen.
  std::string first;
  EXPECT_EQ(CountNotGreen(shot, first), 0) << "first pixel that is not green or black: " << first;
  EXPECT_TRUE(WaitForChange(shot)) << "the rain stands still";

  x().TapKey(XK_a);
  EXPECT_EQ(saver->Wait(), 0) << Describe(*saver);
}

struct Ending {
  const char* name;
  std::function<void(XClient&, int step)> act;
  bool repeated;  // acted again, step after step, until the saver ends
};

TEST_F(WineSaverTest, UserInputEndsTheRainWithStatusZero) {
  const Ending endings[] = {
      {"a letter", [](XClient& x, int) { x.TapKey(XK_a); }, false},
      {"Escape", [](XClient& x, int) { x.TapKey(XK_Escape); }, false},
      {"Return", [](XClient& x, int) { x.TapKey(XK_Return); }, false},
      {"a left click", [](XClient& x, int) { x.Click(512, 384, 1); }, false},
      {"the right button", [](XClient& x, int) { x.Click(300, 200, 3); }, false},
      {"the middle button", [](XClient& x, int) { x.Click(700, 500, 2); }, false},
      // The first moves of a run are ignored; after them the pointer has to
      // go at least 3 pixels on both axes, which moving back and forth
      // across the screen does.
      {"the pointer moving",
       [](XClient& x, int step) { x.MoveTo(step % 2 == 0 ? 100 : 600, step % 2 == 0 ? 100 : 500); },
       true},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    auto saver = StartZelvar("ending", {"/s"});
    ASSERT_GE(CountGreen(WaitForRain(*saver)), 500) << Describe(*saver);
    ending.act(x(), 0);
    // One move per pause, so that Wine does not merge them into one.
    for (int step = 1; ending.repeated && step < 100 && saver->Running(); ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ending.act(x(), step);
    }
    EXPECT_EQ(saver->Wait(), 0) << Describe(*saver);
  }
}

TEST_F(WineSaverTest, KeysThatGiveNoCharacterLeaveTheRainRunning) {
  auto saver = StartZelvar("keys", {"/s"});
  const platform::Image before = WaitForRain(*saver);
  ASSERT_GE(CountGreen(before), 500) << Describe(*saver);

  for (const KeySym key : {XK_Tab, XK_Left, XK_Home, XK_Delete, XK_F1, XK_Shift_L}) x().TapKey(key);
  // Input is handled ahead of timer ticks, so two more steps of the rain
  // mean the keys have been seen.
  for (int tick = 0; tick < 2 && saver->Running(); ++tick) WaitForChange(x().Screenshot());
  EXPECT_TRUE(saver->Running()) << Describe(*saver);

  EndWithKey(x(), *saver);
  EXPECT_EQ(saver->Wait(), 0) << Describe(*saver);
}

TEST_F(WineSaverTest, ASecondSaverEndsAtOnceAndTheFirstRunsOn) {
  auto first = StartZelvar("first", {"/s"});
  ASSERT_GE(CountGreen(WaitForRain(*first)), 500) << Describe(*first);

  for (const char* second_switch : {"/s", "/a", "-A", "x"}) {
    SCOPED_TRACE(second_switch);
    auto second = StartZelvar("second", {second_switch});
    EXPECT_EQ(second->Wait(), 0) << Describe(*second);
  }
  EXPECT_TRUE(first->Running()) << Describe(*first);
  EXPECT_TRUE(WaitForChange(x().Screenshot())) << "the first saver's rain stopped";

  EndWithKey(x(), *first);
  EXPECT_EQ(first->Wait(), 0) << Describe(*first);

  // With the first saver gone, the name is free again.
  auto next = StartZelvar("next", {"/a"});
  EXPECT_GE(CountGreen(WaitForRain(*next)), 500) << Describe(*next);
  EndWithKey(x(), *next);
  EXPECT_EQ(next->Wait(), 0) << Describe(*next);
}

}  // namespace
}  // namespace zelvar::wine_test
