#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "green_image.h"

namespace zelvar::art_tools {

// A complete .bmp file: 14-byte file header, 40-byte BITMAPINFOHEADER, 24-bit bottom-up rows
// padded to 4 bytes with zeros, 2834 px/m (72 dpi) in both directions.
std::vector<std::uint8_t> EncodeBmp(const GreenImage& image);

// A complete .ico file holding `images` in the given order, each 24-bit with an all-zero
// (fully opaque) AND mask. Images must be square and at most 256 px wide.
std::vector<std::uint8_t> EncodeIco(std::span<const GreenImage> images);

}  // namespace zelvar::art_tools
