#pragma once
// Where a colour that only one thing on the screen has (a test window's
// fill, a drawn title bar) is in a screenshot.

#include <algorithm>
#include <optional>

#include "platform/image.h"

namespace zelvar::testing {

// The bounding box of the pixels of `image` that are `colour`; none when
// no pixel is.
inline std::optional<platform::PixelRect> BoundsOfColour(const platform::Image& image,
                                                         platform::Rgb colour) {
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) != colour) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return platform::PixelRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace zelvar::testing
