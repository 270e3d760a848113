#pragma once
// Label text drawn in software: the font is found through fontconfig from
// the same pattern the X11 backend gives Xft, and its glyphs are loaded with
// FreeType the way Xft loads them (the matched pattern's hinting, hint style,
// antialiasing, autohint, embolden and global-advance settings), so a text
// measures the same number of pixels on both backends and the About window
// lays out alike.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form_window.h"
#include "platform/image.h"
#include "platform/wayland/raster/pixel_view.h"

namespace zelvar::platform {

// An opened font. Text is UTF-8; a byte that does not start a valid sequence
// stands for U+FFFD.
class RasterFont {
 public:
  // Throws std::runtime_error when fontconfig finds no font at all or
  // FreeType cannot open the one it names.
  explicit RasterFont(const FontSpec& font);
  ~RasterFont();
  RasterFont(const RasterFont&) = delete;
  RasterFont& operator=(const RasterFont&) = delete;

  // The advance width of `text` in pixels, without kerning: where the next
  // character would start.
  int Measure(std::string_view text);
  // Distance from the top of a line to the baseline, and the line's height.
  int Ascent() const { return ascent_; }
  int LineHeight() const { return ascent_ + descent_; }
  // The file fontconfig chose, for error messages and tests.
  const std::string& File() const { return file_; }

  // Draws `text` on the line whose top is `top`, the pen starting at `left`,
  // blending `colour` over the pixels already there by each glyph's
  // coverage; nothing outside `clip` changes.
  void Draw(const PixelView& target, const PixelRect& clip, int left, int top,
            std::string_view text, Rgb colour);

 private:
  struct Glyph {
    int advance = 0;  // whole pixels
    int left = 0;     // bitmap's left edge from the pen
    int top = 0;      // bitmap's top row above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // width * rows, 0 (none) to 255 (full)
  };
  struct FreeType;  // the library and face handles
  // Counts the fonts alive; the last one to go finishes fontconfig. First
  // member, so that a constructor that throws counts down too.
  struct FontconfigUse {
    FontconfigUse();
    ~FontconfigUse();
    FontconfigUse(const FontconfigUse&) = delete;
    FontconfigUse& operator=(const FontconfigUse&) = delete;
  };

  const Glyph& GlyphOf(char32_t codepoint);

  FontconfigUse fontconfig_use_;
  std::unique_ptr<FreeType> freetype_;
  std::string file_;
  std::int32_t load_flags_ = 0;
  bool monochrome_ = false;
  bool embolden_ = false;
  int ascent_ = 0;
  int descent_ = 0;
  std::map<char32_t, Glyph> glyphs_;
};

// One font at each scale a window is painted at: at scale s the font of s
// times the height, opened when first needed (and so throwing then as
// RasterFont does).
class ScaledFont {
 public:
  explicit ScaledFont(FontSpec font) : spec_(std::move(font)) {}
  RasterFont& At(int scale);

 private:
  FontSpec spec_;
  std::map<int, std::unique_ptr<RasterFont>> fonts_;  // by scale
};

// The code points of UTF-8 `text`; a byte that does not start a valid
// sequence (overlong, surrogate, beyond U+10FFFF, cut short) becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace zelvar::platform
