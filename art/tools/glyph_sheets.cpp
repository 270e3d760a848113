#include "glyph_sheets.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelvar::art_tools {
namespace {

constexpr int kCellSide = 20;
constexpr int kCellCount = 41;
constexpr int kSheetHeight = kCellSide * kCellCount + 2;
constexpr char32_t kBlank = U' ';

// Keyboard order, as the rain picks glyphs by cell index. The apostrophe is drawn with the
// turned-comma quotation mark so it reads as a raised tick.
constexpr std::u32string_view kCellGlyphs = U"1234567890aqwertyuiop[]sdfghjkl;\u2018zxc b nm";
static_assert(kCellGlyphs.size() == kCellCount);
constexpr char32_t kRaisedGlyph = U'\u2018';

// Anti-aliasing steps of the dim sheet; 160 is solid ink.
constexpr std::array<int, 17> kDimLevels = {0,  10,  20,  30,  40,  50,  60,  70, 80,
                                            90, 100, 110, 120, 131, 141, 151, 160};

// At 24 px/em the font's bold stems are about 3.4 px wide.
constexpr double kEm = 24.0;
// First-guess ink box limits in pixels; the search below settles the exact fit.
constexpr double kMinInkHeight = 10.0;
constexpr double kMaxInkHeight = 17.5;
constexpr double kMinInkWidth = 4.2;
constexpr double kMaxInkWidth = 16.0;

// Glyphs are rendered on a canvas this much larger on every side than the cell, so that ink
// which would be clipped by the cell edge is seen and rejected.
constexpr int kPad = 4;
constexpr int kCanvasSide = kCellSide + 2 * kPad;

std::uint8_t DimLevel(std::uint8_t coverage) {
  // Nearest level to coverage * 160 / 255, compared scaled by 255 to stay in integers.
  int best = 0;
  for (int level : kDimLevels) {
    if (std::abs(level * 255 - coverage * 160) < std::abs(best * 255 - coverage * 160)) {
      best = level;
    }
  }
  return static_cast<std::uint8_t>(best);
}

std::uint8_t BrightLevel(std::uint8_t dim) {
  return static_cast<std::uint8_t>(dim <= 49 ? 0 : (dim - 49) * 255 / 115);
}

// A glyph quantised to dim levels on the padded canvas.
struct Candidate {
  GreenImage dim{kCanvasSide, kCanvasSide};
};

// Whether the glyph meets the sheet's layout rules: ink confined to columns and rows 1..19 of
// the cell, and its bright-sheet body 5..19 wide, 8..19 tall, starting in rows 1..8, ending in
// rows 12..19, with its middle in columns 8..10.
bool FitsCell(const Candidate& c) {
  int left = kCanvasSide, right = -1, top = kCanvasSide, bottom = -1;
  for (int y = 0; y < kCanvasSide; ++y) {
    for (int x = 0; x < kCanvasSide; ++x) {
      const std::uint8_t g = c.dim.At(x, y);
      if (g == 0) continue;
      const int cx = x - kPad, cy = y - kPad;
      if (cx < 1 || cx >= kCellSide || cy < 1 || cy >= kCellSide) return false;
      if (BrightLevel(g) == 0) continue;
      left = std::min(left, cx);
      right = std::max(right, cx);
      top = std::min(top, cy);
      bottom = std::max(bottom, cy);
    }
  }
  if (right < 0) return false;
  const int width = right - left + 1, height = bottom - top + 1;
  const int twice_middle = left + right;
  return width >= 5 && height >= 8 && top <= 8 && bottom >= 12 && twice_middle >= 16 &&
         twice_middle <= 20;
}

Candidate Render(const FontRasterizer& font, char32_t code, const Placement& p) {
  const Coverage coverage = font.Draw(code, p, kCanvasSide, kCanvasSide);
  Candidate c;
  for (std::size_t i = 0; i < coverage.value.size(); ++i) {
    c.dim.green[i] = DimLevel(coverage.value[i]);
  }
  return c;
}

// Vertical centres to try, best first. Glyphs sit around the middle of rows 1..19, nudged by
// a per-cell amount so that neighbouring cells do not share a baseline; the raised glyph sits
// as high as the rules allow.
std::vector<double> CentreRows(int cell, char32_t code) {
  std::vector<double> rows;
  if (code == kRaisedGlyph) {
    for (double y = 4.0; y <= 10.5; y += 0.25) rows.push_back(y);
    return rows;
  }
  const double nudge = ((cell * 5 + 3) % 7 - 3) * 0.5;
  const double preferred = 10.5 + nudge;
  rows.push_back(preferred);
  for (double d = 0.25; d <= 4.0; d += 0.25) {
    rows.push_back(preferred + d);
    rows.push_back(preferred - d);
  }
  return rows;
}

Candidate FitGlyph(const FontRasterizer& font, int cell, char32_t code) {
  const InkBox ink = font.Ink(code);
  const double height = ink.Height() * kEm, width = ink.Width() * kEm;
  double em_y = kEm;
  if (height > kMaxInkHeight) em_y = kEm * kMaxInkHeight / height;
  if (height < kMinInkHeight) em_y = kEm * kMinInkHeight / height;
  double em_x = em_y;
  if (width * em_x / kEm > kMaxInkWidth) em_x = kEm * kMaxInkWidth / width;
  if (width * em_x / kEm < kMinInkWidth) em_x = kEm * kMinInkWidth / width;

  const std::vector<double> rows = CentreRows(cell, code);
  for (double stretch_x : {1.0, 1.06, 1.12, 1.18, 1.24, 0.94, 0.88}) {
    for (double stretch_y : {1.0, 0.95, 1.05}) {
      for (double centre_x : {10.0, 9.5, 9.75, 10.25}) {
        for (double centre_y : rows) {
          const Placement p{em_x * stretch_x, em_y * stretch_y, centre_x + kPad, centre_y + kPad};
          Candidate c = Render(font, code, p);
          if (FitsCell(c)) return c;
        }
      }
    }
  }
  throw std::runtime_error("no placement fits cell " + std::to_string(cell));
}

}  // namespace

GreenImage MakeDimSheet(const FontRasterizer& font) {
  GreenImage sheet(kCellSide, kSheetHeight);
  for (int cell = 0; cell < kCellCount; ++cell) {
    const char32_t code = kCellGlyphs[static_cast<std::size_t>(cell)];
    if (code == kBlank) continue;
    const Candidate c = FitGlyph(font, cell, code);
    for (int y = 0; y < kCellSide; ++y) {
      for (int x = 0; x < kCellSide; ++x) {
        sheet.At(x, cell * kCellSide + y) = c.dim.At(x + kPad, y + kPad);
      }
    }
  }
  return sheet;
}

GreenImage MakeBrightSheet(const GreenImage& dim) {
  GreenImage bright = dim;
  for (std::uint8_t& g : bright.green) g = BrightLevel(g);
  return bright;
}

}  // namespace zelvar::art_tools
