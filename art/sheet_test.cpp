// The glyph sheets: levels, the bright curve and where each cell's glyph sits.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "art/art.h"
#include "picture_bytes_test_util.h"

namespace zelvar::art::test {
namespace {

constexpr int kCellSide = 20;
constexpr int kCellCount = 41;
// 20 * 41 = 820 rows of cells plus two spare rows.
constexpr int kSheetRows = 822;
constexpr int kSolidDim = 160;
// These are the indices of the two spaces on either side of "b" in the generator's glyph string.
constexpr std::array<int, 2> kBlankCells = {36, 38};

bool IsBlankCell(int cell) {
  return std::find(kBlankCells.begin(), kBlankCells.end(), cell) != kBlankCells.end();
}

// Restates the generator's curve so the test does not depend on its code. Levels up to 49 end at
// 0, 50 gives 255 / 115 = 2, and solid 160 gives 111 * 255 / 115 = 246 after truncation.
int BrightFromDim(int g) {
  return std::max(0, (g - 49) * 255 / 115);
}

// Extent of a cell's non-black pixels, in cell coordinates.
struct Extent {
  // The box starts inside out, so the first ink pixel sets all four edges and right stays at -1
  // only when the cell has no ink.
  int left = kCellSide;
  int top = kCellSide;
  int right = -1;
  int bottom = -1;

  bool Empty() const { return right < 0; }
  // Both edges are inclusive, hence the + 1. The result means nothing for an empty extent (-1 - 20
  // + 1 = -20), so test Empty() first.
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

Extent CellExtent(const Pixels24& sheet, int cell) {
  Extent e;
  for (int y = 0; y < kCellSide; ++y) {
    for (int x = 0; x < kCellSide; ++x) {
      // Cells are stacked vertically, so cell 3 starts at sheet row 60.
      if (sheet.Green(x, cell * kCellSide + y) == 0) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

std::vector<int> GlyphCells() {
  std::vector<int> cells;
  for (int c = 0; c < kCellCount; ++c) {
    if (!IsBlankCell(c)) cells.push_back(c);
  }
  return cells;
}

TEST(GlyphSheets, DimSheetUsesOnlyItsSeventeenLevels) {
  const std::set<int> allowed = {0,  10,  20,  30,  40,  50,  60,  70, 80,
                                 90, 100, 110, 120, 131, 141, 151, 160};
  const Pixels24 dim = BmpPixels(DimSheetBmp());
  for (int y = 0; y < dim.Height(); ++y) {
    for (int x = 0; x < dim.Width(); ++x) {
      // ASSERT stops at the first stray level instead of reporting every bad pixel of the sheet.
      ASSERT_TRUE(allowed.count(dim.Green(x, y))) << dim.Green(x, y) << " at " << x << "," << y;
    }
  }
}

TEST(GlyphSheets, BrightSheetIsTheDimSheetThroughTheBrighteningCurve) {
  const Pixels24 dim = BmpPixels(DimSheetBmp());
  const Pixels24 bright = BmpPixels(BrightSheetBmp());
  // The loops take their bounds from the dim sheet but also index the bright one, so the sizes
  // have to match first.
  ASSERT_EQ(dim.Width(), bright.Width());
  ASSERT_EQ(dim.Height(), bright.Height());
  for (int y = 0; y < dim.Height(); ++y) {
    for (int x = 0; x < dim.Width(); ++x) {
      ASSERT_EQ(bright.Green(x, y), BrightFromDim(dim.Green(x, y))) << "at " << x << "," << y;
    }
  }
}

TEST(GlyphSheets, RowsBelowTheLastCellAreBlack) {
  for (const Bytes file : {DimSheetBmp(), BrightSheetBmp()}) {
    const Pixels24 sheet = BmpPixels(file);
    // Covers rows 820 and 821, which belong to no cell.
    for (int y = kCellSide * kCellCount; y < kSheetRows; ++y) {
      for (int x = 0; x < kCellSide; ++x) EXPECT_EQ(sheet.Green(x, y), 0) << x << "," << y;
    }
  }
}

// The rain draws cells without realigning them, so glyphs that all started and ended on the
// same rows would line up across a column like printed text.
TEST(GlyphSheets, GlyphsDoNotShareABaseline) {
  const Pixels24 bright = BmpPixels(BrightSheetBmp());
  // Sets keep only distinct rows, so a size of 1 would mean that all the glyphs start, or end, on
  // the same row.
  std::set<int> tops, bottoms;
  for (int cell : GlyphCells()) {
    const Extent e = CellExtent(bright, cell);
    tops.insert(e.top);
    bottoms.insert(e.bottom);
  }
  EXPECT_GT(tops.size(), 1u);
  EXPECT_GT(bottoms.size(), 1u);
}

// The parameter is the cell index, so each cell passes or fails as a test of its own.
class SheetCell : public ::testing::TestWithParam<int> {};

TEST_P(SheetCell, FirstColumnIsBlackInBothSheets) {
  const int cell = GetParam();
  for (const Bytes file : {DimSheetBmp(), BrightSheetBmp()}) {
    const Pixels24 sheet = BmpPixels(file);
    for (int y = 0; y < kCellSide; ++y) {
      EXPECT_EQ(sheet.Green(0, cell * kCellSide + y), 0) << "row " << y;
    }
  }
}

TEST_P(SheetCell, BlankCellsAreBlackAndTheOthersHoldOneFittedGlyph) {
  const int cell = GetParam();
  // Blankness is judged on the dim sheet because the curve turns levels up to 49 black, which
  // would hide faint ink in the bright one.
  const Extent dim = CellExtent(BmpPixels(DimSheetBmp()), cell);
  // Faint edges vanish from the bright sheet, so the glyph's body is measured there.
  const Extent body = CellExtent(BmpPixels(BrightSheetBmp()), cell);
  if (IsBlankCell(cell)) {
    EXPECT_TRUE(dim.Empty());
    return;
  }
  // An empty extent would feed meaningless edges into the measurements below, so the test stops
  // here.
  ASSERT_FALSE(body.Empty());
  EXPECT_GE(body.Width(), 5);
  EXPECT_LE(body.Width(), 19);
  EXPECT_GE(body.Height(), 8);
  EXPECT_LE(body.Height(), 19);
  EXPECT_GE(body.top, 1);
  EXPECT_LE(body.top, 8);
  EXPECT_GE(body.bottom, 12);
  EXPECT_LE(body.bottom, 19);
  // Middle of the body between columns 8 and 10, kept doubled to stay in integers.
  EXPECT_GE(body.left + body.right, 16);
  EXPECT_LE(body.left + body.right, 20);

  // One pixel at 160 is enough. The generator rounds to the nearest level, so that takes a
  // coverage of about 248 or more out of 255; a glyph made only of soft edges fails.
  const Pixels24 sheet = BmpPixels(DimSheetBmp());
  bool solid = false;
  for (int y = dim.top; y <= dim.bottom; ++y) {
    for (int x = dim.left; x <= dim.right; ++x) {
      solid = solid || sheet.Green(x, cell * kCellSide + y) == kSolidDim;
    }
  }
  EXPECT_TRUE(solid) << "strokes are drawn at the solid level";
}

// The end of Range is exclusive, giving cells 0 to 40. The generated names contain only letters
// and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(AllCells, SheetCell, ::testing::Range(0, kCellCount),
                         [](const ::testing::TestParamInfo<int>& cell) {
                           return "cell" + std::to_string(cell.param);
                         });

}  // namespace
}  // namespace zelvar::art::test
