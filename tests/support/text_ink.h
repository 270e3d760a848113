#pragma once
// How wide a text's ink is when drawn with the software painter's font at a
// scale into a box as wide as the text's advance at that scale, as a label
// is: the reference a window's drawn label is compared with, to see that it
// was not cut more than its own box cuts it (a glyph may stick out of its
// advance a little). Users link zelvar_form_raster.

#include <algorithm>
#include <string>

#include "platform/form_window.h"
#include "platform/image.h"
#include "platform/wayland/raster/pixel_view.h"
#include "platform/wayland/raster/raster_font.h"

namespace zelvar::testing {

// Columns from the first to the last one with ink; 0 for text without ink.
inline int InkWidthInAdvanceBox(const platform::FontSpec& font, int scale,
                                const std::string& text) {
  platform::FontSpec enlarged = font;
  enlarged.height_px *= scale;
  platform::RasterFont raster(enlarged);
  const int margin = raster.LineHeight();
  const platform::Rgb background = platform::MakeRgb(255, 255, 255);
  platform::Image image = platform::Image::Filled(raster.Measure(text) + 2 * margin,
                                                  raster.LineHeight() + 2 * margin, background);
  const platform::PixelView view{image.pixels.data(), image.width, image.height, image.width};
  raster.Draw(view, platform::PixelRect::FromEdges(margin, 0, image.width - margin, image.height),
              margin, margin, text, platform::MakeRgb(0, 0, 0));
  int left = -1;
  int right = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) == background) continue;
      if (left < 0 || x < left) left = x;
      right = std::max(right, x);
    }
  }
  return left < 0 ? 0 : right - left + 1;
}

}  // namespace zelvar::testing
