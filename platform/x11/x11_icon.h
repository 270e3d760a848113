#pragma once
// The program icon as window managers read it (_NET_WM_ICON).

#include <X11/Xlib.h>

#include <span>
#include <vector>

#include "platform/x11/ico_decoder.h"

namespace zelvar::platform {

// _NET_WM_ICON's value: for each image its width, its height, then its ARGB
// pixels row by row, one CARDINAL each. Xlib passes 32-bit properties as
// longs, whatever their size.
std::vector<long> NetWmIconValue(const std::vector<IconImage>& images);

// Sets _NET_WM_ICON from every image of an .ico file's bytes.
void SetWindowIcon(Display* display, Window window, std::span<const unsigned char> ico);

// Sets _NET_WM_ICON from both images of the program icon (art::MainIconIco).
void SetProgramIcon(Display* display, Window window);

}  // namespace zelvar::platform
