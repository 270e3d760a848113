#include "platform/x11/x11_picture.h"

#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "platform/x11/x11_pixel_format.h"

namespace zelvar::platform {

unsigned long TrueColorPixel(const Visual& visual, Rgb rgb) {
  return X11PixelFormat(visual.red_mask, visual.green_mask, visual.blue_mask).PixelOf(rgb);
}

Pixmap UploadPicture(Display* display, Drawable drawable, Visual* visual, int depth,
                     const Image& picture) {
  const X11PixelFormat format(visual->red_mask, visual->green_mask, visual->blue_mask);
  // The depth's bits that no colour uses: the alpha channel of an ARGB
  // visual, which must be opaque.
  const unsigned long opaque =
      OpaqueBits(depth, visual->red_mask, visual->green_mask, visual->blue_mask);
  return UploadPixels(display, drawable, visual, depth, picture,
                      [&](Rgb colour) { return format.PixelOf(colour) | opaque; });
}

Pixmap UploadPixels(Display* display, Drawable drawable, Visual* visual, int depth,
                    const Image& picture, const std::function<unsigned long(Rgb)>& pixel_of) {
  if (picture.width <= 0 || picture.height <= 0 || depth <= 0 || depth > 32) return None;
  const auto width = static_cast<unsigned>(picture.width);
  const auto height = static_cast<unsigned>(picture.height);
  // One 32-bit word a pixel holds every ZPixmap format up to depth 32.
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(width) * height);
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(buffer.data()), width, height, 32, 0);
  if (image == nullptr) return None;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) XPutPixel(image, x, y, pixel_of(picture.At(x, y)));
  }
  const Pixmap pixmap =
      XCreatePixmap(display, drawable, width, height, static_cast<unsigned>(depth));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
  XFreeGC(display, gc);
  image->data = nullptr;  // the buffer is ours, not Xlib's to free
  XDestroyImage(image);
  return pixmap;
}

}  // namespace zelvar::platform
