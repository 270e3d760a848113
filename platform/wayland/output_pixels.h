#pragma once
// The pixels of one output as the rain draws them, kept in memory, and the
// parts drawn since they were last handed to the compositor. The saver's
// screen is the whole output layout; each output holds its own rectangle of
// it, so a copy that straddles two outputs lands on both.

#include <vector>

#include "platform/image.h"

namespace zelvar::platform {

// Rectangles are platform::PixelRect (platform/image.h).
inline bool IsEmpty(const PixelRect& r) {
  return r.width <= 0 || r.height <= 0;
}

// The overlap of two rectangles; empty when they do not meet.
PixelRect Intersect(const PixelRect& a, const PixelRect& b);

class OutputPixels {
 public:
  // A black picture of width x height whose top-left pixel is (left, top)
  // of the screen.
  OutputPixels(int left, int top, int width, int height);

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const Image& image() const { return image_; }

  // Copies the width x height block at (src_x, src_y) of `source` to (x, y)
  // of the screen, clipped to this output and to the source, and records the
  // touched part in output coordinates.
  void Copy(int x, int y, int width, int height, const Image& source, int src_x, int src_y);

  // The parts touched since the last call, in output coordinates; touches
  // one above the other in a row of copies are one part. Too many parts
  // collapse into the whole output, which is cheaper for the compositor
  // than a long list.
  std::vector<PixelRect> TakeDamage();
  bool has_damage() const { return all_damaged_ || !damage_.empty(); }
  // Everything counts as touched (a fresh surface shows nothing yet).
  void DamageAll() { all_damaged_ = true; }

  static constexpr std::size_t kMaxDamageRects = 1024;

 private:
  int left_;
  int top_;
  Image image_;
  std::vector<PixelRect> damage_;
  bool all_damaged_ = true;
};

}  // namespace zelvar::platform
