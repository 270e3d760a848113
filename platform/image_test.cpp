/*
 * Checks partial scaling against the same area of a whole scaled picture, and the decoder against
 * small bitmaps built byte by byte. One builder serves the accepted and most of the rejected
 * inputs, which are made by damaging its output.
 */
#include "platform/image.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace zelvar::platform {
namespace {

// A 3 x 2 24-bit bitmap, rows padded to 12 bytes, with or without the file
// header, bottom-up unless `top_down`.
std::vector<unsigned char> TinyBmp(bool file_header, bool top_down) {
  std::vector<unsigned char> out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
  };
  if (file_header) {
    out.push_back('B');
    out.push_back('M');
    // The file size, 14 + 40 + 24 = 78 bytes; the 54 below is where the pixels start, after both
    // headers.
    u32(14 + 40 + 24);
    u32(0);
    u32(54);
  }
  u32(40);
  u32(3);
  // A negative height marks top-down rows; the cast stores -2 as its two's complement bits.
  u32(top_down ? static_cast<std::uint32_t>(-2) : 2u);
  u16(1);
  u16(24);
  // The first of these zeros is the compression field, which the decoder requires to be 0;
  // together they fill the header up to 40 bytes.
  for (int i = 0; i < 6; ++i) u32(0);
  // Stored first: the bottom row for bottom-up pictures.
  const unsigned char first[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
  const unsigned char second[12] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
  out.insert(out.end(), first, first + 12);
  out.insert(out.end(), second, second + 12);
  return out;
}

TEST(ScaleNearestPart, IsThatPartOfTheWholeScaledPicture) {
  Image picture = Image::Filled(5, 3, 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) picture.At(x, y) = MakeRgb(x * 40, y * 80, 7);
  }
  struct Case {
    int width, height;
    PixelRect part;
  };
  // The whole picture, an inner part, a single pixel of a shrunken picture, and the far corner of
  // a large one.
  for (const Case& c : {Case{13, 7, {0, 0, 13, 7}}, Case{13, 7, {4, 2, 6, 3}},
                        Case{2, 2, {1, 1, 1, 1}}, Case{5000, 3000, {4990, 2990, 10, 10}}}) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " part at " << c.part.left << "," << c.part.top);
    const Image whole = ScaleNearest(picture, c.width, c.height);
    const Image part = ScaleNearestPart(picture, c.width, c.height, c.part);
    ASSERT_EQ(part.width, c.part.width);
    ASSERT_EQ(part.height, c.part.height);
    for (int y = 0; y < part.height; ++y) {
      for (int x = 0; x < part.width; ++x) {
        ASSERT_EQ(part.At(x, y), whole.At(c.part.left + x, c.part.top + y)) << x << "," << y;
      }
    }
  }
}

TEST(DecodeBmp, ReadsBgrRowsInEitherOrderWithOrWithoutFileHeader) {
  for (const bool file_header : {true, false}) {
    for (const bool top_down : {true, false}) {
      SCOPED_TRACE(::testing::Message()
                   << "file_header=" << file_header << " top_down=" << top_down);
      const Image image = DecodeBmp(TinyBmp(file_header, top_down));
      ASSERT_EQ(image.width, 3);
      ASSERT_EQ(image.height, 2);
      // The row stored first is the bottom one, y = 1, unless the picture is top-down.
      const int first_row = top_down ? 0 : 1;
      // Stored bytes 1, 2, 3 are blue, green, red, hence the reversed arguments.
      EXPECT_EQ(image.At(0, first_row), MakeRgb(3, 2, 1));
      EXPECT_EQ(image.At(2, first_row), MakeRgb(9, 8, 7));
      EXPECT_EQ(image.At(1, 1 - first_row), MakeRgb(15, 14, 13));
    }
  }
}

TEST(DecodeBmp, RejectsWhatItCannotRead) {
  std::vector<unsigned char> truncated = TinyBmp(true, false);
  // Leaves 73 - 54 = 19 pixel bytes, room for one 12-byte row where two are needed.
  truncated.resize(truncated.size() - 5);
  std::vector<unsigned char> eight_bit = TinyBmp(false, false);
  // Byte 14 of a bare info header is the low byte of its bit count.
  eight_bit[14] = 8;
  const std::vector<unsigned char> tiny = {'B', 'M', 0, 0};
  for (const auto& data : {truncated, eight_bit, tiny}) {
    EXPECT_THROW(DecodeBmp(data), std::runtime_error);
  }
}

}  // namespace
}  // namespace zelvar::platform
