#pragma once
// The base of every Wine test: the shared session, and the steps the tests
// have in common.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/wine/wine_session.h"

namespace zelvar::wine_test {

// The display the test program's session runs on; each test program
// defines it.
SessionLayout TestSession();

class WineTest : public ::testing::Test {
 protected:
  // Skips when the machine cannot run the tests; fails when it should but
  // Wine did not come up.
  void SetUp() override;

  static WineSession& session();
  static xtest::XClient& x() { return session().x(); }

  // zelvar.scr started with `args`.
  static std::unique_ptr<xtest::ChildProcess> StartZelvar(const std::vector<std::string>& args,
                                                          bool without_network = false);
  // window_probe.exe started with `args`.
  static std::unique_ptr<xtest::ChildProcess> StartProbe(const std::vector<std::string>& args);
  // What a finished probe printed: its "name value" lines by name (the value
  // is the rest of the line); empty when it did not end with status 0.
  static std::map<std::string, std::string> ProbeReport(xtest::ChildProcess& probe);
  // window_probe.exe's first line once it has printed one, or "".
  static std::string FirstLine(xtest::ChildProcess& process);
  // How the process ended ("exit 0"), or "still running" after kWinePatience.
  static std::string Ended(xtest::ChildProcess& process);
  // What a process wrote, for failure messages.
  static std::string Describe(const xtest::ChildProcess& process);

  // A screenshot showing rain, once the screen shows it or the saver ended.
  static platform::Image WaitForRain(xtest::ChildProcess& saver);
  // Waits until the screen differs from `before`; false if it never does.
  static bool WaitForChange(const platform::Image& before);
  // Waits until the rain has taken `steps` more steps, or the saver ended.
  static void WaitForSteps(xtest::ChildProcess& saver, int steps);
  // The shown window named `name`, once there is one.
  static std::optional<xtest::WindowGeometry> WaitForWindow(const std::string& name);
  // Left click at a place on the screen.
  static void ClickAt(int x, int y, unsigned int button = 1);
};

// Pixels of exactly `colour` in `image`.
int CountColour(const platform::Image& image, platform::Rgb colour);
// Pure green pixels (red and blue 0, green not) in `image`: rain.
int CountGreen(const platform::Image& image);
// Pixels that are neither pure green nor black, with the first one
// described in `first`.
int CountNotGreen(const platform::Image& image, std::string& first);
// Pixels that differ between two pictures of one size.
int CountDifferences(const platform::Image& a, const platform::Image& b);
// The block of `image` at (x, y) of the given size.
platform::Image Crop(const platform::Image& image, int x, int y, int width, int height);

// Rain: a few glyphs' worth of green.
inline constexpr int kRainGreenPixels = 500;

}  // namespace zelvar::wine_test
