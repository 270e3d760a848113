#pragma once
// Colours and pictures for the form window's TrueColor visual.

#include <X11/Xlib.h>

#include "platform/image.h"

namespace zelvar::platform {

// The pixel value of `rgb` on a TrueColor visual, from its channel masks.
unsigned long TrueColorPixel(const Visual& visual, Rgb rgb);

// A server-side copy of `picture` for windows of `drawable`'s screen and the
// given visual and depth; the caller frees it with XFreePixmap.
Pixmap UploadPicture(Display* display, Drawable drawable, Visual* visual, int depth,
                     const Image& picture);

}  // namespace zelvar::platform
