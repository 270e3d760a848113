#pragma once
// A top-level window of the program taken away by another client: destroyed,
// or unmapped where no window manager manages it (none would ever map it
// again). A managed window that is unmapped (iconified, or on another
// virtual desktop) is not lost: its manager shows it again; nor is one that
// was only reparented. Windows that select StructureNotifyMask see both
// events.

#include <X11/Xlib.h>

namespace zelvar::platform {

bool IsWindowLost(Display* display, Window window, const XEvent& event);

}  // namespace zelvar::platform
