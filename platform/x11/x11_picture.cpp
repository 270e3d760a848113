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
  const auto width = static_cast<unsigned>(picture.width);
  const auto height = static_cast<unsigned>(picture.height);
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(width) * height);
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(buffer.data()), width, height, 32, 0);
  const X11PixelFormat format(visual->red_mask, visual->green_mask, visual->blue_mask);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      XPutPixel(image, x, y, format.PixelOf(picture.At(x, y)));
    }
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
