#pragma once
// A block of 32-bit pixels that the software painter draws into: a wl_shm
// buffer in XRGB8888, or a plain vector in the tests.

#include <cstddef>
#include <cstdint>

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

// A rectangle in pixels: x in [left, right), y in [top, bottom).
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool Empty() const { return left >= right || top >= bottom; }
  PixelBox Intersect(const PixelBox& other) const;
};

inline PixelBox PixelBox::Intersect(const PixelBox& other) const {
  return PixelBox{left > other.left ? left : other.left, top > other.top ? top : other.top,
                  right < other.right ? right : other.right,
                  bottom < other.bottom ? bottom : other.bottom};
}

// Sets every pixel of `area` that lies in `target` to `colour` (0x00RRGGBB).
inline void FillBox(const PixelView& target, const PixelBox& area, std::uint32_t colour) {
  const PixelBox box = area.Intersect(PixelBox{0, 0, target.width, target.height});
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) target.At(x, y) = colour;
  }
}

}  // namespace zelvar::platform
