#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace zelvar::art_tools {

// Anti-aliased coverage, 0 (empty) .. 255 (fully inside the outline); row 0 is the top row.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> value;

  std::uint8_t At(int x, int y) const { return value[static_cast<std::size_t>(y * width + x)]; }
};

// Exact extent of a glyph's outline in ems, y growing upwards from the baseline.
struct InkBox {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;

  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
};

// How to draw a glyph: size in pixels per em along each axis (unequal sizes stretch it), and
// the canvas point, in pixels from the canvas's top-left corner, where the middle of its ink
// box lands. Positions may be fractional: the outline is rendered unhinted.
struct Placement {
  double em_x = 0;
  double em_y = 0;
  double centre_x = 0;
  double centre_y = 0;
};

// Renders single glyphs of one scalable font. Unhinted, so the output depends only on the
// font file, the placement and the FreeType rasteriser.
class FontRasterizer {
 public:
  // Throws std::runtime_error if the font cannot be opened.
  explicit FontRasterizer(const std::filesystem::path& font_file);
  ~FontRasterizer();
  FontRasterizer(const FontRasterizer&) = delete;
  FontRasterizer& operator=(const FontRasterizer&) = delete;

  // Throws std::runtime_error if the font has no outline for `code`.
  InkBox Ink(char32_t code) const;
  Coverage Draw(char32_t code, const Placement& placement, int width, int height) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvar::art_tools
