#include "platform/wayland/output_pixels.h"

#include <algorithm>

namespace zelvar::platform {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.left, b.left);
  const int y0 = std::max(a.top, b.top);
  const int x1 = std::min(a.left + a.width, b.left + b.width);
  const int y1 = std::min(a.top + a.height, b.top + b.height);
  if (x0 >= x1 || y0 >= y1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

OutputPixels::OutputPixels(int left, int top, int width, int height)
    : left_(left), top_(top), image_(Image::Filled(width, height, 0)) {}

void OutputPixels::Copy(int x, int y, int width, int height, const Image& source, int src_x,
                        int src_y) {
  // The block in output coordinates, cut to the output and to the part of
  // the source that exists.
  const PixelRect wanted{x - left_, y - top_, width, height};
  const PixelRect readable{x - left_ - src_x, y - top_ - src_y, source.width, source.height};
  const PixelRect block =
      Intersect(Intersect(wanted, {0, 0, image_.width, image_.height}), readable);
  if (IsEmpty(block)) return;
  const int from_x = block.left - wanted.left + src_x;
  const int from_y = block.top - wanted.top + src_y;
  for (int row = 0; row < block.height; ++row) {
    const Rgb* from = &source.pixels[static_cast<std::size_t>(from_y + row) * source.width +
                                     static_cast<std::size_t>(from_x)];
    std::copy(from, from + block.width, &image_.At(block.left, block.top + row));
  }
  if (all_damaged_) return;
  // A column draws its head cell and then the cell above it: the two make
  // one rectangle, which halves what the compositor has to handle.
  if (!damage_.empty()) {
    PixelRect& last = damage_.back();
    if (last.left == block.left && last.width == block.width &&
        block.top <= last.top + last.height && last.top <= block.top + block.height) {
      const int top = std::min(last.top, block.top);
      last.height = std::max(last.top + last.height, block.top + block.height) - top;
      last.top = top;
      return;
    }
  }
  if (damage_.size() >= kMaxDamageRects) {
    all_damaged_ = true;
    damage_.clear();
    return;
  }
  damage_.push_back(block);
}

std::vector<PixelRect> OutputPixels::TakeDamage() {
  std::vector<PixelRect> taken;
  if (all_damaged_) {
    taken.push_back({0, 0, image_.width, image_.height});
  } else {
    taken.swap(damage_);
  }
  all_damaged_ = false;
  damage_.clear();
  return taken;
}

}  // namespace zelvar::platform
