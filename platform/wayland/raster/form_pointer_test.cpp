/*
 * Drives a FormPointer over a real FormRaster and checks the shape returned for a position and the
 * clicks that reach the controls. The click handlers append a letter to one shared string, so
 * comparing it shows which control was clicked, how often and in what order. One fixture serves
 * all the cases of a test, so each click sequence first empties the string and resets the pointer.
 */
#include "platform/wayland/raster/form_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvar::platform {
namespace {

// Two pictures side by side on a 100 x 50 form, each counting its clicks:
// A covers x 10..29, B x 40..59, both y 10..29; the rest is background.
class PointerOverForm : public ::testing::Test {
 protected:
  PointerOverForm() {
    Control& a = raster.AddImage(Image::Filled(20, 20, 0), 10, 10);
    Control& b = raster.AddImage(Image::Filled(20, 20, 0), 40, 10);
    a.SetCursor(PointerShape::HandPoint);
    b.SetCursor(PointerShape::HandPoint);
    a.SetOnClick([this] { clicks += "A"; });
    b.SetOnClick([this] { clicks += "B"; });
  }

  FormRaster raster{100, 50, 0xFFFFFF};
  // Holds `raster` by reference, so it is declared after it: built later and destroyed earlier.
  FormPointer pointer{raster};
  std::string clicks;
};

TEST_F(PointerOverForm, ShowsTheHandOnlyOverAControl) {
  struct Case {
    double x;
    double y;
    PointerShape shape;
  };
  // Positions are floored and a control's far edge is exclusive: 29.9 becomes 29, the last pixel
  // of A, while 30 is background. 9.5 becomes 9, one short of A, and 100 is one past the form's
  // last column.
  const Case cases[] = {
      {5, 5, PointerShape::Default},         {10, 10, PointerShape::HandPoint},
      {29.9, 29.9, PointerShape::HandPoint}, {30, 20, PointerShape::Default},
      {9.5, 20, PointerShape::Default},      {45.25, 12.75, PointerShape::HandPoint},
      {-0.5, 20, PointerShape::Default},     {100, 20, PointerShape::Default},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pointer.MoveTo(c.x, c.y), c.shape) << c.x << "," << c.y;
  }
}

TEST_F(PointerOverForm, AClickIsAPressAndReleaseOverTheSameControl) {
  enum Kind { kMove, kPress, kRelease, kLeave };
  // Only kMove reads x and y; the other kinds act at the position of the last move.
  struct Step {
    Kind kind;
    double x = 0;
    double y = 0;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* clicks;
  };
  const Case cases[] = {
      {"on A", {{kMove, 20, 20}, {kPress}, {kRelease}}, "A"},
      {"moving within B", {{kMove, 41, 11}, {kPress}, {kMove, 58, 28}, {kRelease}}, "B"},
      {"three on B",
       {{kMove, 50, 20}, {kPress}, {kRelease}, {kPress}, {kRelease}, {kPress}, {kRelease}},
       "BBB"},
      {"pressed on A, released on B", {{kMove, 20, 20}, {kPress}, {kMove, 50, 20}, {kRelease}}, ""},
      {"pressed on A, released on the background",
       {{kMove, 20, 20}, {kPress}, {kMove, 35, 20}, {kRelease}},
       ""},
      {"pressed on the background, released on A",
       {{kMove, 5, 5}, {kPress}, {kMove, 20, 20}, {kRelease}},
       ""},
      {"out and back while pressed",
       {{kMove, 20, 20}, {kPress}, {kLeave}, {kMove, 20, 20}, {kRelease}},
       ""},
      {"a release without a press", {{kMove, 20, 20}, {kRelease}}, ""},
      {"a press before entering", {{kLeave}, {kPress}, {kMove, 20, 20}, {kRelease}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    // Drops any press the previous case left. The old coordinates stay, but Press and Release do
    // not use them until a move marks the pointer as inside again.
    pointer.Leave();
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case kMove:
          pointer.MoveTo(step.x, step.y);
          break;
        case kPress:
          pointer.Press();
          break;
        case kRelease:
          pointer.Release();
          break;
        case kLeave:
          pointer.Leave();
          break;
      }
    }
    EXPECT_EQ(clicks, c.clicks);
  }
}

}  // namespace
}  // namespace zelvar::platform
