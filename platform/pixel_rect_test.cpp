/*
 * Checks PixelRect's intersection and its half-open edges, comparing all four fields, so an empty
 * result must be exactly {} at the origin.
 */
#include "platform/pixel_rect.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvar::platform {
namespace {

TEST(PixelRect, IntersectKeepsTheSharedPixelsAndNothingWhereNoneAreShared) {
  struct Case {
    std::string name;
    PixelRect a, b, expected;
  };
  // With negative coordinates the right edges are 100 and 293 and the bottom edges 100 and 2, so
  // the shared block runs from (-7, -6) to (100, 2): 107 by 8.
  const Case cases[] = {
      {"overlapping at a corner", {0, 0, 30, 20}, {10, 5, 30, 30}, {10, 5, 20, 15}},
      {"one inside the other", {0, 0, 100, 100}, {10, 20, 5, 5}, {10, 20, 5, 5}},
      {"touching edges share nothing", {0, 0, 10, 10}, {10, 0, 10, 10}, {}},
      {"apart", {0, 0, 10, 10}, {50, 50, 10, 10}, {}},
      {"negative coordinates", {-100, -100, 200, 200}, {-7, -6, 300, 8}, {-7, -6, 107, 8}},
      {"an empty one", {0, 0, 10, 10}, {5, 5, 0, 3}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Intersect(c.b), c.expected) << c.name;
    // Swapping the operands must change nothing.
    EXPECT_EQ(c.b.Intersect(c.a), c.expected) << c.name;
  }
}

TEST(PixelRect, EdgesAreExclusiveOnTheRightAndAtTheBottom) {
  const PixelRect r = PixelRect::FromEdges(2, 3, 12, 8);
  EXPECT_EQ(r, (PixelRect{2, 3, 10, 5}));
  EXPECT_EQ(r.right(), 12);
  EXPECT_EQ(r.bottom(), 8);
  EXPECT_TRUE(r.Contains(2, 3));
  EXPECT_TRUE(r.Contains(11, 7));
  EXPECT_FALSE(r.Contains(12, 7));
  EXPECT_FALSE(r.Contains(11, 8));
  EXPECT_TRUE(r.Contains(PixelRect{2, 3, 10, 5}));
  // One column wider puts the right edge at 13, past 12.
  EXPECT_FALSE(r.Contains(PixelRect{2, 3, 11, 5}));
}

}  // namespace
}  // namespace zelvar::platform
