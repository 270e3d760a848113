#include "platform/wayland/output_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/wayland/buffer_damage.h"

namespace zelvar::platform {
namespace {

constexpr Rgb kGreen = MakeRgb(0, 255, 0);
constexpr Rgb kWhite = MakeRgb(255, 255, 255);

Image Cell(Rgb colour) {
  return Image::Filled(20, 20, colour);
}

// Buffers in memory whose "held by the compositor" flags the test sets.
class FakeBuffers final : public PixelBuffers {
 public:
  FakeBuffers(int width, int height, int max_buffers = 3)
      : width_(width), height_(height), max_(max_buffers) {}

  int AcquireFree(bool* fresh) override {
    *fresh = false;
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (!held[i]) return static_cast<int>(i);
    }
    if (static_cast<int>(images.size()) >= max_) return -1;
    images.push_back(Image::Filled(width_, height_, 0));
    held.push_back(false);
    *fresh = true;
    return static_cast<int>(images.size()) - 1;
  }
  std::uint32_t* Row(int slot, int y) override {
    Image& image = images[static_cast<std::size_t>(slot)];
    return &image.pixels[static_cast<std::size_t>(y) * image.width];
  }
  // What presenting `frame` does: the compositor holds its buffer, and
  // lets go of the one it showed before.
  void Show(const OutputPixels::Frame& frame) {
    for (std::size_t i = 0; i < held.size(); ++i) held[i] = false;
    held[static_cast<std::size_t>(frame.slot)] = true;
  }

  std::vector<Image> images;
  std::vector<bool> held;

 private:
  int width_, height_, max_;
};

// Two outputs side by side, as one screen 200 wide.
class OutputPixelsTest : public testing::Test {
 protected:
  // Takes the next frame of `pixels` and has the compositor show it.
  OutputPixels::Frame Present(OutputPixels& pixels, FakeBuffers& buffers) {
    std::optional<OutputPixels::Frame> frame = pixels.TakeFrame();
    EXPECT_TRUE(frame);
    if (!frame) return {};
    buffers.Show(*frame);
    return *frame;
  }

  FakeBuffers left_buffers_{100, 60};
  FakeBuffers right_buffers_{100, 60};
  OutputPixels left_{0, 0, 100, 60, left_buffers_};
  OutputPixels right_{100, 0, 100, 60, right_buffers_};
};

TEST_F(OutputPixelsTest, TheFirstFrameIsWholeAndBlack) {
  const OutputPixels::Frame frame = Present(left_, left_buffers_);
  EXPECT_EQ(frame.damage, (std::vector<PixelRect>{{0, 0, 100, 60}}));
  EXPECT_EQ(left_buffers_.images[0].pixels, Image::Filled(100, 60, 0).pixels);
  // Nothing drawn since: no frame.
  EXPECT_FALSE(left_.TakeFrame());
}

TEST_F(OutputPixelsTest, ACellStraddlingTwoOutputsLandsOnBoth) {
  Present(left_, left_buffers_);
  Present(right_, right_buffers_);
  const Image cell = Cell(kGreen);
  left_.Copy(90, 20, 20, 20, cell, 0, 0);
  right_.Copy(90, 20, 20, 20, cell, 0, 0);
  const OutputPixels::Frame on_left = Present(left_, left_buffers_);
  const OutputPixels::Frame on_right = Present(right_, right_buffers_);
  EXPECT_EQ(on_left.damage, (std::vector<PixelRect>{{90, 20, 10, 20}}));
  EXPECT_EQ(on_right.damage, (std::vector<PixelRect>{{0, 20, 10, 20}}));
  const Image& left = left_buffers_.images[static_cast<std::size_t>(on_left.slot)];
  const Image& right = right_buffers_.images[static_cast<std::size_t>(on_right.slot)];
  EXPECT_EQ(left.At(99, 39), kGreen);
  EXPECT_EQ(left.At(89, 20), 0u);
  EXPECT_EQ(right.At(0, 20), kGreen);
  EXPECT_EQ(right.At(10, 20), 0u);
}

TEST_F(OutputPixelsTest, CopiesAreClippedToTheSourceAndTheOutput) {
  Present(left_, left_buffers_);
  // Rows 10.. of a 20-row picture: only 10 rows exist to copy.
  left_.Copy(0, 50, 20, 20, Cell(kGreen), 0, 10);
  EXPECT_EQ(Present(left_, left_buffers_).damage, (std::vector<PixelRect>{{0, 50, 20, 10}}));
  // Wholly outside: nothing drawn, nothing damaged.
  left_.Copy(300, 0, 20, 20, Cell(kGreen), 0, 0);
  left_.Copy(0, 0, 20, 20, Cell(kGreen), 0, 40);
  EXPECT_FALSE(left_.TakeFrame());
}

TEST_F(OutputPixelsTest, AHeadAndTheCellAboveItAreOnePart) {
  Present(left_, left_buffers_);
  left_.Copy(20, 40, 20, 20, Cell(kGreen), 0, 0);  // head
  left_.Copy(20, 20, 20, 20, Cell(kGreen), 0, 0);  // trail above it
  left_.Copy(20, 20, 20, 20, Cell(0), 0, 0);       // the same cell again
  left_.Copy(60, 0, 20, 20, Cell(kGreen), 0, 0);   // another column
  left_.Copy(60, 20, 20, 20, Cell(kGreen), 0, 0);
  EXPECT_EQ(Present(left_, left_buffers_).damage,
            (std::vector<PixelRect>{{20, 20, 20, 40}, {60, 0, 20, 40}}));
}

// A frame goes into whichever buffer the compositor has let go of, which
// first catches up on the frames it missed.
TEST_F(OutputPixelsTest, EachBufferCatchesUpOnWhatItMissed) {
  Present(left_, left_buffers_);                 // black, slot 0
  left_.Copy(0, 0, 20, 20, Cell(kGreen), 0, 0);  // a
  const OutputPixels::Frame second = Present(left_, left_buffers_);
  left_.Copy(40, 0, 20, 20, Cell(kWhite), 0, 0);  // b
  const OutputPixels::Frame third = Present(left_, left_buffers_);
  ASSERT_NE(second.slot, third.slot);
  const Image& newest = left_buffers_.images[static_cast<std::size_t>(third.slot)];
  EXPECT_EQ(newest.At(5, 5), kGreen);  // caught up on a
  EXPECT_EQ(newest.At(45, 5), kWhite);
  EXPECT_EQ(third.damage, (std::vector<PixelRect>{{40, 0, 20, 20}}));
  // And back: the buffer of the second frame lacks b until it catches up.
  left_.Copy(80, 40, 20, 20, Cell(kGreen), 0, 0);
  const OutputPixels::Frame fourth = Present(left_, left_buffers_);
  const Image& back = left_buffers_.images[static_cast<std::size_t>(fourth.slot)];
  EXPECT_EQ(back.At(45, 5), kWhite);
  EXPECT_EQ(back.At(85, 45), kGreen);
}

TEST_F(OutputPixelsTest, WhileTheCompositorHoldsEveryBufferTheFrameWaits) {
  FakeBuffers one(100, 60, 1);
  OutputPixels pixels(0, 0, 100, 60, one);
  Present(pixels, one);  // the only buffer is now held
  pixels.Copy(0, 0, 20, 20, Cell(kGreen), 0, 0);
  EXPECT_FALSE(pixels.TakeFrame());
  pixels.DamageAll();
  EXPECT_FALSE(pixels.TakeFrame());
  one.held[0] = false;  // released
  EXPECT_TRUE(pixels.TakeFrame());
}

// While the compositor holds every buffer, copies are kept and land, in
// order, in the next buffer it lets go of, after that buffer has caught up on
// the newest frame.
TEST_F(OutputPixelsTest, CopiesMadeWhileEveryBufferIsHeldLandInTheNextFreeOne) {
  FakeBuffers two(100, 60, 2);
  OutputPixels pixels(0, 0, 100, 60, two);
  Present(pixels, two);                             // slot 0, black
  pixels.Copy(60, 40, 20, 20, Cell(kWhite), 0, 0);  // in the newest frame only
  const OutputPixels::Frame newest = Present(pixels, two);
  two.held.assign(2, true);  // the compositor keeps both
  pixels.Copy(0, 0, 20, 20, Cell(kGreen), 0, 0);
  pixels.Copy(10, 0, 20, 20, Cell(kWhite), 0, 0);  // over part of the first
  EXPECT_FALSE(pixels.TakeFrame());
  two.held[static_cast<std::size_t>(1 - newest.slot)] = false;  // the older one comes back
  const std::optional<OutputPixels::Frame> frame = pixels.TakeFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->slot, 1 - newest.slot);
  const Image& shown = two.images[static_cast<std::size_t>(frame->slot)];
  EXPECT_EQ(shown.At(5, 5), kGreen);
  EXPECT_EQ(shown.At(15, 5), kWhite) << "the later copy is on top";
  EXPECT_EQ(shown.At(35, 5), 0u);
  EXPECT_EQ(shown.At(65, 45), kWhite) << "caught up on the newest frame first";
  EXPECT_EQ(frame->damage, (std::vector<PixelRect>{{0, 0, 20, 20}, {10, 0, 20, 20}}));
}

// Past a frame's worth of kept copies the output keeps one picture of
// itself instead, so memory stays bounded however long the compositor
// holds on, and the picture is still exactly what was drawn.
TEST_F(OutputPixelsTest, ALongHoldKeepsBoundedMemoryAndTheExactPicture) {
  FakeBuffers one(100, 60, 1);
  OutputPixels pixels(0, 0, 100, 60, one);
  Image expected = Image::Filled(100, 60, 0);
  const auto copy = [&](int x, int y, Rgb colour) {
    pixels.Copy(x, y, 20, 20, Cell(colour), 0, 0);
    for (int row = y; row < std::min(60, y + 20); ++row) {
      for (int col = x; col < std::min(100, x + 20); ++col) expected.At(col, row) = colour;
    }
  };
  copy(40, 20, kWhite);
  Present(pixels, one);  // the one buffer is held from here on
  constexpr std::size_t kFrameBytes = 100 * 60 * 4;
  for (int i = 0; i < 400; ++i) {
    copy((i * 7) % 90, (i * 13) % 50, MakeRgb(0, static_cast<std::uint8_t>(i), 0));
  }
  EXPECT_FALSE(pixels.TakeFrame());
  EXPECT_LE(pixels.kept_peak_bytes(), 2 * kFrameBytes + 20 * 20 * 4);
  one.held[0] = false;
  const std::optional<OutputPixels::Frame> frame = pixels.TakeFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(one.images[0].pixels, expected.pixels);
  EXPECT_EQ(frame->damage, (std::vector<PixelRect>{{0, 0, 100, 60}}));
  // Back to drawing straight into the buffers.
  copy(0, 0, kGreen);
  one.held[0] = false;
  ASSERT_TRUE(pixels.TakeFrame());
  EXPECT_EQ(one.images[0].pixels, expected.pixels);
}

TEST(OutputPixelsLimit, ManyPartsCollapseIntoTheWholeOutput) {
  FakeBuffers buffers(2000, 2000);
  OutputPixels big(0, 0, 2000, 2000, buffers);
  buffers.Show(*big.TakeFrame());
  const Image dot = Image::Filled(1, 1, kGreen);
  for (int i = 0; i <= static_cast<int>(OutputPixels::kMaxDamageRects); ++i) {
    big.Copy(i % 2000, i / 2000, 1, 1, dot, 0, 0);
  }
  EXPECT_EQ(big.TakeFrame()->damage, (std::vector<PixelRect>{{0, 0, 2000, 2000}}));
}

TEST(BufferDamage, AParkedBufferWithTooMuchLagCatchesUpWhole) {
  BufferDamage lag({0, 0, 5000, 10});
  const int first = lag.AddBuffer();
  const int second = lag.AddBuffer();
  EXPECT_EQ(lag.CatchUp(first), (std::vector<PixelRect>{{0, 0, 5000, 10}}));
  EXPECT_EQ(lag.CatchUp(second), (std::vector<PixelRect>{{0, 0, 5000, 10}}));
  lag.Presented(first, {PixelRect{1, 0, 1, 1}});
  EXPECT_EQ(lag.CatchUp(second), (std::vector<PixelRect>{{1, 0, 1, 1}}));
  for (int i = 0; i <= static_cast<int>(BufferDamage::kMaxLagRects); ++i) {
    lag.Presented(first, {PixelRect{i, 0, 1, 1}});
  }
  EXPECT_EQ(lag.CatchUp(second), (std::vector<PixelRect>{{0, 0, 5000, 10}}));
}

}  // namespace
}  // namespace zelvar::platform
