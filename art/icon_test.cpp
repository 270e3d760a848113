// The program icon: directory, both images' headers and masks, and the green Z on black.

#include <gtest/gtest.h>

#include <vector>

#include "art/art.h"
#include "icon_rules_test_util.h"
#include "picture_bytes_test_util.h"

namespace zelvar::art::test {
namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;

struct IconImage {
  int side;
  std::size_t entry;  // index in the directory
};

// Kept in directory order, which the running offset in the directory test relies on.
const std::vector<IconImage> kImages = {{32, 0}, {16, 1}};

std::size_t EntryAt(std::size_t index) {
  return kDirectoryHeader + index * kDirectoryEntry;
}
// Bytes 12 to 15 of an entry hold the image's offset from the start of the file; for index 1 they
// are read at 6 + 16 + 12 = 34.
std::size_t ImageOffset(std::size_t index) {
  return Le32(MainIconIco(), EntryAt(index) + 12);
}

// Size of the 24-bit colour rows, each padded to 4 bytes: 96 * 32 = 3072 for side 32, 48 * 16 =
// 768 for side 16.
std::size_t XorBytes(int side) {
  return (static_cast<std::size_t>(side) * 3 + 3) / 4 * 4 * side;
}
// Size of the mask, one bit per pixel with the same padding: side 32 needs 4 bytes a row, 128 in
// all; side 16 needs 2, padded to 4, so 64.
std::size_t AndBytes(int side) {
  return (static_cast<std::size_t>(side + 7) / 8 + 3) / 4 * 4 * side;
}

// The 40 skips the info header. The height comes from the side, because the header's own height
// counts the mask rows too.
Pixels24 ImagePixels(const IconImage& image) {
  return Pixels24(MainIconIco(), ImageOffset(image.entry) + 40, image.side, image.side);
}

TEST(ProgramIcon, DirectoryListsA32AndA16PixelImage) {
  const Bytes ico = MainIconIco();
  EXPECT_EQ(Le16(ico, 0), 0u) << "reserved";
  EXPECT_EQ(Le16(ico, 2), 1u) << "type: icon";
  ASSERT_EQ(Le16(ico, 4), kImages.size());

  // The first image is expected right behind the directory, at 6 + 2 * 16 = 38. Each pass adds the
  // size the entry states, so a gap or an overlap fails at the next image: 38 + 3240 = 3278 for
  // the second.
  std::size_t expected_offset = kDirectoryHeader + kImages.size() * kDirectoryEntry;
  for (const IconImage& image : kImages) {
    SCOPED_TRACE(image.side);
    const std::size_t e = EntryAt(image.entry);
    EXPECT_EQ(ico[e], image.side);
    EXPECT_EQ(ico[e + 1], image.side);
    EXPECT_EQ(ico[e + 2], 0) << "no palette";
    EXPECT_EQ(ico[e + 3], 0) << "reserved";
    EXPECT_EQ(Le16(ico, e + 4), 1u) << "planes";
    EXPECT_EQ(Le16(ico, e + 6), 24u) << "bits per pixel";
    EXPECT_EQ(Le32(ico, e + 8), 40 + XorBytes(image.side) + AndBytes(image.side));
    EXPECT_EQ(ImageOffset(image.entry), expected_offset);
    expected_offset += Le32(ico, e + 8);
  }
  EXPECT_EQ(expected_offset, ico.size()) << "images fill the file exactly";
}

TEST(ProgramIcon, ImagesHave24BitHeadersWithRoomForTheMask) {
  for (const IconImage& image : kImages) {
    SCOPED_TRACE(image.side);
    const InfoHeader info = ReadInfoHeader(MainIconIco(), ImageOffset(image.entry));
    EXPECT_EQ(info.size, 40u);
    EXPECT_EQ(info.width, image.side);
    EXPECT_EQ(info.height, 2 * image.side) << "colour rows then mask rows";
    EXPECT_EQ(info.planes, 1u);
    EXPECT_EQ(info.bit_count, 24u);
    EXPECT_EQ(info.compression, 0u);
    EXPECT_EQ(info.image_size, XorBytes(image.side) + AndBytes(image.side));
  }
}

// A set mask bit would let the background show through, so zero bytes throughout mean a fully
// opaque icon.
TEST(ProgramIcon, MasksAreAllZeroSoEveryPixelIsOpaque) {
  const Bytes ico = MainIconIco();
  for (const IconImage& image : kImages) {
    SCOPED_TRACE(image.side);
    const std::size_t mask = ImagePixels(image).End();
    // Checked before the loop, which indexes the bytes without a bounds check.
    ASSERT_LE(mask + AndBytes(image.side), ico.size());
    for (std::size_t i = 0; i < AndBytes(image.side); ++i) EXPECT_EQ(ico[mask + i], 0) << i;
  }
}

TEST(ProgramIcon, GreenLetterCentredOnBlack) {
  for (const IconImage& image : kImages) {
    SCOPED_TRACE(image.side);
    const Pixels24 px = ImagePixels(image);
    // At already turns the bottom-up rows over, so the helper gets y counted from the top as it
    // requires.
    ExpectGreenLetterCentredOnBlack(image.side, [&](int x, int y) { return px.At(x, y); });
  }
}

}  // namespace
}  // namespace zelvar::art::test
