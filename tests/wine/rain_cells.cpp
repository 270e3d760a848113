/*
 * Checks a screenshot block by block against the cells of the two glyph sheets. CountCells walks
 * the grid, Shrink undoes the enlargement of each block, and the result is looked up in a set that
 * SheetCells builds once, on first use. Matching is exact, so one differing pixel makes a block a
 * stray.
 */
#include "tests/wine/rain_cells.h"

#include <set>
#include <sstream>
#include <vector>

#include "art/art.h"

namespace zelvar::wine_test {
namespace {

constexpr int kCell = 20;

using Cell = std::vector<platform::Rgb>;  // kCell x kCell pixels, row by row

// Every cell of both sheets.
const std::set<Cell>& SheetCells() {
  static const std::set<Cell> cells = [] {
    std::set<Cell> all;
    for (const platform::Image& sheet :
         {platform::DecodeBmp(art::DimSheetBmp()), platform::DecodeBmp(art::BrightSheetBmp())}) {
      // Cells are stacked in one column, and an incomplete last row is left out: a height of 50
      // gives cells at 0 and 20.
      for (int top = 0; top + kCell <= sheet.height; top += kCell) {
        Cell cell;
        for (int y = top; y < top + kCell; ++y) {
          for (int x = 0; x < kCell; ++x) cell.push_back(sheet.At(x, y));
        }
        all.insert(cell);
      }
    }
    return all;
  }();
  return cells;
}

// The block at (x, y) taken back to one pixel per scale x scale square;
// false when some square is not of one colour.
bool Shrink(const platform::Image& shot, int x, int y, int scale, Cell& cell) {
  cell.clear();
  for (int row = 0; row < kCell; ++row) {
    for (int column = 0; column < kCell; ++column) {
      // At scale 2, column 3 of row 1 is read at (x + 6, y + 2), and the 2 x 2 pixels from there
      // must all match it.
      const platform::Rgb colour = shot.At(x + column * scale, y + row * scale);
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          if (shot.At(x + column * scale + dx, y + row * scale + dy) != colour) return false;
        }
      }
      cell.push_back(colour);
    }
  }
  return true;
}

}  // namespace

CellCount CountCells(const platform::Image& shot, int left, int top, int width, int height,
                     int scale) {
  CellCount count;
  const int size = kCell * scale;
  Cell cell;
  // Blocks that would cross the edge are skipped: a width of 50 at scale 1 gives blocks at offsets
  // 0 and 20. The scale must be at least 1, or the steps would be zero.
  for (int y = top; y + size <= top + height; y += size) {
    for (int x = left; x + size <= left + width; x += size) {
      const bool whole = Shrink(shot, x, y, scale, cell);
      // Starting from `whole` keeps a block that failed to shrink from passing as black, since its
      // cell may be empty or partly filled.
      bool black = whole;
      for (const platform::Rgb pixel : cell) black = black && pixel == 0;
      if (black) continue;
      if (whole && SheetCells().contains(cell)) {
        ++count.glyphs;
        continue;
      }
      if (count.strays++ == 0) {
        std::ostringstream where;
        where << "the " << size << "-pixel block at (" << x << ", " << y << ")"
              << (whole ? " is no cell of a sheet"
                        : " has pixels that are not " + std::to_string(scale) + " x " +
                              std::to_string(scale) + " squares");
        count.first_stray = where.str();
      }
    }
  }
  return count;
}

}  // namespace zelvar::wine_test
