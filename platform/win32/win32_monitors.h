#pragma once
// The desktop's monitors as Windows reports them, for the saver window that
// covers them all. Everything is in physical pixels (the program is DPI
// aware per monitor) and in virtual-screen coordinates, where the primary
// monitor's top-left corner is (0, 0) and monitors left of or above it have
// negative coordinates.

#include <windows.h>

#include <vector>

#include "platform/pixel_rect.h"
#include "platform/window.h"

namespace zelvar::platform {

// Its rectangle is the one around every monitor (SM_XVIRTUALSCREEN ...).
struct DesktopLayout : PixelRect {
  // Every monitor's rectangle and scale, in enumeration order; never empty.
  std::vector<Monitor> monitors;
  bool operator==(const DesktopLayout&) const = default;
};

// The layout now: the monitors laid so that none overlaps another
// (NonOverlappingMonitors). A monitor's scale comes from its effective DPI
// (GetDpiForMonitor, looked up at run time; 96 where the system lacks it).
// When no monitor is enumerated, the one monitor is the whole virtual screen
// at the scale of the system DPI.
DesktopLayout CurrentDesktopLayout();

// `layout`'s monitors in the coordinates of a window whose client area's
// top-left corner is at `origin` (virtual-screen coordinates) and whose
// client area is `width` x `height`, each cut to that area; monitors left
// with nothing of the area are dropped.
std::vector<Monitor> MonitorsInWindow(const DesktopLayout& layout, POINT origin, int width,
                                      int height);

}  // namespace zelvar::platform
