/*
 * Turns each colour mask into a shift and a width once, in the constructor, and then moves 8-bit
 * channel values into and out of pixel values with them.
 */
#include "platform/x11/x11_pixel_format.h"

#include <bit>

namespace zelvar::platform {
namespace {

// countr_zero(0) gives the full width of the type, and shifting by that is undefined, so an empty
// mask gets 0.
int Shift(unsigned long mask) {
  return mask == 0 ? 0 : std::countr_zero(mask);
}
int Bits(unsigned long mask) {
  return std::popcount(mask);
}

}  // namespace

unsigned long OpaqueBits(int depth, unsigned long red_mask, unsigned long green_mask,
                         unsigned long blue_mask) {
  if (depth <= 0) return 0;
  // Shifting by the type's full width is undefined where long has 32 bits, hence the separate case
  // from 32 up.
  const unsigned long all = depth >= 32 ? 0xFFFFFFFFul : (1ul << depth) - 1;
  return all & ~(red_mask | green_mask | blue_mask);
}

X11PixelFormat::X11PixelFormat(unsigned long red_mask, unsigned long green_mask,
                               unsigned long blue_mask)
    : red_{Shift(red_mask), Bits(red_mask)},
      green_{Shift(green_mask), Bits(green_mask)},
      blue_{Shift(blue_mask), Bits(blue_mask)} {}

// Five bits at shift 11 turn 255 into 31, then 0xF800; ten bits widen 255 to 1020.
unsigned long X11PixelFormat::Channel::Place(int value8) const {
  const auto v = static_cast<unsigned long>(value8);
  const unsigned long scaled = bits >= 8 ? v << (bits - 8) : v >> (8 - bits);
  return scaled << shift;
}

int X11PixelFormat::Channel::Take(unsigned long pixel) const {
  // With no bits, the loop below would not advance and the last line would divide by zero.
  if (bits == 0) return 0;
  const unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
  if (bits >= 8) return static_cast<int>(v >> (bits - 8));
  // Repeat the bits so that the largest value widens to 255.
  unsigned long wide = 0;
  // For five bits, 20 is written twice as 660 (ten bits), and dropping the two extra bits gives
  // 165.
  for (int filled = 0; filled < 8; filled += bits) wide = wide << bits | v;
  return static_cast<int>(wide >> (((8 + bits - 1) / bits) * bits - 8));
}

unsigned long X11PixelFormat::PixelOf(Rgb colour) const {
  return red_.Place(RedOf(colour)) | green_.Place(GreenOf(colour)) | blue_.Place(BlueOf(colour));
}

Rgb X11PixelFormat::ColourOf(unsigned long pixel) const {
  return MakeRgb(red_.Take(pixel), green_.Take(pixel), blue_.Take(pixel));
}

}  // namespace zelvar::platform
