/*
 * Resolves a form's named colours and font faces to concrete values with a switch and a small
 * alias table, and keeps no state between calls.
 */
#include "platform/linux/desktop_style.h"

namespace zelvar::platform {
namespace {

struct FaceAlias {
  const char* face;
  const char* metric_compatible;
};
constexpr FaceAlias kFaceAliases[] = {
    {"Arial", "Liberation Sans"},
};

}  // namespace

Rgb ResolveColour(const Colour& colour) {
  if (!colour.is_system) return colour.rgb;
  switch (colour.system) {
    case SystemColour::ButtonFace:
      return MakeRgb(212, 208, 200);
    case SystemColour::WindowText:
      return MakeRgb(0, 0, 0);
  }
  return colour.rgb;
}

// Builds the face first, then the options: bold Arial at 13 pixels gives "Liberation
// Sans:bold:pixelsize=13", and a face without an alias passes through unchanged.
std::string FontPattern(const FontSpec& font) {
  std::string face = font.face;
  for (const FaceAlias& alias : kFaceAliases) {
    if (face == alias.face) face = alias.metric_compatible;
  }
  std::string pattern = face;
  if (font.bold) pattern += ":bold";
  pattern += ":pixelsize=" + std::to_string(font.height_px);
  return pattern;
}

}  // namespace zelvar::platform
