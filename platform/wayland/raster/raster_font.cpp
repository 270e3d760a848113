/*
 * Turns a font description into glyph bitmaps and blends them into a block of pixels. Construction
 * runs the fontconfig match, derives FreeType's loading flags from the result and opens the face
 * at the matched size. Measure and Draw both decode their text to code points and fetch each glyph
 * through one cache, so a drawn text advances by exactly its measured width. A count of living
 * fonts decides when fontconfig is shut down, and a second layer keeps one font for each integer
 * scale.
 */
#include "platform/wayland/raster/raster_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <stdexcept>

#include "platform/linux/desktop_style.h"

namespace zelvar::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 26.6 fixed point to whole pixels.
int RoundPixels(FT_Pos value) {
  // Adding 32, half of 64, before the shift rounds to nearest: 600 (9.375 pixels) gives 632 >> 6 =
  // 9, and 608 (9.5) gives 640 >> 6 = 10.
  return static_cast<int>((value + 32) >> 6);
}
int CeilPixels(FT_Pos value) {
  // Adding 63 carries any fraction up and leaves whole values alone: 897 gives 960 >> 6 = 15, but
  // 896, exactly 14 pixels, gives 959 >> 6 = 14.
  return static_cast<int>((value + 63) >> 6);
}

// What the matched fontconfig pattern says, with fontconfig's and Xft's
// defaults for what it leaves out.
struct MatchedFont {
  // Stays empty when the pattern names no file, which MatchFont turns into an exception.
  std::string file;
  int index = 0;
  double pixel_size = 0;
  bool antialias = true;
  bool hinting = true;
  int hint_style = FC_HINT_FULL;
  bool autohint = false;
  bool embolden = false;
  bool global_advance = true;
  bool embedded_bitmap = false;
  int rgba = FC_RGBA_UNKNOWN;
};

bool BoolOf(FcPattern* pattern, const char* object, bool fallback) {
  FcBool value = FcFalse;
  // Reads the first value only. A property that is absent or of another type counts as left out
  // and yields the fallback.
  return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch ? value != FcFalse
                                                                       : fallback;
}
int IntegerOf(FcPattern* pattern, const char* object, int fallback) {
  int value = 0;
  return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

MatchedFont MatchFont(const FontSpec& wanted) {
  const std::string name = FontPattern(wanted);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (pattern == nullptr) throw std::runtime_error("bad font pattern " + name);
  // The user's configuration rules go first and the defaults then fill what is still unset;
  // FcFontMatch expects both to have been applied.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // Released before the null check, so the throw below leaks nothing.
  FcPatternDestroy(pattern);
  if (match == nullptr) throw std::runtime_error("no font for " + name);

  MatchedFont font;
  FcChar8* file = nullptr;
  double size = 0;
  // The string belongs to the pattern, so it is copied into font.file before the match is
  // destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
    font.file = reinterpret_cast<const char*>(file);
  }
  font.index = IntegerOf(match, FC_INDEX, 0);
  font.pixel_size = FcPatternGetDouble(match, FC_PIXEL_SIZE, 0, &size) == FcResultMatch
                        ? size
                        : static_cast<double>(wanted.height_px);
  font.antialias = BoolOf(match, FC_ANTIALIAS, true);
  font.hinting = BoolOf(match, FC_HINTING, true);
  font.hint_style = IntegerOf(match, FC_HINT_STYLE, FC_HINT_FULL);
  font.autohint = BoolOf(match, FC_AUTOHINT, false);
  font.embolden = BoolOf(match, FC_EMBOLDEN, false);
  font.global_advance = BoolOf(match, FC_GLOBAL_ADVANCE, true);
  font.embedded_bitmap = BoolOf(match, FC_EMBEDDED_BITMAP, false);
  font.rgba = IntegerOf(match, FC_RGBA, FC_RGBA_UNKNOWN);
  FcPatternDestroy(match);
  // Tested only after the match has been destroyed, so that this throw leaks nothing either.
  if (font.file.empty()) throw std::runtime_error("no font file for " + name);
  return font;
}

// The glyph loading flags Xft derives from the same pattern; the advances
// (and so every measured width) depend on them.
FT_Int32 LoadFlags(const MatchedFont& font) {
  FT_Int32 flags = FT_LOAD_DEFAULT;
  // Antialiased text takes the outline even where the font carries a ready-made bitmap for the
  // size, unless the pattern asks for embedded bitmaps.
  if (font.antialias && !font.embedded_bitmap) flags |= FT_LOAD_NO_BITMAP;
  if (!font.hinting || font.hint_style == FC_HINT_NONE) flags |= FT_LOAD_NO_HINTING;
  // The order decides: no antialiasing outranks the hint style, and a style between none and full
  // takes the light target whatever the subpixel order. The LCD targets are thus reached only with
  // full hinting or none. They steer the hinting, not the drawing, as GlyphOf still renders one
  // coverage value per pixel.
  if (!font.antialias) {
    flags |= FT_LOAD_TARGET_MONO;
  } else if (font.hint_style > FC_HINT_NONE && font.hint_style < FC_HINT_FULL) {
    flags |= FT_LOAD_TARGET_LIGHT;
  } else if (font.rgba == FC_RGBA_RGB || font.rgba == FC_RGBA_BGR) {
    flags |= FT_LOAD_TARGET_LCD;
  } else if (font.rgba == FC_RGBA_VRGB || font.rgba == FC_RGBA_VBGR) {
    flags |= FT_LOAD_TARGET_LCD_V;
  }
  if (font.autohint) flags |= FT_LOAD_FORCE_AUTOHINT;
  if (!font.global_advance) flags |= FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
  return flags;
}

// Fontconfig's caches hold their memory through offsets a leak checker
// cannot follow, so they are let go (FcFini) when the last font goes; a font
// keeps no fontconfig object past its constructor, and the next font starts
// fontconfig afresh.
int live_fonts = 0;

// Mixes each channel by coverage out of 255, with 127 added to round to nearest. Coverage 0 keeps
// the lower colour and 255 gives the upper one exactly. For example, 0 over 200 at coverage 128 is
// (0 + 200 * 127 + 127) / 255 = 100. No channel can exceed 255 and spill into its neighbour, and
// the top byte comes out as 0.
std::uint32_t Blend(std::uint32_t under, Rgb over, unsigned coverage) {
  auto channel = [&](int shift) {
    const unsigned below = (under >> shift) & 0xFF;
    const unsigned above = (over >> shift) & 0xFF;
    return ((above * coverage + below * (255 - coverage) + 127) / 255) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

// The face must go before its library, because FT_Done_FreeType also frees the faces still open in
// it. The null checks cover a font whose constructor threw before both handles were open.
struct RasterFont::FreeType {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeType() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// freetype_ exists before the body runs, so a throw at any step below still releases whatever has
// been opened.
RasterFont::RasterFont(const FontSpec& font) : freetype_(std::make_unique<FreeType>()) {
  const MatchedFont matched = MatchFont(font);
  file_ = matched.file;
  load_flags_ = LoadFlags(matched);
  monochrome_ = !matched.antialias;
  embolden_ = matched.embolden;
  if (FT_Init_FreeType(&freetype_->library) != 0) {
    throw std::runtime_error("cannot start FreeType");
  }
  if (FT_New_Face(freetype_->library, file_.c_str(), matched.index, &freetype_->face) != 0) {
    throw std::runtime_error("cannot open font " + file_);
  }
  // FreeType takes the size in 64ths, rounded here to nearest: 12.3 becomes 787. Resolutions of 0
  // mean 72 dpi, where a point is one pixel, so the size is in pixels.
  const auto size = static_cast<FT_F26Dot6>(matched.pixel_size * 64.0 + 0.5);
  if (FT_Set_Char_Size(freetype_->face, size, size, 0, 0) != 0) {
    throw std::runtime_error("cannot size font " + file_);
  }
  const FT_Size_Metrics& metrics = freetype_->face->size->metrics;
  ascent_ = CeilPixels(metrics.ascender);
  // FreeType's descender is negative below the baseline, hence the sign change. Ascent and descent
  // are each rounded up, so LineHeight can exceed the rounded sum by a pixel.
  descent_ = CeilPixels(-metrics.descender);
}

// Defined here because unique_ptr needs the complete FreeType struct to delete it, and the header
// only declares it.
RasterFont::~RasterFont() = default;

RasterFont::FontconfigUse::FontconfigUse() {
  ++live_fonts;
}

RasterFont::FontconfigUse::~FontconfigUse() {
  if (--live_fonts == 0) FcFini();
}

// The reference stays valid while more glyphs are cached, since std::map does not move its
// elements.
const RasterFont::Glyph& RasterFont::GlyphOf(char32_t codepoint) {
  const auto found = glyphs_.find(codepoint);
  if (found != glyphs_.end()) return found->second;

  Glyph glyph;
  FT_Face face = freetype_->face;
  // A character the font lacks gets the font's own missing-glyph box, as
  // with Xft.
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  if (FT_Load_Glyph(face, index, load_flags_) == 0) {
    FT_GlyphSlot slot = face->glyph;
    // Emboldening also widens the advance, so it comes before the advance is read and the bitmap
    // rendered.
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    glyph.advance = RoundPixels(slot->advance.x);
    if (FT_Render_Glyph(slot, monochrome_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bitmap = slot->bitmap;
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.width = static_cast<int>(bitmap.width);
      glyph.rows = static_cast<int>(bitmap.rows);
      glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
      for (int y = 0; y < glyph.rows; ++y) {
        // Pitch is the signed distance in bytes between rows and can differ from the width because
        // of padding.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
          std::uint8_t value = 0;
          // The bitmap's own mode is asked, not monochrome_, because a glyph loaded as an embedded
          // bitmap keeps its format through rendering.
          if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // Eight pixels share a byte, the leftmost in the highest bit: x = 10 reads byte 1 with
            // mask 0x20.
            value = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
          } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // Stretches the grey levels to 0..255; with 256 levels the value is unchanged.
            value = static_cast<std::uint8_t>(row[x] * 255 / (bitmap.num_grays - 1));
          }
          glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] = value;
        }
      }
    }
  }
  // Failures are cached too and not retried: a glyph that did not load has no advance and no ink,
  // while one that did not render keeps its advance.
  return glyphs_.emplace(codepoint, std::move(glyph)).first->second;
}

int RasterFont::Measure(std::string_view text) {
  int width = 0;
  // Sums advances already rounded to whole pixels, just as Draw moves its pen.
  for (const char32_t codepoint : DecodeUtf8(text)) width += GlyphOf(codepoint).advance;
  return width;
}

void RasterFont::Draw(const PixelView& target, const PixelRect& clip, int left, int top,
                      std::string_view text, Rgb colour) {
  // Cutting the clip to the target once makes the bounds tests below enough to keep every write
  // inside the buffer.
  const PixelRect bounds = clip.Intersect(PixelRect{0, 0, target.width, target.height});
  if (bounds.Empty()) return;
  const int baseline = top + ascent_;
  int pen = left;
  for (const char32_t codepoint : DecodeUtf8(text)) {
    const Glyph& glyph = GlyphOf(codepoint);
    const int x0 = pen + glyph.left;
    // Rows count downwards but glyph.top counts up from the baseline: with the baseline at 20 and
    // a top of 11, the bitmap starts at row 9.
    const int y0 = baseline - glyph.top;
    for (int y = 0; y < glyph.rows; ++y) {
      const int ty = y0 + y;
      if (ty < bounds.top || ty >= bounds.bottom()) continue;
      for (int x = 0; x < glyph.width; ++x) {
        const int tx = x0 + x;
        if (tx < bounds.left || tx >= bounds.right()) continue;
        const unsigned coverage = glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x];
        if (coverage == 0) continue;
        std::uint32_t& pixel = target.At(tx, ty);
        pixel = Blend(pixel, colour, coverage);
      }
    }
    // The pen moves on even when the glyph was clipped away, so later letters keep their places.
    pen += glyph.advance;
  }
}

RasterFont& ScaledFont::At(int scale) {
  scale = std::max(scale, 1);
  // Creates an empty entry for a new scale. If opening the font throws, the entry stays null and
  // the next call tries again.
  std::unique_ptr<RasterFont>& font = fonts_[scale];
  if (!font) {
    FontSpec enlarged = spec_;
    enlarged.height_px *= scale;
    font = std::make_unique<RasterFont>(enlarged);
  }
  return *font;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      // The lead byte gives the number of continuation bytes, its own payload bits and the
      // smallest value that length may encode. E2 82 AC starts with value 2 and grows to 0x82,
      // then 0x20AC, which is above the minimum of 0x800.
      extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
      // A stray continuation byte or a lead from F8 up.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The continuation bytes must all be there.
    bool valid = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past the Unicode range: C0 AF decodes to 0x2F,
    // below the two-byte minimum of 0x80.
    if (valid && extra > 0 &&
        (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      // Resynchronise on the next byte.
      out.push_back(kReplacement);
      // Only the lead is given up, so the bytes after it are judged afresh: a cut-short E2 82
      // yields two replacements.
      ++i;
      continue;
    }
    out.push_back(value);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace zelvar::platform
