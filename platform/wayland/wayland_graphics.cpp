/*
 * Clips and copies pixel rectangles out of a PixelDC, either into another in-memory picture or to
 * the outputs of the saver's window, where each output gets the same request in window
 * coordinates.
 */
#include "platform/wayland/wayland_graphics.h"

#include <algorithm>

namespace zelvar::platform {

void PixelDC::CopyFrom(int x, int y, int width, int height, DeviceContext& source, int src_x,
                       int src_y) {
  const auto* from = dynamic_cast<PixelDC*>(&source);
  if (from == nullptr) return;
  const Image& src = from->image_;
  const PixelRect wanted{x, y, width, height};
  // The source's bounds are shifted into destination coordinates, so one rectangle is clipped
  // against both pictures: x 5, src_x 2, width 10 and a source 8 wide leave columns 5 to 10.
  const PixelRect block = wanted.Intersect({0, 0, image_.width, image_.height})
                              .Intersect({x - src_x, y - src_y, src.width, src.height});
  for (int row = 0; row < block.height; ++row) {
    const Rgb* line =
        &src.pixels[static_cast<std::size_t>(block.top - y + src_y + row) * src.width +
                    static_cast<std::size_t>(block.left - x + src_x)];
    std::copy(line, line + block.width, &image_.At(block.left, block.top + row));
  }
}

void WaylandWindowSurface::CopyFrom(int x, int y, int width, int height, DeviceContext& source,
                                    int src_x, int src_y) {
  const auto* from = dynamic_cast<PixelDC*>(&source);
  if (from == nullptr) return;
  for (OutputPixels* output : outputs_) {
    output->Copy(x, y, width, height, from->image(), src_x, src_y);
  }
}

}  // namespace zelvar::platform
