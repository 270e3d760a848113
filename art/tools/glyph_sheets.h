#pragma once

#include "font_raster.h"
#include "green_image.h"

namespace zelvar::art_tools {

// The dim sheet: 41 cells of 20x20 px stacked top to bottom (then two black rows), each glyph
// scaled and placed on its own, green levels limited to the set the rain's fading expects.
GreenImage MakeDimSheet(const FontRasterizer& font);

// The bright sheet is the dim one with every level pushed up by the same integer curve.
GreenImage MakeBrightSheet(const GreenImage& dim);

}  // namespace zelvar::art_tools
