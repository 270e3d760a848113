/*
 * Checks that a MonitorSurface places, enlarges and clips a copy correctly, and that a
 * ScaledBitmap reports logical sizes over physical pixels. The surface test works out each window
 * pixel's expected value on its own and compares it with what CopyFrom drew.
 */
#include "platform/monitor_surface.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_platform.h"

namespace zelvar::platform {
namespace {

// A 10 x 10 picture whose every pixel is distinct, enlarged by the scale.
Image Numbered(int scale) {
  Image image = Image::Filled(10, 10, 0);
  for (int y = 0; y < 10; ++y) {
    // Values run from 1 to 100, so none equals the white that fills the window.
    for (int x = 0; x < 10; ++x) image.At(x, y) = static_cast<Rgb>(1 + y * 10 + x);
  }
  return EnlargeByWholePixels(image, scale);
}

TEST(MonitorSurface, OffsetsScalesAndClipsToTheMonitor) {
  struct Case {
    const char* name;
    Monitor monitor;
    int x, y;  // logical, where the 10 x 10 block goes
  };
  // In the odd-sized case the block starts at physical x = 1 + 16 * 2 = 33 and the monitor ends at
  // 42, so 9 pixels remain and the clip falls inside a 2 x 2 block.
  const Case cases[] = {
      {"inside, scale 1", {{5, 3, 40, 30}, 1}, 4, 2},
      {"inside, scale 2", {{6, 2, 40, 30}, 2}, 3, 1},
      {"over the right and bottom edges, scale 2", {{6, 2, 40, 30}, 2}, 15, 10},
      {"over the left and top edges, scale 3", {{9, 6, 30, 30}, 3}, -4, -6},
      {"wholly beyond the right edge", {{0, 0, 40, 30}, 1}, 40, 0},
      {"a monitor of odd size at scale 2", {{1, 1, 41, 31}, 2}, 16, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDC window(Image::Filled(64, 48, 0xFFFFFF));
    // Enlarged by the monitor's own scale, as CopyFrom multiplies source coordinates and sizes by
    // it too.
    MemoryBitmap picture(Numbered(c.monitor.scale));
    MonitorSurface surface(&window, c.monitor);
    surface.CopyFrom(c.x, c.y, 10, 10, *picture.CanvasHandle(), 0, 0);
    const int s = c.monitor.scale;
    for (int py = 0; py < 48; ++py) {
      for (int px = 0; px < 64; ++px) {
        const bool on_monitor = px >= c.monitor.left && px < c.monitor.left + c.monitor.width &&
                                py >= c.monitor.top && py < c.monitor.top + c.monitor.height;
        // Dividing by s gives the picture's column. With the monitor at (6, 2), scale 2 and the
        // block at (3, 1), pixel (15, 4) has lx = 3 and ly = 0, so column 1, row 0 and the value
        // 2.
        const int lx = (px - c.monitor.left) - c.x * s;  // physical offset in the block
        const int ly = (py - c.monitor.top) - c.y * s;
        const bool in_block = lx >= 0 && ly >= 0 && lx < 10 * s && ly < 10 * s;
        const Rgb want =
            on_monitor && in_block ? static_cast<Rgb>(1 + (ly / s) * 10 + lx / s) : 0xFFFFFF;
        // An ASSERT ends the test at the first wrong pixel instead of reporting thousands.
        ASSERT_EQ(window.image().At(px, py), want) << px << "," << py;
      }
    }
  }
}

TEST(ScaledBitmap, ReportsTheLogicalSizeAndCopiesThePhysicalPixels) {
  auto enlarged = std::make_unique<MemoryBitmap>(Numbered(2));
  // Fetched before the move empties `enlarged`; the bitmap itself stays where it is, so the
  // pointer can be compared afterwards.
  DeviceContext* physical = enlarged->CanvasHandle();
  ScaledBitmap bitmap(std::move(enlarged), 2);
  // The enlarged bitmap is 20 x 20, and 20 / 2 = 10.
  EXPECT_EQ(bitmap.Width(), 10);
  EXPECT_EQ(bitmap.Height(), 10);
  EXPECT_EQ(bitmap.CanvasHandle(), physical);
}

}  // namespace
}  // namespace zelvar::platform
