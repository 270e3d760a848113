// File-level checks shared by the three .bmp pictures: headers and colour.

#include "art/art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_bytes_test_util.h"

namespace zelvar::art::test {
namespace {

struct BmpCase {
  std::string name;
  // A view of the compiled-in array, not a copy, so cases can be returned by value cheaply.
  Bytes file;
  int width;
  int height;
  // Rows are padded to a multiple of 4 bytes: 150 pixels take 450 bytes, padded to 452, and 112
  // rows make 50624. The sheets' 60-byte rows need no padding: 60 * 822 = 49320.
  std::uint32_t image_size;  // padded pixel rows
  std::uint32_t file_size;
};

std::vector<BmpCase> AllBmps() {
  return {{"dim_sheet", DimSheetBmp(), 20, 822, 49320, 49374},
          {"bright_sheet", BrightSheetBmp(), 20, 822, 49320, 49374},
          {"minibmp", MiniBmpFile(), 150, 112, 50624, 50678}};
}

TEST(ArtBmp, HeadersDescribeUncompressed24BitBottomUpPictures) {
  for (const BmpCase& c : AllBmps()) {
    SCOPED_TRACE(c.name);
    // Fatal, because the plain indexing that follows has no bounds check.
    ASSERT_EQ(c.file.size(), c.file_size);
    EXPECT_EQ(c.file[0], 'B');
    EXPECT_EQ(c.file[1], 'M');
    EXPECT_EQ(Le32(c.file, 2), c.file_size);
    EXPECT_EQ(Le32(c.file, 6), 0u) << "reserved words";
    EXPECT_EQ(Le32(c.file, 10), 54u) << "pixels right after the two headers";

    const InfoHeader info = ReadInfoHeader(c.file, kBmpFileHeaderSize);
    EXPECT_EQ(info.size, 40u);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height) << "positive: rows stored bottom-up";
    EXPECT_EQ(info.planes, 1u);
    EXPECT_EQ(info.bit_count, 24u);
    EXPECT_EQ(info.compression, 0u);
    EXPECT_EQ(info.image_size, c.image_size);
    EXPECT_EQ(info.x_pixels_per_metre, 2834);
    EXPECT_EQ(info.y_pixels_per_metre, 2834);
    EXPECT_EQ(info.colours_used, 0u);
    EXPECT_EQ(info.colours_important, 0u);

    // The picture without its file header is what a resource-embedded bitmap would hold.
    EXPECT_EQ(c.file.size() - kBmpFileHeaderSize, 40u + c.image_size);
    // BmpPixels follows the offset and dimensions in the file's own headers, so this shows that
    // the rows end at the last byte: 54 + 50624 = 50678 for the preview picture.
    EXPECT_EQ(BmpPixels(c.file).End(), c.file.size());
  }
}

TEST(ArtBmp, EveryPixelIsPureGreen) {
  for (const BmpCase& c : AllBmps()) {
    SCOPED_TRACE(c.name);
    const Pixels24 px = BmpPixels(c.file);
    for (int y = 0; y < px.Height(); ++y) {
      for (int x = 0; x < px.Width(); ++x) {
        const Rgb p = px.At(x, y);
        // Green may have any value, so black passes as well. The first bad pixel ends the test
        // instead of logging up to 16800 failures for one picture.
        ASSERT_TRUE(p.red == 0 && p.blue == 0) << "at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace zelvar::art::test
