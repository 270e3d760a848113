#pragma once
// What the About window looks like wherever it is painted: its client size
// and background, where a user clicks, and the checks of the logo and the
// two labels on a client-area image (X11, Wayland, the software painter).

#include <cstddef>
#include <vector>

#include "platform/image.h"

namespace zelvar::testing {

inline constexpr int kAboutClientWidth = 292;
inline constexpr int kAboutClientHeight = 186;
inline constexpr platform::Rgb kAboutBackground = platform::MakeRgb(212, 208, 200);

// Where a user clicks, in client coordinates.
struct Point {
  int x;
  int y;
};
inline constexpr Point kOnLogo{151, 64};
inline constexpr Point kOnInvitation{148, 145};
inline constexpr Point kOnLink{149, 169};
inline constexpr Point kOnBackground{20, 60};  // left of the logo

// Clicks on the window in order, each step with the open requests made since
// the start: a step that wrongly opens something shows up as one too many in
// a later step's count.
struct ClickStep {
  const char* name;
  std::vector<Point> clicks;
  std::size_t opened_after;
};
std::vector<ClickStep> ClickSteps();

// The columns of one band of rows that are not the background colour.
struct Ink {
  int left = -1;  // -1: none
  int right = -1;
};
Ink InkIn(const platform::Image& client, int top, int height);

// The 150 x 112 logo, pixel for pixel, at (76, 8).
void ExpectLogo(const platform::Image& client);

// Both labels centred on the outer width 292 + 3 + 3 = 298 (a label's middle
// at 149, three pixels right of the client area's middle), in their own
// colours. With `may_be_cut`, a label whose ink spans the whole client area
// (a fallback font wider than the window) is not checked for centring.
void ExpectCentredLabels(const platform::Image& client, bool may_be_cut);

// The client area painted at scale 2 (584 x 372): the logo enlarged by whole
// pixels at (152, 16), both labels centred on twice the outer width, about
// twice as wide as at scale 1, and drawn at twice the font height rather than
// enlarged (their edges have pixels that differ within a 2 x 2 block).
void ExpectAboutAtScaleTwo(const platform::Image& client);

}  // namespace zelvar::testing
