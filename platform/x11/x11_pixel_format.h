#pragma once
// 0x00RRGGBB colours as pixel values of a TrueColor visual, whose red, green
// and blue masks say where each channel goes and how many bits it has.

#include "platform/image.h"

namespace zelvar::platform {

// The bits of a `depth`-bit pixel that none of the colour masks covers: on a
// 32-bit ARGB visual, the alpha byte. Set, they make the pixel opaque.
unsigned long OpaqueBits(int depth, unsigned long red_mask, unsigned long green_mask,
                         unsigned long blue_mask);

class X11PixelFormat {
 public:
  X11PixelFormat(unsigned long red_mask, unsigned long green_mask, unsigned long blue_mask);
  // Each channel keeps its top bits when the mask is narrower than 8 bits.
  unsigned long PixelOf(Rgb colour) const;
  // The nearest colour a pixel value stands for, each channel widened back to
  // 8 bits (the inverse of PixelOf for 8-bit channels).
  Rgb ColourOf(unsigned long pixel) const;

 private:
  struct Channel {
    int shift = 0;  // position of the mask's lowest bit
    int bits = 0;   // width of the mask
    unsigned long Place(int value8) const;
    int Take(unsigned long pixel) const;
  };
  Channel red_, green_, blue_;
};

}  // namespace zelvar::platform
