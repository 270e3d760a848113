#pragma once
// Pixel values for colours on any visual: TrueColor and DirectColor from the
// visual's channel masks, opaque (the bits no mask covers, an ARGB visual's
// alpha, set); the classes with a colour map (PseudoColor,
// StaticColor, GrayScale, StaticGray) through shared read-only cells
// allocated in a given colour map, or its nearest cell when none is free.
// A screen-saver host may hand over a window of any of them.

#include <X11/Xlib.h>

#include <map>

#include "platform/image.h"

namespace zelvar::platform {

class X11ColourMap {
 public:
  X11ColourMap(Display* display, Visual* visual, int depth, Colormap colormap);
  // The cells allocated here are this client's; they go with its connection.
  unsigned long PixelOf(Rgb colour);

 private:
  unsigned long Nearest(Rgb colour);

  Display* display_;
  Visual* visual_;
  Colormap colormap_;
  bool masks_;
  unsigned long opaque_ = 0;  // bits set in every pixel by the masks
  std::map<Rgb, unsigned long> cells_;
};

// A server-side copy of `picture` for drawables of `drawable`'s screen with
// the given visual, depth and colour map, every pixel opaque; the caller frees
// it with XFreePixmap. None for an empty picture or a depth no image can have.
Pixmap UploadPictureFor(Display* display, Drawable drawable, Visual* visual, int depth,
                        Colormap colormap, const Image& picture);

}  // namespace zelvar::platform
