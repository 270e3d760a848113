/*
 * Decodes an icon file held in memory into top-down ARGB images. The directory is walked in order,
 * and each entry's offset leads to a bitmap header, its colour rows and then its mask rows. File
 * bytes are read through one bounds-checked reader. A failure throws, so one bad image also
 * discards those decoded before it.
 */
#include "platform/x11/ico_decoder.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace zelvar::platform {
namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("bad icon file: " + what);
}

// Little-endian reads, bounds-checked against the whole file.
class Reader {
 public:
  explicit Reader(std::span<const unsigned char> data) : data_(data) {}
  std::uint32_t U16(std::size_t at) const {
    Need(at, 2);
    return static_cast<std::uint32_t>(data_[at] | data_[at + 1] << 8);
  }
  std::uint32_t U32(std::size_t at) const {
    Need(at, 4);
    return U16(at) | U16(at + 2) << 16;
  }
  std::int32_t S32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  std::uint8_t U8(std::size_t at) const {
    Need(at, 1);
    return data_[at];
  }
  void Need(std::size_t at, std::size_t count) const {
    // Compares by subtraction, as at + count could wrap round for a huge offset and seem to fit.
    if (at > data_.size() || count > data_.size() - at) Fail("truncated");
  }

 private:
  std::span<const unsigned char> data_;
};

// Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, hence 12 bytes, and the
// 3 mask bits take 4.
std::size_t RowBytes(std::size_t width, std::size_t bits) {
  return (width * bits + 31) / 32 * 4;
}

IconImage DecodeImage(const Reader& in, std::size_t at) {
  if (in.U32(at) != kInfoHeaderSize) Fail("image is not a plain bitmap");
  const std::int32_t width = in.S32(at + 4);
  // The height counts the colour rows and the mask rows.
  const std::int32_t double_height = in.S32(at + 8);
  const std::uint32_t bits = in.U16(at + 14);
  const std::uint32_t compression = in.U32(at + 16);
  // These limits keep the size products below small: at 1024 x 1024 and 32 bits the colour rows
  // take 4 MB. The doubled height must be even to split into equal colour and mask halves.
  if (width <= 0 || width > 1024 || double_height <= 0 || double_height % 2 != 0 ||
      double_height > 2048) {
    Fail("image size out of range");
  }
  if ((bits != 24 && bits != 32) || compression != 0) Fail("only 24- and 32-bit images are read");

  IconImage image;
  image.width = width;
  image.height = double_height / 2;
  const auto w = static_cast<std::size_t>(image.width);
  const auto h = static_cast<std::size_t>(image.height);
  const std::size_t colour_row = RowBytes(w, bits);
  const std::size_t mask_row = RowBytes(w, 1);
  const std::size_t colours = at + kInfoHeaderSize;
  const std::size_t mask = colours + colour_row * h;
  // Both blocks are checked before the pixels are allocated, so a truncated file fails early.
  in.Need(colours, colour_row * h + mask_row * h);

  image.argb.resize(w * h);
  bool any_alpha = false;
  const std::size_t pixel_bytes = bits / 8;
  for (std::size_t y = 0; y < h; ++y) {
    // Rows are stored bottom-up.
    const std::size_t row = colours + (h - 1 - y) * colour_row;
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t p = row + x * pixel_bytes;
      const std::uint32_t alpha = bits == 32 ? in.U8(p + 3) : 0xFFu;
      any_alpha = any_alpha || (bits == 32 && alpha != 0);
      image.argb[y * w + x] = alpha << 24 | std::uint32_t{in.U8(p + 2)} << 16 |
                              std::uint32_t{in.U8(p + 1)} << 8 | in.U8(p);
    }
  }
  // One nonzero alpha byte makes the alpha channel count for the whole image, and the mask is
  // ignored. Otherwise the mask replaces every alpha value and leaves the colours alone.
  if (bits == 32 && any_alpha) return image;
  for (std::size_t y = 0; y < h; ++y) {
    const std::size_t row = mask + (h - 1 - y) * mask_row;
    for (std::size_t x = 0; x < w; ++x) {
      // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 shifted right by 5.
      const bool transparent = (in.U8(row + x / 8) >> (7 - x % 8) & 1) != 0;
      std::uint32_t& pixel = image.argb[y * w + x];
      pixel = (pixel & 0x00FFFFFFu) | (transparent ? 0u : 0xFF000000u);
    }
  }
  return image;
}

}  // namespace

std::vector<IconImage> DecodeIco(std::span<const unsigned char> data) {
  const Reader in(data);
  if (in.U16(0) != 0 || in.U16(2) != 1) Fail("not an icon");
  const std::size_t count = in.U16(4);
  std::vector<IconImage> images;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kDirectorySize + i * kEntrySize;
    const std::size_t size = in.U32(entry + 8);
    const std::size_t offset = in.U32(entry + 12);
    in.Need(offset, size);
    images.push_back(DecodeImage(in, offset));
  }
  return images;
}

}  // namespace zelvar::platform
