#pragma once
// A picture held in memory, the portable form every backend uploads from.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pixel_rect.h"

namespace zelvar::platform {

// 24-bit colour packed as 0x00RRGGBB.
using Rgb = std::uint32_t;

constexpr Rgb MakeRgb(int r, int g, int b) {
  return (static_cast<Rgb>(r & 0xFF) << 16) | (static_cast<Rgb>(g & 0xFF) << 8) |
         static_cast<Rgb>(b & 0xFF);
}
constexpr int RedOf(Rgb c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int GreenOf(Rgb c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Rgb c) {
  return static_cast<int>(c & 0xFF);
}

// Rows top-down, `width` pixels a row, no padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  static Image Filled(int width, int height, Rgb colour);
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Rgb& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The picture stretched or shrunk to width x height by nearest pixel, each
// axis on its own: whole rows and columns are repeated or dropped. Source
// pixel of target x is x * picture.width / width (integer division).
Image ScaleNearest(const Image& picture, int width, int height);

// The part `part` of ScaleNearest(picture, width, height), made without the
// rest, so that its cost follows the part's size, not the whole. `part` lies
// inside (0, 0, width, height).
Image ScaleNearestPart(const Image& picture, int width, int height, PixelRect part);

// Decodes an uncompressed 24-bit Windows bitmap, either a whole .bmp file or a
// bare resource that starts at the 40-byte info header. Bottom-up and top-down
// row orders are both accepted. Throws std::runtime_error on anything else.
Image DecodeBmp(std::span<const unsigned char> data);

}  // namespace zelvar::platform
