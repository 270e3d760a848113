/*
 * Checks pixel values against hand-worked masks: 8-bit channels in three layouts, the narrow 5-6-5
 * layout, and the bits left over for opacity.
 */
#include "platform/x11/x11_pixel_format.h"

#include <gtest/gtest.h>

namespace zelvar::platform {
namespace {

TEST(X11PixelFormatTest, PlacesChannelsOf24BitVisuals) {
  const X11PixelFormat rgb(0xFF0000, 0x00FF00, 0x0000FF);
  EXPECT_EQ(rgb.PixelOf(MakeRgb(0x12, 0x34, 0x56)), 0x123456ul);
  const X11PixelFormat bgr(0x0000FF, 0x00FF00, 0xFF0000);
  EXPECT_EQ(bgr.PixelOf(MakeRgb(0x12, 0x34, 0x56)), 0x563412ul);
  // 32-bit visuals whose channels sit above an unused low byte.
  const X11PixelFormat high(0xFF000000, 0x00FF0000, 0x0000FF00);
  EXPECT_EQ(high.PixelOf(MakeRgb(0x12, 0x34, 0x56)), 0x12345600ul);
  // Eight-bit channels lose nothing, so the round trip must return the very same colour wherever
  // the masks sit.
  for (const X11PixelFormat& format : {rgb, bgr, high}) {
    EXPECT_EQ(format.ColourOf(format.PixelOf(MakeRgb(0, 160, 0))), MakeRgb(0, 160, 0));
  }
}

TEST(X11PixelFormatTest, KeepsTheTopBitsOfNarrowChannels) {
  const X11PixelFormat rgb565(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(rgb565.PixelOf(MakeRgb(0xFF, 0xFF, 0xFF)), 0xFFFFul);
  // Green has six bits at shift 5: 160 becomes 40, and the pixel 0x500.
  EXPECT_EQ(rgb565.PixelOf(MakeRgb(0, 160, 0)), static_cast<unsigned long>(160 >> 2) << 5);
  // Both ends of the range must survive widening: 31 and 63 each come back as 255, and 0 stays 0.
  EXPECT_EQ(rgb565.ColourOf(0xFFFF), MakeRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(rgb565.ColourOf(0), MakeRgb(0, 0, 0));
}

}  // namespace
}  // namespace zelvar::platform

namespace zelvar::platform {
namespace {

TEST(OpaqueBitsTest, AreTheDepthsBitsNoColourUses) {
  EXPECT_EQ(OpaqueBits(32, 0xFF0000, 0xFF00, 0xFF), 0xFF000000ul);
  EXPECT_EQ(OpaqueBits(24, 0xFF0000, 0xFF00, 0xFF), 0ul);
  EXPECT_EQ(OpaqueBits(16, 0xF800, 0x7E0, 0x1F), 0ul);
  // The three masks together cover 0x3FFFFFFF, so just the top two of the 32 bits remain.
  EXPECT_EQ(OpaqueBits(32, 0x3FF00000, 0xFFC00, 0x3FF), 0xC0000000ul);  // 10 bits a colour
}

}  // namespace
}  // namespace zelvar::platform
