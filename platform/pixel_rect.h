#pragma once
// The one rectangle type of the program: a block of whole pixels in some
// surface's coordinates (a picture, a buffer, a window, the screen).

namespace zelvar::platform {

// x in [left, left + width), y in [top, top + height). A rectangle whose
// width or height is 0 or less holds no pixel.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  // The rectangle between the edges; right and bottom exclusive.
  static constexpr PixelRect FromEdges(int left, int top, int right, int bottom) {
    return PixelRect{left, top, right - left, bottom - top};
  }
  constexpr int right() const { return left + width; }   // exclusive
  constexpr int bottom() const { return top + height; }  // exclusive
  constexpr bool Empty() const { return width <= 0 || height <= 0; }
  constexpr bool Contains(int x, int y) const {
    return x >= left && x < right() && y >= top && y < bottom();
  }
  // Whether every pixel of `inner` is one of this one's (an empty `inner`
  // included).
  constexpr bool Contains(const PixelRect& inner) const {
    return inner.Empty() || (inner.left >= left && inner.right() <= right() && inner.top >= top &&
                             inner.bottom() <= bottom());
  }
  // The pixels both hold; {} (empty, at the origin) when they share none.
  constexpr PixelRect Intersect(const PixelRect& other) const {
    const int x0 = left > other.left ? left : other.left;
    const int y0 = top > other.top ? top : other.top;
    const int x1 = right() < other.right() ? right() : other.right();
    const int y1 = bottom() < other.bottom() ? bottom() : other.bottom();
    if (x0 >= x1 || y0 >= y1) return {};
    return FromEdges(x0, y0, x1, y1);
  }
  // The same block on a grid enlarged `factor` times.
  constexpr PixelRect Scaled(int factor) const {
    return PixelRect{left * factor, top * factor, width * factor, height * factor};
  }
  bool operator==(const PixelRect&) const = default;
};

}  // namespace zelvar::platform
