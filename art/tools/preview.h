#pragma once

#include "font_raster.h"
#include "green_image.h"

namespace zelvar::art_tools {

// The 150x112 preview picture: a soft-focus miniature of the rain, thirteen columns of small
// blurred glyphs with a bright head at the bottom of each run. Laid out by a fixed-seed
// generator so every run reproduces it exactly.
GreenImage MakePreview(const FontRasterizer& font);

}  // namespace zelvar::art_tools
