// The saver among other Windows programs: windows that come to the front
// while it runs, and the system's own request to start a screen saver. (The
// part of the desktop it covers: wine_two_monitors_test.cpp.)

#include <X11/keysym.h>

#include "tests/wine/wine_fixture.h"
#include "tests/x11/harness/wait.h"

namespace zelvar::wine_test {
namespace {

using WineDesktopTest = WineTest;

constexpr const char* kSaverClass = "ZelvarSaverWindow";
constexpr const char* kFrontClass = "ZelvarProbeWindow";
// Where window_probe.exe front puts its window, and its colour.
constexpr int kFrontLeft = 200;
constexpr int kFrontTop = 150;
constexpr int kFrontWidth = 320;
constexpr int kFrontHeight = 240;
constexpr platform::Rgb kFrontBlue = platform::MakeRgb(0, 0, 255);

TEST_F(WineDesktopTest, AWindowInFrontIsNotPaintedOverAndTakingTheForegroundEndsTheSaver) {
  auto saver = StartZelvar({"/s"});
  ASSERT_GE(CountGreen(WaitForRain(*saver)), kRainGreenPixels) << Describe(*saver);

  // A topmost window shown above the saver without taking the foreground,
  // as a notification does.
  auto front = StartProbe({"front"});
  ASSERT_FALSE(FirstLine(*front).empty()) << Describe(*front);
  const int area = kFrontWidth * kFrontHeight;
  auto front_blue = [&] {
    return CountColour(x().GrabArea(kFrontLeft, kFrontTop, kFrontWidth, kFrontHeight), kFrontBlue);
  };
  int blue = 0;
  xtest::WaitUntil(
      [&] {
        blue = front_blue();
        return blue == area;
      },
      kWinePatience);
  ASSERT_EQ(blue, area) << "the window in front never showed" << Describe(*front);
  // The rain goes on around it and never over it.
  for (int step = 0; step < 3; ++step) {
    WaitForSteps(*saver, 1);
    ASSERT_TRUE(saver->Running()) << Describe(*saver);
    EXPECT_EQ(front_blue(), area) << "rain over the window in front, step " << step;
  }

  // It takes the foreground, and the keyboard with it: the saver ends.
  auto activate = StartProbe({"foreground", kFrontClass});
  EXPECT_EQ(Ended(*activate), "exit 0") << Describe(*activate);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
  EXPECT_EQ(front_blue(), area);

  ClickAt(kFrontLeft + 10, kFrontTop + 10);  // ends the probe
  EXPECT_EQ(Ended(*front), "exit 0") << Describe(*front);
}

TEST_F(WineDesktopTest, TheSystemsStartTheScreenSaverCommandLeavesTheSaverAlone) {
  // Were the request passed on, this is what the system would start.
  std::string probe_path = std::string("Z:") + ZELVAR_WINDOWS_PROBE;
  for (char& c : probe_path) c = c == '/' ? '\\' : c;
  session().SetRegistryString("HKCU\\Control Panel\\Desktop", "SCRNSAVE.EXE", probe_path);
  session().SetRegistryString("HKCU\\Control Panel\\Desktop", "ScreenSaveActive", "1");

  auto saver = StartZelvar({"/s"});
  ASSERT_GE(CountGreen(WaitForRain(*saver)), kRainGreenPixels) << Describe(*saver);
  constexpr int kScScreenSave = 0xF140;
  auto command = StartProbe({"syscommand", kSaverClass, std::to_string(kScScreenSave)});
  EXPECT_EQ(Ended(*command), "exit 0") << Describe(*command);

  WaitForSteps(*saver, 2);
  EXPECT_TRUE(saver->Running()) << Describe(*saver);
  EXPECT_FALSE(x().FindWindowByName("Probe screen saver")) << "another screen saver started";
  x().TapKey(XK_a);
  EXPECT_EQ(Ended(*saver), "exit 0") << Describe(*saver);
}

}  // namespace
}  // namespace zelvar::wine_test
