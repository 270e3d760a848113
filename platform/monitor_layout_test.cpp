/*
 * Checks NonOverlappingMonitors in two ways. Listed results fix the exact rectangles, their order
 * and their scales, while CoversEachPixelOnce tests coverage for whatever cuts were made. The
 * second way alone serves the layouts whose results are not written out.
 */
#include "platform/monitor_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace zelvar::platform {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Monitor, outside the unnamed one. A failure then shows a monitor as, say, 1920x1080+0+0@2.
void PrintTo(const Monitor& m, std::ostream* out) {
  *out << m.width << "x" << m.height << "+" << m.left << "+" << m.top << "@" << m.scale;
}

namespace {

// Every pixel of `bounds` that some reported monitor holds is held by
// exactly one laid monitor, of the scale of one reported monitor holding it,
// and no laid monitor holds a pixel that none reported. Checked on the grid
// of every edge, whose cells each lie wholly inside or outside any of them.
testing::AssertionResult CoversEachPixelOnce(const std::vector<Monitor>& reported,
                                             const std::vector<Monitor>& laid,
                                             const PixelRect& bounds) {
  // The edges of `bounds` go in first, so neither set is empty even without monitors; the loops
  // below call std::next on begin() and rely on that.
  std::set<int> xs{bounds.left, bounds.right()};
  std::set<int> ys{bounds.top, bounds.bottom()};
  for (const auto* list : {&reported, &laid}) {
    for (const Monitor& m : *list) {
      // The sets sort the edges and drop repeated ones, so two neighbouring entries bound one
      // cell.
      xs.insert({m.left, m.right()});
      ys.insert({m.top, m.bottom()});
    }
  }
  // The last edge only closes a cell and starts none, so the loops stop before it.
  for (auto x = xs.begin(); std::next(x) != xs.end(); ++x) {
    for (auto y = ys.begin(); std::next(y) != ys.end(); ++y) {
      // The cell's top-left pixel stands for the whole cell. A reported monitor may reach past
      // `bounds`, and its cells out there need no holder.
      if (!bounds.Contains(*x, *y)) continue;
      // Overlapping monitors may differ in scale; with clones at 1 and 2, either is accepted for
      // the laid one.
      std::set<int> scales;
      for (const Monitor& m : reported) {
        if (m.Contains(*x, *y)) scales.insert(m.scale);
      }
      int holders = 0;
      bool scale_reported = true;
      for (const Monitor& m : laid) {
        if (!m.Contains(*x, *y)) continue;
        ++holders;
        scale_reported = scale_reported && scales.count(m.scale) != 0;
      }
      // However many reported monitors share the cell, one laid monitor must hold it; where none
      // was reported, none may.
      const int wanted = scales.empty() ? 0 : 1;
      if (holders != wanted || !scale_reported) {
        // Ends at the first bad cell. A message naming 1 holder means either a scale that no
        // monitor reported there or a cell that should have stayed empty.
        return testing::AssertionFailure()
               << "(" << *x << ", " << *y << ") is held by " << holders << " laid monitors";
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(NonOverlappingMonitorsTest, LeavesNoPixelOutAndNoneTwice) {
  const PixelRect screen{0, 0, 3840, 2160};
  struct Case {
    std::string name;
    std::vector<Monitor> reported;
    std::vector<Monitor> expected;
  };
  // In the corner case both areas are equal, so the first monitor stays whole. The second spans
  // 960 to 2880 across and 540 to 1620 down; it keeps 960 x 540 to the right of the first and 1920
  // x 540 below it. In the case across the middle the second monitor is larger and is taken first,
  // yet the parts of the first still come first in the result.
  const std::vector<Case> cases = {
      {"side by side, kept as reported with their own scales",
       {{{1920, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 2}},
       {{{1920, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 2}}},
      {"an output's own monitor beside the two it was split into: the two",
       {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 1}, {{0, 0, 3840, 1080}, 1}},
       {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 1}}},
      {"nothing reported: nothing", {}, {}},
      {"clones of one picture: the first",
       {{{0, 0, 1920, 1080}, 1}, {{0, 0, 1920, 1080}, 2}, {{1920, 0, 1920, 1080}, 1}},
       {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1920, 1080}, 1}}},
      {"a smaller clone inside a larger one: the larger",
       {{{0, 0, 1280, 720}, 1}, {{0, 0, 1920, 1080}, 1}},
       {{{0, 0, 1920, 1080}, 1}}},
      {"overlapping across a full side: the smaller cut to what lies beside",
       {{{0, 0, 1920, 1080}, 1}, {{1600, 0, 1600, 1080}, 1}},
       {{{0, 0, 1920, 1080}, 1}, {{1920, 0, 1280, 1080}, 1}}},
      {"half covered at a corner: the rest of it in two parts",
       {{{0, 0, 1920, 1080}, 1}, {{960, 540, 1920, 1080}, 1}},
       {{{0, 0, 1920, 1080}, 1}, {{1920, 540, 960, 540}, 1}, {{960, 1080, 1920, 540}, 1}}},
      {"the smaller at a corner of the larger: the smaller's rest",
       {{{0, 0, 1920, 800}, 1}, {{1800, 500, 1280, 580}, 1}},
       {{{0, 0, 1920, 800}, 1}, {{1920, 500, 1160, 300}, 1}, {{1800, 800, 1280, 280}, 1}}},
      {"across the middle of a larger one: the parts above and below",
       {{{500, 0, 100, 2000}, 1}, {{0, 900, 3000, 300}, 1}},
       {{{500, 0, 100, 900}, 1}, {{500, 1200, 100, 800}, 1}, {{0, 900, 3000, 300}, 1}}},
      {"inside a larger one, away from its edges: left out",
       {{{100, 100, 200, 200}, 1}, {{0, 0, 1000, 1000}, 2}},
       {{{0, 0, 1000, 1000}, 2}}},
      {"beyond the screen: clipped, and empty ones left out",
       {{{3000, 0, 1920, 1080}, 1}, {{4000, 0, 100, 100}, 1}, {{0, 0, 0, 1080}, 1}},
       {{{3000, 0, 840, 1080}, 1}}},
  };
  for (const Case& c : cases) {
    const std::vector<Monitor> laid = NonOverlappingMonitors(c.reported, screen);
    // The exact list matters beside the pixel check, which would accept the same area cut or
    // ordered differently.
    EXPECT_EQ(laid, c.expected) << c.name;
    EXPECT_TRUE(CoversEachPixelOnce(c.reported, laid, screen)) << c.name;
  }
}

// Three monitors each half over the next, and a ring around a hole: the
// laid set still holds every reported pixel once.
TEST(NonOverlappingMonitorsTest, ManyOverlapsStillCoverEveryPixelOnce) {
  // Begins at negative coordinates so that the monitor at (-500, -200) is not clipped.
  const PixelRect screen{-1000, -1000, 6000, 4000};
  // In the ring, the 800 x 800 monitor is the largest and stays whole, so the strips lose what it
  // covers: the top one keeps a 900 x 50 band and two 50 x 50 squares. In the last layout the 3840
  // x 2160 monitor swallows the second and leaves the first only its parts above and to the left.
  const std::vector<std::vector<Monitor>> layouts = {
      {{{0, 0, 1000, 800}, 1}, {{500, 400, 1000, 800}, 2}, {{1000, 800, 1000, 800}, 3}},
      {{{0, 0, 900, 100}, 1},
       {{0, 100, 100, 700}, 1},
       {{800, 100, 100, 700}, 1},
       {{0, 800, 900, 100}, 1},
       {{50, 50, 800, 800}, 2}},
      {{{-500, -200, 1920, 1080}, 1}, {{1000, 300, 2560, 1440}, 2}, {{0, 0, 3840, 2160}, 1}},
  };
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const std::vector<Monitor> laid = NonOverlappingMonitors(layouts[i], screen);
    EXPECT_TRUE(CoversEachPixelOnce(layouts[i], laid, screen)) << "layout " << i;
  }
}

}  // namespace
}  // namespace zelvar::platform
