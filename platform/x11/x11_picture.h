#pragma once
// Pixel values of colours on TrueColor visuals, and pictures uploaded once
// into server-side Pixmaps.

#include <X11/Xlib.h>

#include <functional>

#include "platform/form_window.h"
#include "platform/image.h"
#include "platform/linux/desktop_style.h"

namespace zelvar::platform {

// The pixel value of `rgb` on a TrueColor visual, from its channel masks.
unsigned long TrueColorPixel(const Visual& visual, Rgb rgb);

// A server-side copy of `picture` for windows of `drawable`'s screen and the
// given TrueColor visual and depth, every pixel opaque; the caller frees it
// with XFreePixmap. None for an empty picture or a depth no image can have.
Pixmap UploadPicture(Display* display, Drawable drawable, Visual* visual, int depth,
                     const Image& picture);

// A server-side copy of `picture` for drawables of `drawable`'s screen with
// the given visual and depth, each pixel's value given by `pixel_of`; the
// caller frees it with XFreePixmap. None for an empty picture or a depth no
// image can have.
Pixmap UploadPixels(Display* display, Drawable drawable, Visual* visual, int depth,
                    const Image& picture, const std::function<unsigned long(Rgb)>& pixel_of);

}  // namespace zelvar::platform
