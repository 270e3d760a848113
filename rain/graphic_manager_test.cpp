/*
 * Checks cell copying in two ways: one test compares the logged arguments of a single copy, the
 * others draw into an in-memory image and inspect its pixels. The numbered sheet makes a wrong
 * source offset visible, because each of its pixels has its own value.
 */
#include "rain/graphic_manager.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_platform.h"
#include "tests/support/recording_dc.h"

namespace zelvar {
namespace {

using platform::Image;
using platform::MemoryBitmap;
using platform::MemoryDC;
using platform::Rgb;

// A 20 x 822 sheet whose every pixel is distinct.
Image NumberedSheet() {
  Image image = Image::Filled(20, 822, 0);
  // Counting from 1 keeps 0 free for the black background; the last pixel gets 821 * 20 + 19 + 1 =
  // 16,440.
  for (int y = 0; y < 822; ++y)
    for (int x = 0; x < 20; ++x) image.At(x, y) = static_cast<Rgb>(1 + y * 20 + x);
  return image;
}

// The manager keeps bare pointers, so the sheet and the target must outlive it.
TGraphicManager Manager(platform::Bitmap& sheet, platform::DeviceContext* target) {
  TGraphicManager manager;
  manager.Bitmap = &sheet;
  manager.CellWidth = sheet.Width();
  manager.CellHeight = 20;
  manager.TargetDC = target;
  return manager;
}

TEST(TGraphicManager, NewManagerHasEveryFieldZero) {
  const TGraphicManager manager;
  EXPECT_EQ(manager.CellWidth, 0);
  EXPECT_EQ(manager.CellHeight, 0);
  EXPECT_EQ(manager.Bitmap, nullptr);
  EXPECT_EQ(manager.TargetDC, nullptr);
}

TEST(TGraphicManager, DrawCellIsOneCopyOfTheWholeCell) {
  MemoryBitmap sheet(NumberedSheet());
  testing::RecordingDC target;
  TGraphicManager manager = Manager(sheet, &target);
  // Cell 39 starts at source row 780. The negative Y must reach the target unchanged, as the
  // manager does no clipping itself.
  manager.DrawCell(39, 100, -7);
  ASSERT_EQ(target.log.size(), 1u);
  EXPECT_EQ(target.log[0], (testing::Copy{100, -7, 20, 20, sheet.CanvasHandle(), 0, 780}));
}

TEST(TGraphicManager, CellLandsPixelForPixelReplacingWhatWasThere) {
  struct Case {
    int index, x, y;
  };
  for (const Case c : {Case{0, 0, 0}, Case{39, 500, 300}, Case{12, 20, 740}}) {
    SCOPED_TRACE(c.index);
    MemoryBitmap sheet(NumberedSheet());
    MemoryDC target(Image::Filled(1024, 768, 0xFFFFFF));
    Manager(sheet, &target).DrawCell(c.index, c.x, c.y);
    for (int dy = 0; dy < 20; ++dy)
      for (int dx = 0; dx < 20; ++dx)
        ASSERT_EQ(target.image().At(c.x + dx, c.y + dy),
                  static_cast<Rgb>(1 + (c.index * 20 + dy) * 20 + dx));
    // The first pixel to the right of the cell stays white, so the copy is no wider than 20.
    EXPECT_EQ(target.image().At(c.x + 20, c.y), 0xFFFFFFu);
  }
}

TEST(TGraphicManager, BlackCellOverAGlyphBlacksOutTheBlockAndRedrawIsIdempotent) {
  MemoryBitmap sheet(NumberedSheet());
  MemoryBitmap tile(Image::Filled(20, 100, 0));
  MemoryDC target(Image::Filled(100, 100, 0));
  TGraphicManager glyphs = Manager(sheet, &target);
  TGraphicManager eraser = Manager(tile, &target);
  glyphs.DrawCell(5, 40, 40);
  const Image once = target.image();
  glyphs.DrawCell(5, 40, 40);
  EXPECT_EQ(target.image().pixels, once.pixels);
  // Tile cell 1 covers rows 20 to 39, which are as black as the rest of the tile.
  eraser.DrawCell(1, 40, 40);
  EXPECT_EQ(target.image().pixels, Image::Filled(100, 100, 0).pixels);
}

TEST(TGraphicManager, ClipsAtTheRightAndBottomEdgesOf1024By768) {
  struct Case {
    const char* name;
    int x, y, visible_columns, visible_rows;
  };
  // The visible part is what remains before the edge: 1024 - 1020 = 4 columns, 768 - 760 = 8 rows.
  const Case cases[] = {
      {"X 1020 shows the left 4 columns", 1020, 100, 4, 20},
      {"X 1040 shows nothing", 1040, 100, 0, 0},
      {"Y 768 shows nothing", 100, 768, 0, 0},
      {"Y 760 shows the top 8 rows", 100, 760, 20, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBitmap sheet(NumberedSheet());
    MemoryDC target(Image::Filled(1024, 768, 0));
    Manager(sheet, &target).DrawCell(0, c.x, c.y);
    int lit = 0;
    // No sheet pixel is 0 and the target starts black, so the lit pixels are exactly those copied:
    // 4 * 20 = 80 in the first case.
    for (Rgb pixel : target.image().pixels) lit += pixel != 0;
    EXPECT_EQ(lit, c.visible_columns * c.visible_rows);
  }
}

}  // namespace
}  // namespace zelvar
