/*
 * Builds, scales and decodes pictures as top-down arrays of packed colours. Both scalers share one
 * loop, the whole picture being simply the part that covers everything. The decoder checks header,
 * format, dimensions and data size in that order before it allocates the picture, so its pixel
 * loop needs no bounds checks.
 */
#include "platform/image.h"

#include <cstring>
#include <stdexcept>

namespace zelvar::platform {
namespace {

std::uint32_t ReadU32(std::span<const unsigned char> d, std::size_t at) {
  // Little-endian and unchecked: callers make sure that at + 3 lies inside the data.
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}
std::uint16_t ReadU16(std::span<const unsigned char> d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}

}  // namespace

Image Image::Filled(int width, int height, Rgb colour) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
  return image;
}

Image ScaleNearest(const Image& picture, int width, int height) {
  return ScaleNearestPart(picture, width, height, PixelRect{0, 0, width, height});
}

Image ScaleNearestPart(const Image& picture, int width, int height, PixelRect part) {
  if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 || part.width <= 0 ||
      part.height <= 0) {
    return Image{};
  }
  Image out = Image::Filled(part.width, part.height, 0);
  for (int y = 0; y < part.height; ++y) {
    // The product is taken in 64 bits, since row times picture height can exceed an int. Rounding
    // down keeps the index inside the source: from 3 rows to 7, the last row gives 6 * 3 / 7 = 2.
    const auto sy =
        static_cast<int>(static_cast<std::int64_t>(part.top + y) * picture.height / height);
    for (int x = 0; x < part.width; ++x) {
      const auto sx =
          static_cast<int>(static_cast<std::int64_t>(part.left + x) * picture.width / width);
      out.At(x, y) = picture.At(sx, sy);
    }
  }
  return out;
}

Image DecodeBmp(std::span<const unsigned char> data) {
  std::size_t info = 0;
  std::size_t pixel_offset = 0;
  if (data.size() >= 14 && data[0] == 'B' && data[1] == 'M') {
    info = 14;
    pixel_offset = ReadU32(data, 10);
  }
  // The size test comes first, so that the header fields read from here on exist.
  if (data.size() < info + 40 || ReadU32(data, info) < 40) {
    throw std::runtime_error("bitmap: truncated header");
  }
  const auto width = static_cast<std::int32_t>(ReadU32(data, info + 4));
  const auto raw_height = static_cast<std::int32_t>(ReadU32(data, info + 8));
  const std::uint16_t bits = ReadU16(data, info + 14);
  const std::uint32_t compression = ReadU32(data, info + 16);
  if (bits != 24 || compression != 0) {
    throw std::runtime_error("bitmap: only uncompressed 24-bit pictures are supported");
  }
  // The lower bound also keeps the negation of raw_height below from overflowing.
  if (width <= 0 || raw_height == 0 || width > 65536 || raw_height > 65536 || raw_height < -65536) {
    throw std::runtime_error("bitmap: bad dimensions");
  }
  if (info == 0) pixel_offset = ReadU32(data, 0);  // header size; no colour table at 24 bits
  const bool bottom_up = raw_height > 0;
  const int height = bottom_up ? raw_height : -raw_height;
  // Rows are padded to a multiple of four bytes: width 3 gives 9 + 3 = 12, width 5 gives 18 cut
  // down to 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  // Testing the offset first keeps the subtraction from wrapping, and dividing avoids a product of
  // stride and height.
  if (pixel_offset > data.size() ||
      (data.size() - pixel_offset) / stride < static_cast<std::size_t>(height)) {
    throw std::runtime_error("bitmap: truncated pixel data");
  }
  Image image = Image::Filled(width, height, 0);
  for (int row = 0; row < height; ++row) {
    const int y = bottom_up ? height - 1 - row : row;
    const std::size_t base = pixel_offset + static_cast<std::size_t>(row) * stride;
    for (int x = 0; x < width; ++x) {
      const std::size_t p = base + static_cast<std::size_t>(x) * 3;
      image.At(x, y) = MakeRgb(data[p + 2], data[p + 1], data[p]);
    }
  }
  return image;
}

}  // namespace zelvar::platform
