#pragma once
// Colours and pictures for TrueColor visuals: the form window's named
// colours, and pictures uploaded once into server-side Pixmaps.

#include <X11/Xlib.h>

#include "platform/form_window.h"
#include "platform/image.h"

namespace zelvar::platform {

// The value X11 gives a form colour. There is no desktop-wide scheme to ask,
// so the named colours are those of the classic Windows scheme: button face
// RGB(212, 208, 200), window text black.
Rgb ResolveColour(const Colour& colour);

// The pixel value of `rgb` on a TrueColor visual, from its channel masks.
unsigned long TrueColorPixel(const Visual& visual, Rgb rgb);

// A server-side copy of `picture` for windows of `drawable`'s screen and the
// given TrueColor visual and depth, every pixel opaque; the caller frees it
// with XFreePixmap. None for an empty picture or a depth no image can have.
Pixmap UploadPicture(Display* display, Drawable drawable, Visual* visual, int depth,
                     const Image& picture);

}  // namespace zelvar::platform
