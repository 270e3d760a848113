#pragma once
// A block of 32-bit pixels that the software painter draws into: a wl_shm
// buffer in XRGB8888, or a plain vector in the tests.

#include <cstddef>
#include <cstdint>

#include "platform/pixel_rect.h"

namespace zelvar::platform {

// Rows top-down; each pixel is 0x00RRGGBB read as a native 32-bit word, which
// is what XRGB8888 means, and also the packing of Rgb.
struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels from the start of one row to the next, >= width

  std::uint32_t& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                  static_cast<std::size_t>(x)];
  }
};

// Sets every pixel of `area` that lies in `target` to `colour` (0x00RRGGBB).
inline void FillBox(const PixelView& target, const PixelRect& area, std::uint32_t colour) {
  const PixelRect box = area.Intersect(PixelRect::FromEdges(0, 0, target.width, target.height));
  for (int y = box.top; y < box.bottom(); ++y) {
    for (int x = box.left; x < box.right(); ++x) target.At(x, y) = colour;
  }
}

}  // namespace zelvar::platform
