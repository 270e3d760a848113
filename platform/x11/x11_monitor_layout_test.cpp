/*
 * Runs a table of monitor reports through NonOverlappingMonitors on one 3840x1080 screen and
 * compares the whole result, order included. The reports carry scale 1 and the call passes 2, so a
 * result that kept the reported scale would fail. A mismatch is shown with the case's name and
 * with monitors written out by PrintTo.
 */
#include "platform/x11/x11_monitor_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zelvar::platform {

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace. A right half prints as 1920x1080+1920+0@2.
void PrintTo(const Monitor& m, std::ostream* out) {
  *out << m.width << "x" << m.height << "+" << m.left << "+" << m.top << "@" << m.scale;
}

namespace {

struct Case {
  std::string name;
  std::vector<Monitor> reported;
  std::vector<Monitor> expected;
};

// In the full-side case the second monitor spans 1600 to 3200; its left edge moves to 1920, which
// leaves 1280 columns.
TEST(NonOverlappingMonitorsTest, KeepsASetThatCoversWithoutOverlapping) {
  constexpr int kWidth = 3840;
  constexpr int kHeight = 1080;
  const std::vector<Case> cases = {
      {"side by side, kept as reported",
       {{{1920, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 1}},
       {{{1920, 0, 1920, 1080}, 2}, {{0, 0, 1920, 1080}, 2}}},
      {"an output's own monitor beside the two it was split into: the two",
       {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 1}, {{0, 0, 3840, 1080}, 1}},
       {{{0, 0, 1920, 1080}, 2}, {{1920, 0, 1920, 1080}, 2}}},
      {"nothing reported: the whole screen", {}, {{{0, 0, kWidth, kHeight}, 2}}},
      {"clones of one picture: one monitor",
       {{{0, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 1}},
       {{{0, 0, 1920, 1080}, 2}, {{1920, 0, 1920, 1080}, 2}}},
      {"a smaller clone inside a larger one: the larger",
       {{{0, 0, 1280, 720}, 1}, {{0, 0, 1920, 1080}, 1}},
       {{{0, 0, 1920, 1080}, 2}}},
      {"overlapping across a full side: the smaller cut to what lies beside",
       {{{0, 0, 1920, 1080}, 1}, {{1600, 0, 1600, 1080}, 1}},
       {{{0, 0, 1920, 1080}, 2}, {{1920, 0, 1280, 1080}, 2}}},
      {"overlapping at a corner only: the smaller left out",
       {{{0, 0, 1920, 800}, 1}, {{1800, 500, 1280, 580}, 1}},
       {{{0, 0, 1920, 800}, 2}}},
      {"beyond the screen: clipped, and empty ones left out",
       {{{3000, 0, 1920, 1080}, 1}, {{4000, 0, 100, 100}, 1}, {{0, 0, 0, 1080}, 1}},
       {{{3000, 0, 840, 1080}, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NonOverlappingMonitors(c.reported, kWidth, kHeight, 2), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zelvar::platform
