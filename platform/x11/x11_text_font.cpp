/*
 * Ties an Xft font and an Xft colour to the lifetime of the objects that hold them. Both keep the
 * Display pointer for their destructors, so the connection must still be open when they go.
 */
#include "platform/x11/x11_text_font.h"

#include <stdexcept>

#include "platform/linux/desktop_style.h"

namespace zelvar::platform {
X11TextFont::X11TextFont(Display* display, int screen, const FontSpec& font)
    : display_(display), font_(XftFontOpenName(display, screen, FontPattern(font).c_str())) {
  // A throw here skips the destructor, so XftFontClose never gets a null font.
  if (font_ == nullptr) throw std::runtime_error("no font for " + FontPattern(font));
}

X11TextFont::~X11TextFont() {
  XftFontClose(display_, font_);
}

int X11TextFont::Measure(const std::string& text) const {
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display_, font_, reinterpret_cast<const FcChar8*>(text.data()),
                     static_cast<int>(text.size()), &extents);
  // The advance, not the inked width: trailing spaces count.
  return extents.xOff;
}

X11TextColour::X11TextColour(Display* display, Visual* visual, Colormap colormap, Rgb rgb)
    : display_(display), visual_(visual), colormap_(colormap) {
  // XRender channels are 16 bits: 0xAB becomes 0xABAB.
  const XRenderColor value{static_cast<unsigned short>(RedOf(rgb) * 0x101),
                           static_cast<unsigned short>(GreenOf(rgb) * 0x101),
                           static_cast<unsigned short>(BlueOf(rgb) * 0x101), 0xFFFF};
  XftColorAllocValue(display_, visual_, colormap_, &value, &colour_);
}

X11TextColour::~X11TextColour() {
  // Must name the visual and colormap the colour was allocated with.
  XftColorFree(display_, visual_, colormap_, &colour_);
}

}  // namespace zelvar::platform
