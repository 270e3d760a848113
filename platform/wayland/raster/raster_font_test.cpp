#include "platform/wayland/raster/raster_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvar::platform {
namespace {

FontSpec LabelFont() {
  FontSpec font;
  font.face = "Arial";
  font.height_px = 16;
  font.bold = true;
  return font;
}

// Widths the X11 backend measures with Xft for the same pattern on Debian 12
// (fonts-liberation2, the stock fontconfig settings). The About window's
// layout rests on them, so both backends must agree to the pixel.
TEST(RasterFont, MeasuresTextAsTheX11BackendDoes) {
  RasterFont font(LabelFont());
  EXPECT_NE(font.File().find("LiberationSans-Bold"), std::string::npos) << font.File();
  EXPECT_EQ(font.Ascent(), 15);
  EXPECT_EQ(font.LineHeight(), 19);

  struct Case {
    const char* text;
    int width;
  };
  const Case cases[] = {
      {"Please visit our site", 147},
      {"Link", 33},
      {"http://www.zelvar.example/", 200},
      {"WWWWW", 75},
      {"ij.,", 16},
      {"Gr\u00fc\u00dfe aus K\u00f6ln", 119},
      {"\u20ac 100", 40},
      {"http://www.zelvar.example/~p\u00e1gina", 261},
      {"\u6f22", 12},  // not in the font: its missing-glyph box
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(font.Measure(c.text), c.width) << c.text;

  // Every printable ASCII character, space to tilde.
  const std::vector<int> ascii = {
      4,  5,  8,  9,  9,  14, 12, 4,  5,  5,  6,  9,  4,  5,  4,  4,  9,  9, 9,  9,  9,  9,  9,  9,
      9,  9,  5,  5,  9,  9,  9,  10, 16, 12, 12, 12, 12, 11, 10, 12, 12, 4, 9,  12, 10, 13, 12, 12,
      11, 12, 12, 11, 10, 12, 11, 15, 11, 11, 10, 5,  4,  5,  9,  9,  5,  9, 10, 9,  10, 9,  5,  10,
      10, 4,  4,  9,  4,  14, 10, 10, 10, 10, 6,  9,  5,  10, 9,  12, 9,  9, 8,  6,  4,  6,  9};
  ASSERT_EQ(ascii.size(), 95u);
  for (int i = 0; i < 95; ++i) {
    const std::string character(1, static_cast<char>(' ' + i));
    EXPECT_EQ(font.Measure(character), ascii[static_cast<std::size_t>(i)]) << character;
  }
}

TEST(RasterFont, DrawsInTheColourOnlyInsideTheClip) {
  constexpr Rgb kFace = MakeRgb(212, 208, 200);
  constexpr Rgb kBlue = MakeRgb(0, 0, 255);
  RasterFont font(LabelFont());
  const int width = font.Measure("Link");
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(60) * 30, kFace);
  const PixelView view{pixels.data(), 60, 30, 60};

  // Cut off after the L's stem: the other letters must leave no ink.
  const PixelRect clip{5, 5, 5, font.LineHeight()};
  font.Draw(view, clip, 5, 5, "Link", kBlue);
  int solid = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) {
      const std::uint32_t pixel = view.At(x, y);
      if (!clip.Contains(x, y)) {
        ASSERT_EQ(pixel, kFace) << x << "," << y;
        continue;
      }
      solid += pixel == kBlue;
      // Antialiased edges lie between the background and the text's colour:
      // the blue channel never drops below the face's, red and green never
      // rise above it.
      EXPECT_GE(BlueOf(pixel), BlueOf(kFace));
      EXPECT_LE(RedOf(pixel), RedOf(kFace));
      EXPECT_LE(GreenOf(pixel), GreenOf(kFace));
    }
  }
  EXPECT_GT(solid, 10) << "the L's stem is solid blue";

  // Unclipped, the ink stays within the advance box give or take the side
  // bearings, and within the line.
  std::fill(pixels.begin(), pixels.end(), kFace);
  font.Draw(view, PixelRect{0, 0, 60, 30}, 5, 5, "Link", kBlue);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (view.At(x, y) == kFace) continue;
      EXPECT_GE(x, 5 - 1);
      EXPECT_LE(x, 5 + width);
      EXPECT_GE(y, 5);
      EXPECT_LT(y, 5 + font.LineHeight());
    }
  }
}

TEST(RasterFont, DrawsNothingOutsideTheTarget) {
  // The target is smaller than the clip and the text starts left of it: only
  // the target's own pixels may change (the sanitizer build catches the rest).
  RasterFont font(LabelFont());
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(12) * 8 + 4, 0xFFFFFF);
  const PixelView view{pixels.data(), 10, 8, 12};
  font.Draw(view, PixelRect{-100, -100, 200, 200}, -7, -6, "Wide text", 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 10; x < 12; ++x) {
      EXPECT_EQ(view.At(x, y), 0xFFFFFFu) << "the row's padding changed at " << x << "," << y;
    }
  }
  EXPECT_EQ(pixels.back(), 0xFFFFFFu);
}

TEST(DecodeUtf8, ReplacesWhatIsNotValid) {
  struct Case {
    const char* name;
    std::string text;
    std::u32string code_points;
  };
  const Case cases[] = {
      {"ascii", "Ab~", U"Ab~"},
      {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00e9\u20ac\U0001F600"},
      {"stray continuation", "a\x80z", U"a\ufffdz"},
      {"cut short", "a\xE2\x82", U"a\ufffd\ufffd"},
      {"overlong slash", "\xC0\xAF", U"\ufffd\ufffd"},
      {"surrogate", "\xED\xA0\x80", U"\ufffd\ufffd\ufffd"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\ufffd\ufffd\ufffd\ufffd"},
      {"invalid lead",
       "\xFF"
       "a",
       U"\ufffda"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.code_points) << c.name;
}

}  // namespace
}  // namespace zelvar::platform
