#pragma once

#include "font_raster.h"
#include "green_image.h"

namespace zelvar::art_tools {

// The program icon's picture: a bold capital Z, solid green 160 with darker anti-aliased
// edges, centred on a black square of `side` px with a black border all round.
GreenImage MakeIconImage(const FontRasterizer& font, int side);

}  // namespace zelvar::art_tools
