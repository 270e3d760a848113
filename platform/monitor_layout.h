#pragma once
// The monitors a desktop reports, made into the set a saver window covers:
// one that never overlaps and still holds every pixel of every reported
// monitor. Cloned outputs (two outputs showing the same part of the screen)
// are reported as monitors with the same or overlapping rectangles; a scene
// per reported monitor would draw the same place twice and let one scene's
// eraser cut into the other's glyphs, and a monitor left out for its
// overlap would stay black where nothing else covers it.

#include <vector>

#include "platform/pixel_rect.h"
#include "platform/window.h"

namespace zelvar::platform {

// `reported` clipped to `bounds`, without empty ones, laid so that none
// overlaps another and their union is the union of what was reported within
// `bounds`:
// - A monitor that others reported with it tile exactly is left out for
//   them: X11 RandR keeps reporting an output's own monitor beside the
//   monitors `xrandr --setmonitor ... none` splits it into.
// - Then, taken largest first (the earlier reported first among equals), a
//   monitor keeps the part of it that no monitor taken before holds, cut
//   into rectangles at each one it overlaps (the band above it, the parts
//   left and right of it, the band below it, in that order), each at the
//   monitor's own scale; one wholly inside those taken before is left out.
// The result keeps the order of `reported`, a monitor's parts in its place.
// Empty when nothing reported lies in `bounds`.
std::vector<Monitor> NonOverlappingMonitors(const std::vector<Monitor>& reported,
                                            const PixelRect& bounds);

}  // namespace zelvar::platform
