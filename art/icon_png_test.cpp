// The desktop theme's icons (art/icons/zelvar-<N>.png): one file per installed size, each
// under the same rules as the program icon, and the sizes the .ico also holds drawn the same.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "art/art.h"
#include "icon_rules_test_util.h"
#include "picture_bytes_test_util.h"

namespace zelvar::art::test {
namespace {

struct PngPicture {
  int width = 0;
  int height = 0;
  bool rgb8 = false;  // stored as 8-bit RGB without alpha or palette
  std::vector<png_byte> rgb;

  Rgb At(int x, int y) const {
    const std::size_t p = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[p], rgb[p + 1], rgb[p + 2]};
  }
};

PngPicture ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  PngPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb8 = image.format == PNG_FORMAT_RGB;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  return picture;
}

std::filesystem::path IconFile(int side) {
  return std::filesystem::path(ZELVAR_ART_DIR) / "icons" /
         ("zelvar-" + std::to_string(side) + ".png");
}

TEST(ThemeIcons, EverySizeIsAnOpaqueGreenLetterCentredOnBlack) {
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(side);
    const PngPicture png = ReadPng(IconFile(side));
    EXPECT_EQ(png.width, side);
    ASSERT_EQ(png.height, side);
    EXPECT_TRUE(png.rgb8) << "8-bit RGB, no alpha";
    ExpectGreenLetterCentredOnBlack(side, [&](int x, int y) { return png.At(x, y); });
  }
}

TEST(ThemeIcons, SizesTheProgramIconAlsoHoldsMatchItPixelForPixel) {
  // The .ico's directory lists the 32 px image first, then the 16 px one.
  for (const auto& [side, entry] : {std::pair{32, 0}, std::pair{16, 1}}) {
    SCOPED_TRACE(side);
    const Bytes ico = MainIconIco();
    const Pixels24 ico_pixels(ico, Le32(ico, 6 + 16 * static_cast<std::size_t>(entry) + 12) + 40,
                              side, side);
    const PngPicture png = ReadPng(IconFile(side));
    ASSERT_EQ(png.width, side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        ASSERT_EQ(png.At(x, y).green, ico_pixels.Green(x, y)) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace zelvar::art::test
