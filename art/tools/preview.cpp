#include "preview.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace zelvar::art_tools {
namespace {

constexpr int kWidth = 150;
constexpr int kHeight = 112;
constexpr int kColumns = 13;
constexpr int kRows = 11;
constexpr int kPitch = 10;       // px between glyph centres, both ways
constexpr int kFirstX = 10;      // centre of the leftmost column
constexpr int kFirstY = 6;       // centre of the top row
constexpr int kBlackLeft = 4;    // columns kept black on the left
constexpr int kBlackRight = 13;  // and on the right
constexpr int kPeakGreen = 202;  // the brightest pixel after normalising

// Half the sheet's 24 px/em, with ink limits that keep a blurred glyph inside its 10 px slot
// and off the black margins.
constexpr double kEm = 12.0;
constexpr double kMaxInkWidth = 7.5;
constexpr double kMaxInkHeight = 8.5;

// Each glyph is drawn on its own small tile centred on the tile's middle, blurred there, then
// merged into the picture.
constexpr int kTile = 16;

constexpr std::u32string_view kAlphabet = U"1234567890aqwertyuiopsdfghjklzxcbnm";

// Brightness (of 255) of the glyphs above a run's head, nearest first.
constexpr std::array<int, 8> kTrail = {185, 150, 125, 105, 90, 76, 64, 54};

// Numerical Recipes' 32-bit LCG; the high half is used as it is the better mixed.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  int Below(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 16) % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_;
};

// Intensities kept at full precision until the end: coverage (0..255) x brightness (0..255)
// x blur weights (sum 16).
using Canvas = std::vector<std::int64_t>;

std::int64_t& At(Canvas& c, int width, int x, int y) {
  return c[static_cast<std::size_t>(y * width + x)];
}

// Renders one glyph at `brightness`, blurs it with the 3x3 binomial kernel and keeps the
// brighter value where it overlaps earlier glyphs.
void DrawGlyph(const FontRasterizer& font, char32_t code, int brightness, int centre_x,
               int centre_y, Canvas& picture) {
  const InkBox ink = font.Ink(code);
  const double em_y = std::min(kEm, kMaxInkHeight / ink.Height());
  const double em_x = std::min(em_y, kMaxInkWidth / ink.Width());
  const Coverage cov = font.Draw(code, {em_x, em_y, kTile / 2.0, kTile / 2.0}, kTile, kTile);

  constexpr std::array<int, 3> kWeights = {1, 2, 1};
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      std::int64_t sum = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= kTile || sy >= kTile) continue;
          sum += kWeights[static_cast<std::size_t>(dx + 1)] *
                 kWeights[static_cast<std::size_t>(dy + 1)] * cov.At(sx, sy);
        }
      }
      const int px = centre_x - kTile / 2 + x, py = centre_y - kTile / 2 + y;
      if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
      std::int64_t& dst = At(picture, kWidth, px, py);
      dst = std::max(dst, sum * brightness);
    }
  }
}

}  // namespace

GreenImage MakePreview(const FontRasterizer& font) {
  Canvas picture(static_cast<std::size_t>(kWidth * kHeight), 0);
  Lcg rng(0x5EED2A17u);
  for (int column = 0; column < kColumns; ++column) {
    const int x = kFirstX + column * kPitch;
    // Runs start above the picture by a random amount so the columns do not line up.
    int row = -rng.Below(4);
    while (row < kRows) {
      const int length = 2 + rng.Below(6);
      const int head = row + length - 1;
      for (int r = std::max(row, 0); r <= head && r < kRows; ++r) {
        const int above_head = head - r;
        const int brightness =
            above_head == 0
                ? 255
                : kTrail[static_cast<std::size_t>(std::min<int>(above_head, kTrail.size()) - 1)] -
                      rng.Below(16);
        const char32_t code =
            kAlphabet[static_cast<std::size_t>(rng.Below(static_cast<int>(kAlphabet.size())))];
        DrawGlyph(font, code, brightness, x, kFirstY + r * kPitch, picture);
      }
      row = head + 1 + 1 + rng.Below(4);  // gap of 1..4 empty rows
    }
  }

  const std::int64_t peak = *std::max_element(picture.begin(), picture.end());
  if (peak == 0) throw std::runtime_error("preview came out empty");
  GreenImage out(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::int64_t v = At(picture, kWidth, x, y);
      const bool in_margin = x < kBlackLeft || x >= kWidth - kBlackRight;
      if (in_margin && v != 0) throw std::runtime_error("preview ink in a black margin");
      out.At(x, y) = static_cast<std::uint8_t>((v * kPeakGreen + peak / 2) / peak);
    }
  }
  return out;
}

}  // namespace zelvar::art_tools
