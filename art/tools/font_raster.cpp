/*
 * Turns single characters into anti-aliased coverage maps with FreeType. Measuring and drawing
 * both start by loading the unscaled outline into the face's one glyph slot; drawing then scales,
 * centres and rasterises that outline in place. Because the slot is shared, calls on one object
 * must not overlap, even though the methods are const.
 */
#include "font_raster.h"

#include <ft2build.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

namespace zelvar::art_tools {

struct FontRasterizer::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  // The glyph's outline in font units, in the face's glyph slot (overwritten by the next load).
  FT_Outline* LoadOutline(char32_t code) const {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 means the font lacks the character. FT_LOAD_NO_SCALE keeps the outline in font
    // units, so no pixel size has to be set on the face and no hinting is applied.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      throw std::runtime_error("font has no outline for U+" + std::to_string(code));
    }
    return &face->glyph->outline;
  }
};

FontRasterizer::FontRasterizer(const std::filesystem::path& font_file)
    : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("FreeType init failed");
  if (FT_New_Face(impl_->library, font_file.string().c_str(), 0, &impl_->face) != 0 ||
      !FT_IS_SCALABLE(impl_->face)) {
    // The destructor does not run when a constructor throws, so the library is released here; that
    // also closes a face that opened but is not scalable.
    FT_Done_FreeType(impl_->library);
    throw std::runtime_error("cannot open scalable font " + font_file.string());
  }
}

FontRasterizer::~FontRasterizer() {
  // The face goes first, because closing the library destroys its faces and would leave this
  // pointer dangling.
  FT_Done_Face(impl_->face);
  FT_Done_FreeType(impl_->library);
}

InkBox FontRasterizer::Ink(char32_t code) const {
  FT_BBox box;
  FT_Outline_Get_BBox(impl_->LoadOutline(code), &box);
  const double em = impl_->face->units_per_EM;
  return {static_cast<double>(box.xMin) / em, static_cast<double>(box.yMin) / em,
          static_cast<double>(box.xMax) / em, static_cast<double>(box.yMax) / em};
}

Coverage FontRasterizer::Draw(char32_t code, const Placement& placement, int width,
                              int height) const {
  FT_Outline* outline = impl_->LoadOutline(code);
  // Font units -> 26.6 pixels; the matrix is 16.16 fixed point.
  const double units_to_26_6 = 64.0 * 65536.0 / impl_->face->units_per_EM;
  // For example, 24 px per em with 2048 units per em gives 49152, which is 0.75 in 16.16; 2048
  // units then become 1536, or 24 px in 26.6.
  FT_Matrix scale{std::lround(placement.em_x * units_to_26_6), 0, 0,
                  std::lround(placement.em_y * units_to_26_6)};
  // This alters the outline in the slot itself, which is harmless because LoadOutline reloads it
  // on every call.
  FT_Outline_Transform(outline, &scale);

  FT_BBox box;
  FT_Outline_Get_BBox(outline, &box);
  // The rasteriser's y axis points up from the canvas's bottom edge.
  const FT_Pos target_x = std::lround(placement.centre_x * 64.0);
  // On a canvas 28 px high, a centre 14.5 px from the top lies 13.5 px above the bottom, or 864 in
  // 26.6 units.
  const FT_Pos target_y = std::lround((height - placement.centre_y) * 64.0);
  FT_Outline_Translate(outline, target_x - (box.xMin + box.xMax) / 2,
                       target_y - (box.yMin + box.yMax) / 2);

  // The buffer must start zeroed, since FreeType draws into the bitmap it is given without
  // clearing it.
  Coverage out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
  FT_Bitmap bitmap{};
  bitmap.rows = static_cast<unsigned>(height);
  bitmap.width = static_cast<unsigned>(width);
  // A positive pitch means top row first, and a pitch equal to the width means no padding, which
  // is the layout Coverage::At indexes.
  bitmap.pitch = width;
  bitmap.buffer = out.value.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  if (FT_Outline_Get_Bitmap(impl_->library, outline, &bitmap) != 0) {
    throw std::runtime_error("rasterising U+" + std::to_string(code) + " failed");
  }
  return out;
}

}  // namespace zelvar::art_tools
