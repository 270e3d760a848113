/*
 * Checks the icon decoder against the program's own icon and against small icon files built in
 * memory. The builder writes the directory, header, colour rows and mask rows byte by byte from
 * two callbacks, so a test can state its pixels as functions of x and y. The rejection test
 * damages single fields of one valid file, so its byte offsets depend on the builder's layout.
 */
#include "platform/x11/ico_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "art/art.h"

namespace zelvar::platform {
namespace {

// A one-image .ico with a bitmap of `bits` per pixel, `width` x `height`,
// pixel (x, y) coloured `colour(x, y)` and masked by `masked(x, y)`.
template <typename Colour, typename Masked>
std::vector<unsigned char> MakeIco(int width, int height, int bits, Colour colour, Masked masked) {
  std::vector<unsigned char> out;
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  const std::uint32_t colour_row = (w * static_cast<std::uint32_t>(bits) + 31) / 32 * 4;
  const std::uint32_t mask_row = (w + 31) / 32 * 4;
  const std::uint32_t size = 40 + (colour_row + mask_row) * h;
  u16(0), u16(1), u16(1);
  out.push_back(static_cast<unsigned char>(width));
  out.push_back(static_cast<unsigned char>(height));
  out.push_back(0), out.push_back(0);
  // The image starts at byte 22, after the 6-byte directory and its one 16-byte entry.
  u16(1), u16(static_cast<std::uint32_t>(bits)), u32(size), u32(22);
  // The header's height is doubled because it counts the mask rows as well.
  u32(40), u32(w), u32(h * 2), u16(1), u16(static_cast<std::uint32_t>(bits));
  // These 24 zero bytes complete the 40-byte header; the first four are the compression field,
  // which the decoder requires to be 0.
  for (int i = 0; i < 6; ++i) u32(0);
  for (int y = height - 1; y >= 0; --y) {
    std::size_t row_start = out.size();
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = colour(x, y);
      out.push_back(static_cast<unsigned char>(argb));
      out.push_back(static_cast<unsigned char>(argb >> 8));
      out.push_back(static_cast<unsigned char>(argb >> 16));
      if (bits == 32) out.push_back(static_cast<unsigned char>(argb >> 24));
    }
    // Pads the row to its 4-byte boundary: 3 pixels of 24 bits fill 9 bytes and grow to 12.
    out.resize(row_start + colour_row, 0);
  }
  for (int y = height - 1; y >= 0; --y) {
    std::vector<unsigned char> row(mask_row, 0);
    for (int x = 0; x < width; ++x) {
      if (masked(x, y))
        row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

TEST(DecodeIcoTest, ReadsBothImagesOfTheProgramIcon) {
  const std::vector<IconImage> images = DecodeIco(art::MainIconIco());
  // An assertion that stops the test, since the lines below index both images.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].width, 32);
  EXPECT_EQ(images[0].height, 32);
  EXPECT_EQ(images[1].width, 16);
  EXPECT_EQ(images[1].height, 16);
  for (const IconImage& image : images) {
    // Stops here on a wrong size, as front() and back() below need a pixel to refer to.
    ASSERT_EQ(image.argb.size(), static_cast<std::size_t>(image.width * image.height));
    std::uint32_t brightest_green = 0;
    for (const std::uint32_t pixel : image.argb) {
      EXPECT_EQ(pixel & 0xFFFF00FFu, 0xFF000000u) << std::hex << pixel;  // opaque, no red or blue
      brightest_green = std::max(brightest_green, pixel >> 8 & 0xFF);
    }
    EXPECT_EQ(brightest_green, 160u);
    // The letter stands inside a black margin.
    EXPECT_EQ(image.argb.front(), 0xFF000000u);
    EXPECT_EQ(image.argb.back(), 0xFF000000u);
  }
}

TEST(DecodeIcoTest, Reads24BitRowsBottomUpWithTheirMask) {
  // 3 x 2 exercises row padding; the masked pixel turns transparent.
  const auto ico = MakeIco(
      3, 2, 24, [](int x, int y) { return static_cast<std::uint32_t>(0x102030 * (1 + x + 3 * y)); },
      [](int x, int y) { return x == 2 && y == 0; });
  const std::vector<IconImage> images = DecodeIco(ico);
  ASSERT_EQ(images.size(), 1u);
  // Pixel (x, y) is 0x102030 times 1 + x + 3y, so a swapped row or column shows up as a wrong
  // multiple. The last, times 6, carries from blue into green and gives 0x60C120. The masked pixel
  // keeps its colour 0x306090 and loses its alpha.
  const std::vector<std::uint32_t> expected{0xFF102030, 0xFF204060, 0x00306090,
                                            0xFF4080C0, 0xFF50A0F0, 0xFF60C120};
  EXPECT_EQ(images[0].argb, expected);
}

TEST(DecodeIcoTest, Reads32BitAlphaAndFallsBackToTheMaskWithoutIt) {
  const auto with_alpha = MakeIco(
      2, 1, 32, [](int x, int) { return x == 0 ? 0x80112233u : 0xFF445566u; },
      [](int, int) { return true; });
  // The mask marks both pixels transparent, yet the stored alphas 0x80 and 0xFF come through
  // unchanged.
  EXPECT_EQ(DecodeIco(with_alpha)[0].argb, (std::vector<std::uint32_t>{0x80112233, 0xFF445566}));
  const auto no_alpha = MakeIco(
      2, 1, 32, [](int x, int) { return x == 0 ? 0x112233u : 0x445566u; },
      [](int x, int) { return x == 1; });
  // With both alpha bytes 0 the mask decides: pixel 0 becomes opaque and pixel 1 stays
  // transparent.
  EXPECT_EQ(DecodeIco(no_alpha)[0].argb, (std::vector<std::uint32_t>{0xFF112233, 0x00445566}));
}

TEST(DecodeIcoTest, RejectsWhatItCannotRead) {
  const auto good = MakeIco(
      4, 4, 24, [](int, int) { return 0u; }, [](int, int) { return false; });
  auto truncated = good;
  // One byte short, the file no longer holds the size its directory entry gives.
  truncated.resize(good.size() - 1);
  auto not_icon = good;
  not_icon[2] = 2;  // a cursor file
  auto paletted = good;
  paletted[22 + 14] = 8;  // 8 bits per pixel
  auto huge_offset = good;
  // Bytes 18 to 21 are the entry's offset field, little-endian, so this one reads 0x7FFFFFFF and
  // lies far past the end.
  huge_offset[18] = 0xFF, huge_offset[19] = 0xFF, huge_offset[20] = 0xFF, huge_offset[21] = 0x7F;
  auto png = good;
  // Overwrites the header size at the image's start, which then no longer reads 40.
  png[22] = 0x89, png[23] = 'P', png[24] = 'N', png[25] = 'G';
  for (const auto& bad :
       {truncated, not_icon, paletted, huge_offset, png, std::vector<unsigned char>{}}) {
    EXPECT_THROW(DecodeIco(bad), std::runtime_error);
  }
}

}  // namespace
}  // namespace zelvar::platform
