#include "platform/wayland/output_pixels.h"

#include <gtest/gtest.h>

#include "platform/wayland/buffer_damage.h"

namespace zelvar::platform {
namespace {

constexpr Rgb kGreen = MakeRgb(0, 255, 0);

Image Cell(Rgb colour) {
  return Image::Filled(20, 20, colour);
}

// Two outputs side by side, as one screen 200 wide.
class OutputPixelsTest : public testing::Test {
 protected:
  OutputPixels left_{0, 0, 100, 60};
  OutputPixels right_{100, 0, 100, 60};
};

TEST_F(OutputPixelsTest, AFreshOutputIsBlackAndWhollyDamaged) {
  EXPECT_EQ(left_.image().pixels, Image::Filled(100, 60, 0).pixels);
  EXPECT_EQ(left_.TakeDamage(), (std::vector<PixelRect>{{0, 0, 100, 60}}));
  EXPECT_FALSE(left_.has_damage());
  EXPECT_TRUE(left_.TakeDamage().empty());
}

TEST_F(OutputPixelsTest, ACellStraddlingTwoOutputsLandsOnBoth) {
  left_.TakeDamage();
  right_.TakeDamage();
  const Image cell = Cell(kGreen);
  left_.Copy(90, 20, 20, 20, cell, 0, 0);
  right_.Copy(90, 20, 20, 20, cell, 0, 0);
  EXPECT_EQ(left_.TakeDamage(), (std::vector<PixelRect>{{90, 20, 10, 20}}));
  EXPECT_EQ(right_.TakeDamage(), (std::vector<PixelRect>{{0, 20, 10, 20}}));
  EXPECT_EQ(left_.image().At(99, 39), kGreen);
  EXPECT_EQ(left_.image().At(89, 20), 0u);
  EXPECT_EQ(right_.image().At(0, 20), kGreen);
  EXPECT_EQ(right_.image().At(10, 20), 0u);
}

TEST_F(OutputPixelsTest, CopiesAreClippedToTheSourceAndTheOutput) {
  left_.TakeDamage();
  // Rows 10.. of a 20-row picture: only 10 rows exist to copy.
  left_.Copy(0, 50, 20, 20, Cell(kGreen), 0, 10);
  EXPECT_EQ(left_.TakeDamage(), (std::vector<PixelRect>{{0, 50, 20, 10}}));
  // Wholly outside: nothing drawn, nothing damaged.
  left_.Copy(300, 0, 20, 20, Cell(kGreen), 0, 0);
  left_.Copy(0, 0, 20, 20, Cell(kGreen), 0, 40);
  EXPECT_FALSE(left_.has_damage());
}

TEST_F(OutputPixelsTest, ACellDrawnTwiceIsDamagedOnce) {
  left_.TakeDamage();
  left_.Copy(20, 20, 20, 20, Cell(kGreen), 0, 0);
  left_.Copy(20, 20, 20, 20, Cell(0), 0, 0);
  EXPECT_EQ(left_.TakeDamage(), (std::vector<PixelRect>{{20, 20, 20, 20}}));
  EXPECT_EQ(left_.image().At(25, 25), 0u);
}

TEST_F(OutputPixelsTest, AHeadAndTheCellAboveItAreOnePart) {
  left_.TakeDamage();
  left_.Copy(20, 40, 20, 20, Cell(kGreen), 0, 0);  // head
  left_.Copy(20, 20, 20, 20, Cell(kGreen), 0, 0);  // trail above it
  left_.Copy(60, 0, 20, 20, Cell(kGreen), 0, 0);   // another column
  left_.Copy(60, 20, 20, 20, Cell(kGreen), 0, 0);
  EXPECT_EQ(left_.TakeDamage(), (std::vector<PixelRect>{{20, 20, 20, 40}, {60, 0, 20, 40}}));
}

TEST(OutputPixelsLimit, ManyPartsCollapseIntoTheWholeOutput) {
  OutputPixels big(0, 0, 2000, 2000);
  big.TakeDamage();
  const Image dot = Image::Filled(1, 1, kGreen);
  for (int i = 0; i <= static_cast<int>(OutputPixels::kMaxDamageRects); ++i) {
    big.Copy(i % 2000, i / 2000, 1, 1, dot, 0, 0);
  }
  EXPECT_EQ(big.TakeDamage(), (std::vector<PixelRect>{{0, 0, 2000, 2000}}));
}

// Buffers: a frame goes to whichever buffer is free; it first catches up on
// what it missed while the compositor held it.
TEST(BufferDamage, ABufferCatchesUpOnFramesItMissed) {
  BufferDamage lag({0, 0, 100, 60});
  const PixelRect a{0, 0, 20, 20}, b{20, 0, 20, 20}, c{40, 0, 20, 20};
  const int first = lag.AddBuffer();
  // A new buffer is copied whole.
  EXPECT_EQ(lag.Present(first, {}), (std::vector<PixelRect>{{0, 0, 100, 60}}));
  EXPECT_EQ(lag.Present(first, {a}), (std::vector<PixelRect>{a}));
  // The first is busy: a second buffer is made and copied whole.
  const int second = lag.AddBuffer();
  EXPECT_EQ(lag.Present(second, {b}), (std::vector<PixelRect>{{0, 0, 100, 60}}));
  EXPECT_EQ(lag.Present(second, {c}), (std::vector<PixelRect>{c}));
  // Back to the first: it missed b and c, and takes a's cell again only if drawn.
  EXPECT_EQ(lag.Present(first, {a}), (std::vector<PixelRect>{b, c, a}));
  // The second missed that frame only.
  EXPECT_EQ(lag.Present(second, {}), (std::vector<PixelRect>{a}));
}

TEST(BufferDamage, AParkedBufferWithTooMuchLagIsCopiedWhole) {
  BufferDamage lag({0, 0, 5000, 10});
  const int first = lag.AddBuffer();
  const int second = lag.AddBuffer();
  lag.Present(first, {});
  lag.Present(second, {});
  for (int i = 0; i <= static_cast<int>(BufferDamage::kMaxLagRects); ++i) {
    lag.Present(first, {PixelRect{i, 0, 1, 1}});
  }
  EXPECT_EQ(lag.Present(second, {}), (std::vector<PixelRect>{{0, 0, 5000, 10}}));
}

}  // namespace
}  // namespace zelvar::platform
