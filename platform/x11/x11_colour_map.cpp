/*
 * Turns colours into pixel values and uploads pictures made of them. Where the visual has channel
 * masks, PixelOf computes the value without asking the server. Otherwise it looks in cells_, then
 * asks the server for a cell, then falls back on Nearest, and it remembers the answer so that a
 * repeated colour costs no further round trip. UploadPictureFor sends pictures for visuals without
 * masks through a map that lives for that one call.
 */
#include "platform/x11/x11_colour_map.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/x11/x11_picture.h"
#include "platform/x11/x11_pixel_format.h"

namespace zelvar::platform {
namespace {

// Spreads 0..255 over X's 0..65535: 257 is 65535 / 255, so 255 gives 65535 and 128 gives 32896.
unsigned short Wide(int channel8) {
  return static_cast<unsigned short>(channel8 * 257);
}

bool HasMasks(const Visual& visual) {
  return visual.c_class == TrueColor || visual.c_class == DirectColor;
}

}  // namespace

X11ColourMap::X11ColourMap(Display* display, Visual* visual, int depth, Colormap colormap)
    : display_(display), visual_(visual), colormap_(colormap), masks_(HasMasks(*visual)) {
  if (masks_) opaque_ = OpaqueBits(depth, visual->red_mask, visual->green_mask, visual->blue_mask);
}

unsigned long X11ColourMap::PixelOf(Rgb colour) {
  if (masks_) {
    return X11PixelFormat(visual_->red_mask, visual_->green_mask, visual_->blue_mask)
               .PixelOf(colour) |
           opaque_;
  }
  const auto known = cells_.find(colour);
  if (known != cells_.end()) return known->second;
  XColor cell{};
  cell.red = Wide(RedOf(colour));
  cell.green = Wide(GreenOf(colour));
  cell.blue = Wide(BlueOf(colour));
  const unsigned long pixel =
      XAllocColor(display_, colormap_, &cell) != 0 ? cell.pixel : Nearest(colour);
  cells_[colour] = pixel;
  return pixel;
}

// The cell closest to `colour` by squared distance, for a full colour map.
unsigned long X11ColourMap::Nearest(Rgb colour) {
  const int entries = visual_->map_entries;
  std::vector<XColor> cells(static_cast<std::size_t>(entries > 0 ? entries : 0));
  // XQueryColors reads the pixel fields as the cells to look up, so they are numbered before the
  // call.
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i].pixel = i;
  if (cells.empty()) return 0;
  XQueryColors(display_, colormap_, cells.data(), entries);
  unsigned long best = 0;
  std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
  for (const XColor& cell : cells) {
    // The high byte of a 16-bit channel undoes Wide, so both sides are compared on the 8-bit
    // scale.
    const std::int64_t dr = (cell.red >> 8) - RedOf(colour);
    const std::int64_t dg = (cell.green >> 8) - GreenOf(colour);
    const std::int64_t db = (cell.blue >> 8) - BlueOf(colour);
    const std::int64_t distance = dr * dr + dg * dg + db * db;
    // On a tie the lower index stays.
    if (distance < best_distance) {
      best_distance = distance;
      best = cell.pixel;
    }
  }
  return best;
}

Pixmap UploadPictureFor(Display* display, Drawable drawable, Visual* visual, int depth,
                        Colormap colormap, const Image& picture) {
  if (HasMasks(*visual)) return UploadPicture(display, drawable, visual, depth, picture);
  X11ColourMap colours(display, visual, depth, colormap);
  return UploadPixels(display, drawable, visual, depth, picture,
                      [&](Rgb colour) { return colours.PixelOf(colour); });
}

}  // namespace zelvar::platform
