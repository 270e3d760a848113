#pragma once
// The rain's cells as a screenshot shows them. Every glyph is a copy of one
// whole 20 x 20 cell of a glyph sheet, enlarged by whole pixels at its
// monitor's scale, on a grid of cells from the monitor's top-left corner; an
// erased cell is black. A block of the grid that is neither was drawn off
// the monitor's grid, at the wrong size, blended, or by a neighbour.

#include <string>

#include "platform/image.h"

namespace zelvar::wine_test {

struct CellCount {
  int glyphs = 0;           // blocks that are a sheet's cell
  int strays = 0;           // blocks that are neither black nor a sheet's cell
  std::string first_stray;  // where the first stray block is
};

// Every whole block of (20 x scale) pixels square in the rectangle of `shot`,
// on the grid from the rectangle's top-left corner.
CellCount CountCells(const platform::Image& shot, int left, int top, int width, int height,
                     int scale);

}  // namespace zelvar::wine_test
