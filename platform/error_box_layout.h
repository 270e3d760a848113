#pragma once
// Where the error box's text, button and the box itself go, from the text,
// the font's measures and the screen's size, for the backends that draw
// their own box (X11, Wayland). Pure, so that it can be tested without a
// server. The box never leaves a screen of at least 320 x 240 pixels: lines
// are broken at spaces, words wider than the box at characters, and text past
// the last line that fits is cut with an ellipsis. A smaller screen gets the
// box laid out as for 320 x 240 at its top-left corner, so that the box keeps
// the size its text and button need (Return still dismisses what cannot be
// seen). The whole text goes to standard error elsewhere.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form_window.h"
#include "platform/image.h"

namespace zelvar::platform {

inline constexpr int kErrorBoxMargin = 16;
inline constexpr int kErrorBoxButtonWidth = 80;
inline constexpr int kErrorBoxButtonHeight = 26;
// The box's look, the same on both backends that draw it.
inline constexpr Rgb kErrorBoxFace = MakeRgb(0xF0, 0xF0, 0xF0);
inline constexpr Rgb kErrorBoxInk = MakeRgb(0, 0, 0);
inline constexpr Rgb kErrorBoxEdge = MakeRgb(0x80, 0x80, 0x80);
// Liberation Sans, 13 pixels, regular.
FontSpec ErrorBoxFont();

struct ErrorBoxLayout {
  std::vector<std::string> lines;
  // The box on the screen, in pixels.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // The OK button, in the box's coordinates.
  int button_x = 0;
  int button_y = 0;
};

// `measure` gives the advance width in pixels of UTF-8 text; `line_height`
// is the font's line height in pixels.
ErrorBoxLayout LayOutErrorBox(const std::string& text,
                              const std::function<int(std::string_view)>& measure, int line_height,
                              int screen_width, int screen_height);

}  // namespace zelvar::platform
