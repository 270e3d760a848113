/*
 * Checks copies between the in-memory surfaces and the pointer counter behind ShowCursor. The
 * drawing tests copy from a MemoryBitmap onto a MemoryDC with BitBlt and read the target's image
 * back. The pointer test drives a stub window and compares both the returned counts and the
 * recorded notifications.
 */
#include "platform/memory/memory_platform.h"

#include <gtest/gtest.h>

namespace zelvar::platform {
namespace {

// A picture whose every pixel is distinct, so a misplaced copy shows.
Image Numbered(int width, int height) {
  Image image = Image::Filled(width, height, 0);
  // Values start at 1, so no pixel equals the 0 fill: in a picture 20 wide, (3, 2) holds 1 + 2 *
  // 20 + 3 = 44.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.At(x, y) = static_cast<Rgb>(1 + y * width + x);
  return image;
}

struct ClipCase {
  const char* name;
  int x, y;
  // Right and bottom are exclusive; four zeros mean that no pixel may change.
  int visible_left, visible_top, visible_right, visible_bottom;  // in the target
};

TEST(MemoryDC, CopiesPixelForPixelAndClipsToTheTarget) {
  const ClipCase cases[] = {
      {"inside", 100, 200, 100, 200, 120, 220}, {"right edge", 1020, 0, 1020, 0, 1024, 20},
      {"bottom edge", 0, 760, 0, 760, 20, 768}, {"top-left corner", -15, -5, 0, 0, 5, 15},
      {"beyond right", 1040, 0, 0, 0, 0, 0},    {"at bottom", 0, 768, 0, 0, 0, 0},
  };
  MemoryBitmap picture(Numbered(20, 40));
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture's values end at 800, so an untouched pixel cannot pass for a copied one.
    const Rgb background = 0xABCDEF;
    MemoryDC target(Image::Filled(1024, 768, background));
    BitBlt(&target, c.x, c.y, 20, 20, picture.CanvasHandle(), 0, 20);
    int changed = 0;
    for (int y = 0; y < 768; ++y) {
      for (int x = 0; x < 1024; ++x) {
        const bool inside = x >= c.visible_left && x < c.visible_right && y >= c.visible_top &&
                            y < c.visible_bottom;
        // Row 20 is the first source row. In the top-left case, target (0, 0) comes from column
        // 15, row 25: 1 + 25 * 20 + 15 = 516.
        const Rgb expected =
            inside ? static_cast<Rgb>(1 + (y - c.y + 20) * 20 + (x - c.x)) : background;
        if (target.image().At(x, y) != expected) ++changed;
      }
    }
    EXPECT_EQ(changed, 0);
  }
}

TEST(MemoryDC, ReplacesDestinationPixelsIncludingBlack) {
  MemoryBitmap black(Image::Filled(20, 20, 0));
  MemoryDC target(Image::Filled(40, 40, MakeRgb(0, 200, 0)));
  BitBlt(&target, 10, 10, 20, 20, black.CanvasHandle(), 0, 0);
  // The block covers 10 to 29 both ways, so (30, 30) is the first pixel past its corner and stays
  // green.
  EXPECT_EQ(target.image().At(10, 10), 0u);
  EXPECT_EQ(target.image().At(29, 29), 0u);
  EXPECT_EQ(target.image().At(30, 30), MakeRgb(0, 200, 0));
}

// A window that records when its pointer must change.
class PointerWindow final : public SaverWindow {
 public:
  void SetTimerEnabled(bool) override {}
  std::vector<Monitor> Monitors() override { return {}; }
  DeviceContext* Surface() override { return nullptr; }
  std::vector<bool> changes;  // every PointerHiddenChanged, in order

 private:
  void PointerHiddenChanged(bool hidden) override { changes.push_back(hidden); }
};

TEST(SaverWindowPointer, CountsLikeTheSystemCounterAndActsOnlyWhenItCrossesZero) {
  PointerWindow window;
  EXPECT_EQ(window.ShowCursor(false), -1);
  EXPECT_EQ(window.ShowCursor(false), -2);
  EXPECT_EQ(window.ShowCursor(true), -1);
  EXPECT_EQ(window.ShowCursor(true), 0);
  EXPECT_EQ(window.ShowCursor(true), 1);
  EXPECT_EQ(window.ShowCursor(false), 0);
  // Only 0 to -1 (hidden) and -1 to 0 (shown) notify; the steps to -2 and to 1, and back from
  // them, do not.
  EXPECT_EQ(window.changes, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace zelvar::platform
