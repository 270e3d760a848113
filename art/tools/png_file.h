#pragma once

#include <cstdint>
#include <vector>

#include "green_image.h"

namespace zelvar::art_tools {

// A complete .png file: 8-bit RGB, no alpha (the pictures are opaque), no interlacing and no
// time or text chunks, so the bytes depend only on the picture and the zlib build.
std::vector<std::uint8_t> EncodePng(const GreenImage& image);

}  // namespace zelvar::art_tools
