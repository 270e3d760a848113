/*
 * Turns a picture into a server-side pixmap by way of a client-side XImage. UploadPicture takes
 * each pixel's value from TrueColorPixel, which joins three Channel results, so the layout comes
 * from the visual's masks. The picture must be at least 1 x 1, as X has no empty pixmaps.
 */
#include "platform/x11/x11_form_picture.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace zelvar::platform {
namespace {

// An 8-bit channel value placed under `mask`, scaled to the mask's width.
unsigned long Channel(int value, unsigned long mask) {
  // An empty mask has no set bit: countr_zero would return the type's full width, and a shift by
  // that much is undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  // A narrow mask drops the low bits: 200 under 0xF800 (5 bits, shift 11) becomes 25, then 0xC800.
  const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                         : static_cast<unsigned long>(value) >> (8 - bits);
  return (scaled << shift) & mask;
}

}  // namespace

unsigned long TrueColorPixel(const Visual& visual, Rgb rgb) {
  return Channel(RedOf(rgb), visual.red_mask) | Channel(GreenOf(rgb), visual.green_mask) |
         Channel(BlueOf(rgb), visual.blue_mask);
}

Pixmap UploadPicture(Display* display, Drawable drawable, Visual* visual, int depth,
                     const Image& picture) {
  const auto width = static_cast<unsigned>(picture.width);
  const auto height = static_cast<unsigned>(picture.height);
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(width) * height);
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(buffer.data()), width, height, 32, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      XPutPixel(image, x, y, TrueColorPixel(*visual, picture.At(x, y)));
    }
  }
  const Pixmap pixmap = XCreatePixmap(display, drawable, width, height, static_cast<unsigned>(depth));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
  XFreeGC(display, gc);
  image->data = nullptr;  // the buffer is ours, not Xlib's to free
  XDestroyImage(image);
  return pixmap;
}

}  // namespace zelvar::platform
