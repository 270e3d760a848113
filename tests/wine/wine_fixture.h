#pragma once
// The base of every Wine test: the shared session, and the steps the tests
// have in common.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wine_session.h"

namespace zelvar::wine_test {

class WineTest : public ::testing::Test {
 protected:
  // Skips when the machine cannot run the tests; fails when it should but
  // Wine did not come up.
  void SetUp() override;

  static WineSession& session();
  static XClient& x() { return session().x(); }

  // zelvar.scr started with `args`.
  static std::unique_ptr<ChildProcess> StartZelvar(const std::string& label,
                                                   const std::vector<std::string>& args,
                                                   const std::vector<std::string>& prefix = {});
  // A screenshot showing the rain, once the screen shows it.
  static platform::Image WaitForRain(ChildProcess& saver);
  // Waits until the screen differs from `before`: the rain has moved on.
  static bool WaitForChange(const platform::Image& before);
  // The window named `name`, once it is shown.
  static std::optional<WindowPlace> WaitForWindow(const std::string& name);
  // What a process wrote, for failure messages.
  static std::string Describe(const ChildProcess& process);
};

// How many pixels of `image` are neither black nor pure green (red or blue
// not 0), with the place of the first one in `first`.
int CountNotGreen(const platform::Image& image, std::string& first);
// How many pixels are pure green (red and blue 0, green not).
int CountGreen(const platform::Image& image);
// The block of `image` at (x, y) of the given size.
platform::Image Crop(const platform::Image& image, int x, int y, int width, int height);
// How many pixels differ between two pictures of one size.
int CountDifferences(const platform::Image& a, const platform::Image& b);

}  // namespace zelvar::wine_test
