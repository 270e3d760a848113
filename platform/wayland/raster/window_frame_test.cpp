/*
 * Checks the window frame in three steps: the rectangles computed for given sizes, the part
 * reported for a pointer position, and the pixels painted at scales 1 and 2. The first two run
 * through tables of cases. The painting tests start from an image filled with a marker colour, so
 * untouched pixels can be told from painted ones.
 */
#include "platform/wayland/raster/window_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvar::platform {
namespace {

constexpr Rgb kBackground = MakeRgb(212, 208, 200);
// Must be a colour the painter cannot produce. The background, the bar, white and every blend of
// bar and white have a red of at least 10, so a pixel still at (1, 2, 3) was not written.
constexpr Rgb kUnpainted = MakeRgb(1, 2, 3);

TEST(WindowFrame, LaysOutTheBarAndCentresTheContentInTheConfiguredSize) {
  struct Case {
    const char* name;
    int content_width, content_height;
    bool title_bar;
    int configured_width, configured_height;
    int width, height;
    PixelRect content;
  };
  // Expected positions are half the spare room, below the bar if there is one. The kiosk row gives
  // (2048 - 292) / 2 = 878 and (768 - 186) / 2 = 291. In the last row the bar's minimum of 3 * 24
  // = 72 sets the width, so content 10 wide starts at 31.
  const Case cases[] = {
      {"server-side frame, own size", 292, 186, false, 0, 0, 292, 186, {0, 0, 292, 186}},
      {"title bar, own size", 292, 186, true, 0, 0, 292, 210, {0, 24, 292, 186}},
      {"title bar, the same size configured",
       292,
       186,
       true,
       292,
       210,
       292,
       210,
       {0, 24, 292, 186}},
      {"kiosk output, no bar", 292, 186, false, 2048, 768, 2048, 768, {878, 291, 292, 186}},
      {"maximised with a bar", 292, 186, true, 1000, 600, 1000, 600, {354, 219, 292, 186}},
      {"configured smaller: the content's size",
       292,
       186,
       true,
       100,
       50,
       292,
       210,
       {0, 24, 292, 186}},
      {"one side configured", 292, 186, false, 400, 0, 400, 186, {54, 0, 292, 186}},
      {"content narrower than the bar's controls", 10, 10, true, 0, 0, 72, 34, {31, 24, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameLayout layout = LayOutFrame(c.content_width, c.content_height, c.title_bar,
                                           c.configured_width, c.configured_height);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(layout.content, c.content);
    if (c.title_bar) {
      EXPECT_EQ(layout.bar, (PixelRect{0, 0, c.width, kTitleBarHeight}));
      EXPECT_EQ(layout.close,
                (PixelRect{c.width - kCloseControlSide, 0, kCloseControlSide, kTitleBarHeight}));
    } else {
      // Only emptiness matters without a bar, so the area is compared and not the position.
      EXPECT_EQ(layout.bar.width * layout.bar.height, 0);
      EXPECT_EQ(layout.close.width * layout.close.height, 0);
    }
  }
}

TEST(WindowFrame, TellsWhichPartAPointIsOver) {
  // The spare 108 columns put the content at 54, and the 50 rows left under the bar put it at 24 +
  // 25 = 49. It ends before 346 and 235, and the close control starts at 400 - 24 = 376.
  const FrameLayout framed = LayOutFrame(292, 186, true, 400, 260);  // content at (54, 49)
  const FrameLayout bare = LayOutFrame(292, 186, false, 0, 0);
  struct Case {
    const char* name;
    // A reference, so both layouts above must outlive the table.
    const FrameLayout& layout;
    double x, y;
    FramePart part;
  };
  // Points come in pairs on either side of an edge, such as 375.9 and 376, to pin down that left
  // and top edges belong to a part while right and bottom ones do not.
  const Case cases[] = {
      {"bar's left end", framed, 0, 0, FramePart::TitleBar},
      {"bar over the caption", framed, 100.5, 12, FramePart::TitleBar},
      {"just left of the close control", framed, 375.9, 23.9, FramePart::TitleBar},
      {"close control's corner", framed, 376, 0, FramePart::CloseControl},
      {"close control's far corner", framed, 399.9, 23.9, FramePart::CloseControl},
      {"just below the bar", framed, 380, 24, FramePart::Background},
      {"content's corner", framed, 54, 49, FramePart::Content},
      {"content's far corner", framed, 345.5, 234.5, FramePart::Content},
      {"right of the content", framed, 346, 100, FramePart::Background},
      {"outside the surface", framed, -1, 10, FramePart::Background},
      {"bare: all content", bare, 0, 0, FramePart::Content},
      {"bare: no close control at the top right", bare, 291, 0, FramePart::Content},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.layout.PartAt(c.x, c.y), c.part);
  }
}

// The layout travels with the image so that a test can find the content's rectangle in it.
struct Painted {
  Image image;
  FrameLayout layout;
};

Painted PaintFrame(const FrameLayout& layout, int scale) {
  Painted painted{Image::Filled(layout.width * scale, layout.height * scale, kUnpainted), layout};
  FramePainter painter("Application Error", kBackground);
  // The image has no row padding, so its width serves as the stride as well.
  painter.Paint(PixelView{painted.image.pixels.data(), painted.image.width, painted.image.height,
                          painted.image.width},
                layout, scale);
  return painted;
}

// Every pixel but the content's is painted, whatever size the compositor
// chose; the content's are left to its owner.
TEST(WindowFrame, PaintsEverythingButTheContent) {
  for (const bool title_bar : {false, true}) {
    for (const int scale : {1, 2}) {
      SCOPED_TRACE(std::string(title_bar ? "bar" : "no bar") + " at scale " +
                   std::to_string(scale));
      // The configured size leaves background on all four sides of the content: 20 columns left
      // and right, and 30 rows above and below without a bar, or 18 with one.
      const Painted p = PaintFrame(LayOutFrame(50, 40, title_bar, 90, 100), scale);
      const PixelRect& c = p.layout.content;
      int wrong = 0;
      for (int y = 0; y < p.image.height; ++y) {
        for (int x = 0; x < p.image.width; ++x) {
          const bool in_content = x >= c.left * scale && x < (c.left + c.width) * scale &&
                                  y >= c.top * scale && y < (c.top + c.height) * scale;
          // Counts both kinds of error, a content pixel that was painted and an outside pixel that
          // was missed. One total keeps a broken painter from reporting thousands of failures.
          wrong += in_content != (p.image.At(x, y) == kUnpainted);
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// At scale 2 the bar is twice as high and its caption and cross are drawn
// afresh at that size, not enlarged: some 2 x 2 blocks are not of one colour.
TEST(WindowFrame, AtScaleTwoTheBarIsDrawnAtTheBufferScale) {
  // With no configured size the content fills the full width directly under the bar, so buffer row
  // 48 at scale 2 is already the content's.
  const FrameLayout layout = LayOutFrame(200, 40, true, 0, 0);
  const Painted one = PaintFrame(layout, 1);
  const Painted two = PaintFrame(layout, 2);
  // Taken left of the caption's indent of 6, where the bar is plain.
  const Rgb bar = one.image.At(1, 1);
  EXPECT_EQ(two.image.At(1, 2 * kTitleBarHeight - 1), bar);
  EXPECT_EQ(two.image.At(1, 2 * kTitleBarHeight), kUnpainted) << "the content's";
  struct Area {
    const char* name;
    PixelRect rect;  // surface coordinates
  };
  for (const Area& area : {Area{"caption", {0, 0, layout.close.left, kTitleBarHeight}},
                           Area{"close control", layout.close}}) {
    SCOPED_TRACE(area.name);
    int marked_one = 0;
    for (int y = area.rect.top; y < area.rect.top + area.rect.height; ++y) {
      for (int x = area.rect.left; x < area.rect.left + area.rect.width; ++x) {
        marked_one += one.image.At(x, y) != bar;
      }
    }
    int marked_two = 0;
    int mixed = 0;
    // Steps by two so that each 2 x 2 block matches one surface pixel of the scale 1 image.
    for (int y = 2 * area.rect.top; y < 2 * (area.rect.top + area.rect.height); y += 2) {
      for (int x = 2 * area.rect.left; x < 2 * (area.rect.left + area.rect.width); x += 2) {
        const Rgb p = two.image.At(x, y);
        for (const Rgb q :
             {p, two.image.At(x + 1, y), two.image.At(x, y + 1), two.image.At(x + 1, y + 1)}) {
          marked_two += q != bar;
        }
        // Counts a block once if any of its pixels differs from the first; plain enlargement would
        // leave the count at 0.
        mixed += p != two.image.At(x + 1, y) || p != two.image.At(x, y + 1) ||
                 p != two.image.At(x + 1, y + 1);
      }
    }
    // Makes the ratio checks below meaningful, as they compare against this count.
    EXPECT_GT(marked_one, 10) << "nothing drawn";
    // About four times the marks, in pixels of the buffer.
    EXPECT_GT(marked_two, 3 * marked_one);
    // The ratio is only near four because strokes and antialiased edges do not grow exactly with
    // the scale: the cross marks 20 pixels at scale 1 and 76 at scale 2, which is 3.8 times as
    // many.
    EXPECT_LT(marked_two, 5 * marked_one);
    EXPECT_GT(mixed, 0) << "enlarged, not drawn at scale 2";
  }
}

}  // namespace
}  // namespace zelvar::platform
