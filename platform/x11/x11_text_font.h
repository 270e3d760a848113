#pragma once
// Fonts and text colours for the X11 controls, through Xft and fontconfig.

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/form_window.h"

namespace zelvar::platform {

// An opened font. Text is UTF-8.
class X11TextFont {
 public:
  // Throws std::runtime_error when fontconfig finds no font at all.
  X11TextFont(Display* display, int screen, const FontSpec& font);
  ~X11TextFont();
  X11TextFont(const X11TextFont&) = delete;
  X11TextFont& operator=(const X11TextFont&) = delete;

  // The advance width of `text`: where the next character would start.
  int Measure(const std::string& text) const;
  // Distance from the top of a line to the baseline, and the line's height.
  int Ascent() const { return font_->ascent; }
  int LineHeight() const { return font_->ascent + font_->descent; }
  XftFont* get() const { return font_; }

 private:
  Display* display_;
  XftFont* font_;
};

// A colour allocated for drawing text on one visual and colormap.
class X11TextColour {
 public:
  X11TextColour(Display* display, Visual* visual, Colormap colormap, Rgb rgb);
  ~X11TextColour();
  X11TextColour(const X11TextColour&) = delete;
  X11TextColour& operator=(const X11TextColour&) = delete;

  const XftColor* get() const { return &colour_; }

 private:
  Display* display_;
  Visual* visual_;
  Colormap colormap_;
  XftColor colour_{};
};

}  // namespace zelvar::platform
