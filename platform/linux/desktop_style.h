#pragma once
// How the Linux backends give a form its look: the values of the named
// colours and the fontconfig pattern of a label's font. Both backends use
// these, so the About window looks and lays out alike on X11 and Wayland.

#include <string>

#include "platform/form_window.h"
#include "platform/image.h"

namespace zelvar::platform {

// The value a form colour takes. There is no desktop-wide scheme to ask, so
// the named colours are those of the classic Windows scheme: button face
// RGB(212, 208, 200), window text black.
Rgb ResolveColour(const Colour& colour);

// The fontconfig pattern for `font`. A face the desktop may lack is asked
// for by a metric-compatible face that Debian ships (fonts-liberation2), so
// that text keeps the widths the layout was designed with: "Arial" becomes
// "Liberation Sans". height_px is the em size in pixels.
std::string FontPattern(const FontSpec& font);

}  // namespace zelvar::platform
