#pragma once
// The monitors of an X screen as the saver covers them: what RandR or
// Xinerama report, made into a set that never overlaps. Cloned outputs (two
// outputs showing the same part of the screen) are reported as monitors with
// the same or overlapping rectangles; a scene per reported monitor would
// draw the same place twice and let one scene's eraser cut into the other's
// glyphs.

#include <vector>

#include "platform/window.h"

namespace zelvar::platform {

// `reported` clipped to the screen (0, 0, width, height), without empty and
// overlapping ones. A monitor that others reported with it tile exactly is
// left out for them: RandR keeps reporting an output's own monitor beside
// the monitors `xrandr --setmonitor ... none` splits it into. Then, taken
// largest first, a monitor that overlaps one already kept is cut down to the
// part that lies beside it when that part is a rectangle, and left out when
// it is not. The kept monitors stay in the
// order they were reported. Never empty: with nothing left, the whole screen
// is one monitor. Every monitor gets `scale`.
std::vector<Monitor> NonOverlappingMonitors(const std::vector<Monitor>& reported, int width,
                                            int height, int scale);

}  // namespace zelvar::platform
