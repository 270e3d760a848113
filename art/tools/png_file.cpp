/*
 * Encodes a green-only image as an 8-bit RGB PNG in memory through libpng. Callbacks replace
 * libpng's file output and error handling: encoded bytes are appended to the result vector, and
 * errors become C++ exceptions. The output callback must be set before anything is written, and
 * the header comes before the rows, which go top to bottom.
 */
#include "png_file.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace zelvar::art_tools {
namespace {

// The I/O pointer is the vector handed to png_set_write_fn; libpng calls this repeatedly, so the
// data is appended.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// A vector needs no flushing, but a null callback would make libpng use its default, which treats
// the I/O pointer as a FILE.
void NoFlush(png_structp) {}

// libpng requires that an error handler does not return, and the throw meets that.
[[noreturn]] void Fail(png_structp, png_const_charp message) {
  throw std::runtime_error(std::string("libpng: ") + message);
}

void Warn(png_structp, png_const_charp) {}

// Owns libpng's write state for one file.
class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
    if (png_ == nullptr) throw std::runtime_error("libpng: out of memory");
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      // The destructor does not run when the constructor throws, so the write struct is freed by
      // hand.
      png_destroy_write_struct(&png_, nullptr);
      throw std::runtime_error("libpng: out of memory");
    }
  }
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

std::vector<std::uint8_t> EncodePng(const GreenImage& image) {
  std::vector<std::uint8_t> out;
  // Errors leave libpng through Fail's exception rather than longjmp, so the writer and the
  // row buffer below are released by their destructors.
  PngWriter writer;
  png_set_write_fn(writer.png(), &out, AppendBytes, NoFlush);
  png_set_IHDR(writer.png(), writer.info(), static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The level affects the compressed bytes, so changing it means regenerating the committed icons
  // that the tests compare byte for byte.
  png_set_compression_level(writer.png(), 9);
  png_write_info(writer.png(), writer.info());

  // The row starts zeroed and is reused; only the middle byte of each triple changes, so pixel 5
  // writes index 16.
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      row[static_cast<std::size_t>(x) * 3 + 1] = image.At(x, y);  // red and blue stay 0
    }
    png_write_row(writer.png(), row.data());
  }
  // Writes the closing chunk, without which the PNG is incomplete.
  png_write_end(writer.png(), writer.info());
  return out;
}

}  // namespace zelvar::art_tools
