#pragma once

// Reads the shipped .bmp and .ico files straight from their bytes, independently of the code
// that wrote them, for the tests.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace zelvar::art::test {

using Bytes = std::span<const unsigned char>;

inline std::uint32_t Le16(Bytes b, std::size_t at) {
  if (at + 2 > b.size()) throw std::out_of_range("read past the end");
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t Le32(Bytes b, std::size_t at) {
  return Le16(b, at) | (Le16(b, at + 2) << 16);
}

inline std::int32_t Le32Signed(Bytes b, std::size_t at) {
  return static_cast<std::int32_t>(Le32(b, at));
}

struct InfoHeader {
  std::uint32_t size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t planes = 0;
  std::uint32_t bit_count = 0;
  std::uint32_t compression = 0;
  std::uint32_t image_size = 0;
  std::int32_t x_pixels_per_metre = 0;
  std::int32_t y_pixels_per_metre = 0;
  std::uint32_t colours_used = 0;
  std::uint32_t colours_important = 0;
};

// BITMAPINFOHEADER at byte `at`.
inline InfoHeader ReadInfoHeader(Bytes b, std::size_t at) {
  return {Le32(b, at),      Le32Signed(b, at + 4),  Le32Signed(b, at + 8),
          Le16(b, at + 12), Le16(b, at + 14),       Le32(b, at + 16),
          Le32(b, at + 20), Le32Signed(b, at + 24), Le32Signed(b, at + 28),
          Le32(b, at + 32), Le32(b, at + 36)};
}

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// 24-bit pixels stored bottom-up from byte `at`, rows padded to 4 bytes; y counts from the top.
class Pixels24 {
 public:
  Pixels24(Bytes bytes, std::size_t at, int width, int height)
      : bytes_(bytes), at_(at), width_(width), height_(height) {
    if (at + RowBytes() * static_cast<std::size_t>(height) > bytes.size()) {
      throw std::out_of_range("pixel rows run past the end");
    }
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::size_t RowBytes() const { return (static_cast<std::size_t>(width_) * 3 + 3) / 4 * 4; }
  // Where the pixel rows end.
  std::size_t End() const { return at_ + RowBytes() * static_cast<std::size_t>(height_); }

  Rgb At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("no such pixel");
    const std::size_t p = at_ + static_cast<std::size_t>(height_ - 1 - y) * RowBytes() +
                          static_cast<std::size_t>(x) * 3;
    return {bytes_[p + 2], bytes_[p + 1], bytes_[p]};
  }
  int Green(int x, int y) const { return At(x, y).green; }

 private:
  Bytes bytes_;
  std::size_t at_;
  int width_;
  int height_;
};

constexpr std::size_t kBmpFileHeaderSize = 14;

// A .bmp file's pixels, located through its own headers.
inline Pixels24 BmpPixels(Bytes file) {
  const InfoHeader info = ReadInfoHeader(file, kBmpFileHeaderSize);
  return Pixels24(file, Le32(file, 10), info.width, info.height);
}

}  // namespace zelvar::art::test
