/*
 * Drives columns step by step with a scripted random source that supplies the glyphs and restart
 * slots, and compares the copies logged by a recording target. The fixture's three managers share
 * that target, so its log shows the exact order within a step: the head first, then the trail.
 * Expected positions are worked out for 20-pixel cells.
 */
#include "rain/column.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_platform.h"
#include "tests/support/recording_dc.h"
#include "tests/support/scripted_random.h"

namespace zelvar {
namespace {

using platform::Image;
using platform::MemoryBitmap;
using testing::Copy;
using testing::RecordingDC;
using testing::ScriptedRandom;

// Two 20 x 822 pictures behind a head and a trail manager, and a 20 x 100
// eraser tile, all drawing into one recording target.
class ColumnTest : public ::testing::Test {
 protected:
  ColumnTest() {
    for (TGraphicManager* m : {&head_, &trail_, &erase_}) {
      m->CellWidth = 20;
      m->CellHeight = 20;
      m->TargetDC = &target_;
    }
    head_.Bitmap = &bright_;
    trail_.Bitmap = &dim_;
    erase_.Bitmap = &tile_;
  }

  // The managers go in through SetHead and SetTrail because those also set the cell size;
  // assigning the pointers alone would leave CellHeight at 0 and the column would not move. The
  // returned column points at the fixture's managers.
  TZelvarColumn GlyphColumn(int x, int y, int bottom) {
    TZelvarColumn column;
    column.SetY(y);
    column.SetHead(&head_);
    column.SetTrail(&trail_);
    column.GlyphCount = 40;
    column.X = x;
    column.Bottom = bottom;
    return column;
  }

  // The copy of `cell` from `picture` to (x, y).
  Copy Cell(MemoryBitmap& picture, int cell, int x, int y) {
    return Copy{x, y, 20, 20, picture.CanvasHandle(), 0, cell * 20};
  }

  // At 20 rows per cell, 822 rows hold 41 whole cells, so glyphs 0 to 39 stay inside the picture.
  MemoryBitmap bright_{Image::Filled(20, 822, 0)};
  MemoryBitmap dim_{Image::Filled(20, 822, 0)};
  MemoryBitmap tile_{Image::Filled(20, 100, 0)};
  TGraphicManager head_, trail_, erase_;
  RecordingDC target_;
};

TEST_F(ColumnTest, NewColumnHasEveryFieldZero) {
  const TZelvarColumn column;
  EXPECT_EQ(column.Head, nullptr);
  EXPECT_EQ(column.Trail, nullptr);
  for (int field : {column.GlyphCount, column.LastGlyph, column.Y, column.Bottom, column.X,
                    column.CellWidth, column.CellHeight})
    EXPECT_EQ(field, 0);
}

TEST_F(ColumnTest, TheManagerAttachedLastDecidesTheCellSize) {
  TGraphicManager wide;
  wide.CellWidth = 30;
  wide.CellHeight = 10;
  TZelvarColumn column;
  column.SetHead(&wide);
  column.SetTrail(&trail_);
  EXPECT_EQ(column.CellWidth, 20);
  EXPECT_EQ(column.CellHeight, 20);
  // Attaching the head again makes it the later of the two, which shows that order decides and not
  // the role.
  column.SetHead(&wide);
  EXPECT_EQ(column.CellWidth, 30);
  EXPECT_EQ(column.CellHeight, 10);
}

TEST_F(ColumnTest, WorkedSequenceAcrossARestart) {
  TZelvarColumn column = GlyphColumn(100, 740, 768);
  column.LastGlyph = 5;
  // The draws in turn: 5 equals LastGlyph and is rejected, 12 and 30 are the next two glyphs, 7 is
  // the restart slot (7 * 20 = 140) and 3 is the glyph after the restart.
  ScriptedRandom random({5, 12, 30, 7, 3});

  column.Step();
  EXPECT_EQ(column.LastGlyph, 12);
  EXPECT_EQ(column.Y, 760);
  EXPECT_EQ(column.X, 100);
  // Y reaches 780, past 768, so both copies are made at the old X before Y and X are reset.
  column.Step();
  EXPECT_EQ(column.LastGlyph, 30);
  EXPECT_EQ(column.Y, 0);
  EXPECT_EQ(column.X, 140);
  column.Step();

  EXPECT_EQ(target_.log, (std::vector<Copy>{Cell(bright_, 12, 100, 760), Cell(dim_, 5, 100, 740),
                                            Cell(bright_, 30, 100, 780), Cell(dim_, 12, 100, 760),
                                            Cell(bright_, 3, 140, 20), Cell(dim_, 30, 140, 0)}));
  // The range 100 appears once, after the glyph draw of the restarting step.
  EXPECT_EQ(random.ranges, (std::vector<std::int32_t>{40, 40, 40, 100, 40}));
  EXPECT_TRUE(random.exhausted());
}

TEST_F(ColumnTest, FirstStepOfANewColumnDrawsDimCellZeroAtItsStart) {
  TZelvarColumn column = GlyphColumn(60, 0, 768);
  ScriptedRandom random({0, 0, 9});  // cell 0 equals LastGlyph: drawn again
  column.Step();
  EXPECT_EQ(target_.log, (std::vector<Copy>{Cell(bright_, 9, 60, 20), Cell(dim_, 0, 60, 0)}));
}

TEST_F(ColumnTest, EraserAlternatesCellsOneAndZero) {
  TZelvarColumn column;
  column.SetY(100);
  column.SetHead(&erase_);
  column.SetTrail(&erase_);
  column.GlyphCount = 2;
  column.X = 0;
  column.Bottom = 768;
  ScriptedRandom random;  // the fallback cycle: repeats are redrawn
  for (int i = 0; i < 6; ++i) column.Step();
  ASSERT_EQ(target_.log.size(), 12u);
  // Each step logs two copies, the head at even entries and the trail at odd ones. With two cells
  // and no repeats the choice is forced: LastGlyph starts at 0, so the first head is cell 1.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(target_.log[2 * i], Cell(tile_, i % 2 == 0 ? 1 : 0, 0, 120 + 20 * i));
    EXPECT_EQ(target_.log[2 * i + 1], Cell(tile_, i % 2 == 0 ? 0 : 1, 0, 100 + 20 * i));
  }
}

TEST_F(ColumnTest, BottomOnACellBoundaryRestartsOneStepLater) {
  TZelvarColumn column = GlyphColumn(0, 580, 600);
  // Glyphs 1 and 2, then slot 50, which gives X = 50 * 20 = 1000.
  ScriptedRandom random({1, 2, 50});
  column.Step();
  EXPECT_EQ(column.Y, 600);  // drawn wholly below a 600-pixel screen, no restart
  column.Step();
  EXPECT_EQ(column.Y, 0);
  EXPECT_EQ(column.X, 1000);
}

TEST_F(ColumnTest, NoTwoConsecutiveHeadsAlikeAndTheBrightGlyphTurnsDimInPlace) {
  TZelvarColumn column = GlyphColumn(200, 0, 768);
  ScriptedRandom random;
  int restarts = 0;
  for (int i = 0; i < 200; ++i) {
    // Saved before the step, since a restart overwrites X and Y after the trail has been drawn at
    // the old place.
    const int previous = column.LastGlyph;
    const int x_before = column.X;
    const int y_before = column.Y;
    column.Step();
    const Copy& head = target_.log[target_.log.size() - 2];
    const Copy& trail = target_.log.back();
    ASSERT_NE(column.LastGlyph, previous);
    EXPECT_EQ(trail.src_y, previous * 20);
    EXPECT_EQ(trail.x, x_before);
    EXPECT_EQ(trail.y, y_before);
    EXPECT_EQ(head.y, trail.y + 20);
    EXPECT_GE(head.y, 20) << "the top row of cells never gets a head";
    // A step adds 20 to Y first, so Y is 0 afterwards only if the step restarted.
    restarts += column.Y == 0;
  }
  // From Y = 0 the 39th step reaches 780, the first multiple of 20 above 768; 200 steps therefore
  // hold 5 restarts, the last at step 195.
  EXPECT_EQ(restarts, 200 / 39);  // 39 steps from one restart to the next at 768
}

}  // namespace
}  // namespace zelvar
