/*
 * Serialises green-only images into complete BMP and ICO files held in memory. Both encoders share
 * the info header and pixel writers, and all numbers go out byte by byte in little-endian order,
 * whatever the host. Sizes and offsets are written before the data they describe, so the size
 * arithmetic has to match exactly what the pixel writer appends.
 */
#include "image_files.h"

#include <stdexcept>

namespace zelvar::art_tools {
namespace {

constexpr std::uint32_t kPixelsPerMetre = 2834;
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Low byte first: 2834 is 0x0B12 and is written as 12 0B.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Rounds up to a multiple of four: 6 bytes become 8, while 60 stay 60.
std::uint32_t PaddedRow(std::uint32_t bytes) {
  return (bytes + 3) / 4 * 4;
}

// Must equal the number of bytes PutPixels appends. A 20 x 822 sheet takes 60 * 822 = 49320.
std::uint32_t PixelBytes(const GreenImage& image) {
  return PaddedRow(static_cast<std::uint32_t>(image.width) * 3) *
         static_cast<std::uint32_t>(image.height);
}

// The height is passed separately because an icon stores twice its image height, while a BMP
// stores the real one.
void PutInfoHeader(std::vector<std::uint8_t>& out, const GreenImage& image,
                   std::uint32_t stored_height, std::uint32_t image_bytes, std::uint32_t ppm) {
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(image.width));
  Put32(out, stored_height);
  Put16(out, 1);   // planes
  Put16(out, 24);  // bits per pixel
  Put32(out, 0);   // BI_RGB, uncompressed
  Put32(out, image_bytes);
  Put32(out, ppm);
  Put32(out, ppm);
  Put32(out, 0);  // colours used
  Put32(out, 0);  // important colours
}

// Bottom-up rows of blue, green, red triples.
void PutPixels(std::vector<std::uint8_t>& out, const GreenImage& image) {
  const std::uint32_t row_bytes = static_cast<std::uint32_t>(image.width) * 3;
  // A positive height in the info header declares the bottom row to be first, so the rows are
  // walked backwards.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      out.push_back(0);
      out.push_back(image.At(x, y));
      out.push_back(0);
    }
    out.resize(out.size() + (PaddedRow(row_bytes) - row_bytes), 0);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const GreenImage& image) {
  const std::uint32_t pixels = PixelBytes(image);
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, kFileHeaderSize + kInfoHeaderSize + pixels);
  Put32(out, 0);  // two reserved 16-bit words
  Put32(out, kFileHeaderSize + kInfoHeaderSize);
  PutInfoHeader(out, image, static_cast<std::uint32_t>(image.height), pixels, kPixelsPerMetre);
  PutPixels(out, image);
  return out;
}

std::vector<std::uint8_t> EncodeIco(std::span<const GreenImage> images) {
  constexpr std::uint32_t kDirHeader = 6;
  constexpr std::uint32_t kDirEntry = 16;
  std::vector<std::uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // resource type: icon
  Put16(out, static_cast<std::uint32_t>(images.size()));

  // Image data starts right after the directory; with two images that is 6 + 2 * 16 = 38.
  std::uint32_t offset = kDirHeader + kDirEntry * static_cast<std::uint32_t>(images.size());
  for (const GreenImage& image : images) {
    // The directory has one byte per dimension, with 0 standing for 256, so larger sides cannot be
    // expressed and an empty image would be misread as 256.
    if (image.width != image.height || image.width < 1 || image.width > 256) {
      throw std::invalid_argument("icon images must be square, 1..256 px");
    }
    const auto side = static_cast<std::uint32_t>(image.width);
    // For 32 px this is 40 + 96 * 32 + 4 * 32 = 3240 bytes, so a second image after it would start
    // at 38 + 3240 = 3278.
    const std::uint32_t bytes =
        kInfoHeaderSize + PixelBytes(image) + PaddedRow((side + 7) / 8) * side;
    out.push_back(static_cast<std::uint8_t>(side & 0xFF));  // 0 means 256
    out.push_back(static_cast<std::uint8_t>(side & 0xFF));
    out.push_back(0);  // palette size: none
    out.push_back(0);  // reserved
    Put16(out, 1);     // planes
    Put16(out, 24);    // bits per pixel
    Put32(out, bytes);
    Put32(out, offset);
    offset += bytes;
  }

  // The data must follow in the same order and with the same sizes as the directory entries, or
  // the stored offsets point at the wrong bytes.
  for (const GreenImage& image : images) {
    const auto side = static_cast<std::uint32_t>(image.width);
    // The mask has one bit per pixel, with each row padded to 4 bytes: at 16 px, 2 bytes become 4,
    // making 64 in total.
    const std::uint32_t mask_bytes = PaddedRow((side + 7) / 8) * side;
    // The stored height covers the colour (XOR) rows followed by the transparency (AND) rows.
    PutInfoHeader(out, image, 2 * side, PixelBytes(image) + mask_bytes, 0);
    PutPixels(out, image);
    out.resize(out.size() + mask_bytes, 0);
  }
  return out;
}

}  // namespace zelvar::art_tools
