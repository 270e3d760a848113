/*
 * Judges pictures of the About window's client area by their pixels. Logo checks compare with the
 * decoded bitmap, while label checks first find the leftmost and rightmost ink in a band of rows
 * and derive centring, width and colour from it. This tolerates small differences between fonts,
 * which an exact comparison would not. The checks at scale 2 also tell text drawn larger from text
 * merely enlarged.
 */
#include "tests/support/about_layout.h"

#include <gtest/gtest.h>

#include "art/art.h"

namespace zelvar::testing {

std::vector<ClickStep> ClickSteps() {
  // The counts are running totals: three single hits give 3, three clicks on the link raise that
  // to 6, and the last step adds none. Its x of 74 is two pixels short of the logo's left edge at
  // 76.
  return {
      {"background", {kOnBackground}, 0},
      {"logo", {kOnLogo}, 1},
      {"invitation", {kOnInvitation}, 2},
      {"link", {kOnLink}, 3},
      {"three on the link", {kOnLink, kOnLink, kOnLink}, 6},
      {"just left of the logo", {Point{74, 60}}, 6},
  };
}

// Scans the full width of rows top to top + height - 1. A band without ink leaves both ends at -1,
// so callers check left before using it.
Ink InkIn(const platform::Image& client, int top, int height) {
  Ink ink;
  for (int y = top; y < top + height; ++y) {
    for (int x = 0; x < client.width; ++x) {
      if (client.At(x, y) == kAboutBackground) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
    }
  }
  return ink;
}

void ExpectLogo(const platform::Image& client) {
  const platform::Image logo = platform::DecodeBmp(art::MiniBmpFile());
  ASSERT_EQ(logo.width, 150);
  ASSERT_EQ(logo.height, 112);
  // Counts the differences and reports them once, rather than failing for each pixel.
  int differing = 0;
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) differing += client.At(76 + x, 8 + y) != logo.At(x, y);
  }
  EXPECT_EQ(differing, 0) << "pixels of the logo at (76, 8) that differ from MINIBMP";
}

void ExpectCentredLabels(const platform::Image& client, bool may_be_cut) {
  // The ink lies within a pixel or two of the label's edges (the glyphs'
  // side bearings).
  struct Row {
    const char* name;
    int top;
    platform::Rgb colour;  // of the text's solid strokes
  };
  for (const Row& row : {Row{"invitation", 136, platform::MakeRgb(0, 0, 0)},
                         Row{"link", 160, platform::MakeRgb(0, 0, 255)}}) {
    SCOPED_TRACE(row.name);
    const Ink ink = InkIn(client, row.top, 19);
    ASSERT_GE(ink.left, 0);
    const bool cut_on_both_sides = ink.left == 0 && ink.right == kAboutClientWidth - 1;
    if (!may_be_cut || !cut_on_both_sides) {
      // The right end is inclusive, so a label centred on 149 has ends that add up to 297. Ends of
      // 75 and 221 give 296, within the tolerance.
      EXPECT_NEAR(ink.left + ink.right, 2 * 149 - 1, 3);
    }
    bool coloured = false;
    for (int x = ink.left; x <= ink.right; ++x) {
      coloured = coloured || client.At(x, row.top + 9) == row.colour;
    }
    EXPECT_TRUE(coloured) << "no pixel of the text's own colour";
  }
  // "Please visit our site" is 147 pixels wide: its left edge is
  // (298 - 147) / 2 = 75, and the P stands a pixel or two inside it.
  const Ink invitation = InkIn(client, 136, 19);
  EXPECT_GE(invitation.left, 75);
  EXPECT_LE(invitation.left, 77);
  EXPECT_LE(invitation.right, 75 + 147 - 1);
}

void ExpectAboutAtScaleTwo(const platform::Image& client) {
  ASSERT_EQ(client.width, 2 * kAboutClientWidth);
  ASSERT_EQ(client.height, 2 * kAboutClientHeight);
  EXPECT_EQ(client.At(0, 0), kAboutBackground);
  EXPECT_EQ(client.At(client.width - 1, client.height - 1), kAboutBackground);
  const platform::Image logo = platform::DecodeBmp(art::MiniBmpFile());
  int differing = 0;
  for (int y = 0; y < 2 * logo.height; ++y) {
    for (int x = 0; x < 2 * logo.width; ++x) {
      // Halving the coordinates maps each 2 x 2 block to one source pixel.
      differing += client.At(152 + x, 16 + y) != logo.At(x / 2, y / 2);
    }
  }
  EXPECT_EQ(differing, 0) << "pixels of the logo at (152, 16) that differ from MINIBMP enlarged";
  struct Row {
    const char* name;
    int top;  // at scale 1
    platform::Rgb colour;
  };
  for (const Row& row : {Row{"invitation", 136, platform::MakeRgb(0, 0, 0)},
                         Row{"link", 160, platform::MakeRgb(0, 0, 255)}}) {
    SCOPED_TRACE(row.name);
    const Ink ink = InkIn(client, 2 * row.top, 38);
    ASSERT_GE(ink.left, 0);
    EXPECT_NEAR(ink.left + ink.right, 4 * 149 - 1, 6);
    // The 2 x 2 blocks that are not one colour, and the strokes' own colour.
    int mixed = 0;
    int coloured = 0;
    for (int y = 2 * row.top; y < 2 * row.top + 38; y += 2) {
      // Rounds an odd left end down, such as 151 to 150, so the blocks line up with those of an
      // enlarged picture, where each would be one colour.
      for (int x = ink.left & ~1; x + 1 <= ink.right; x += 2) {
        const platform::Rgb p = client.At(x, y);
        mixed +=
            p != client.At(x + 1, y) || p != client.At(x, y + 1) || p != client.At(x + 1, y + 1);
        coloured += p == row.colour;
      }
    }
    EXPECT_GT(mixed, 20) << "the text is an enlarged picture, not drawn at twice the height";
    EXPECT_GT(coloured, 50) << "no strokes in the text's own colour";
  }
  // "Please visit our site" is 147 pixels wide at scale 1; at twice the font
  // height it is about 294.
  const Ink invitation = InkIn(client, 2 * 136, 38);
  EXPECT_NEAR(invitation.right - invitation.left, 2 * 145, 12);
}

}  // namespace zelvar::testing
