#pragma once
// The monitors of an X screen and their scale, read from the server: the
// RandR 1.5 monitors (which `xrandr --setmonitor` also defines), else the
// Xinerama screens, else the whole screen; the scale from Xft.dpi in the
// resource database, the same for every monitor, as toolkits on X11 take it.

#include <X11/Xlib.h>

#include <vector>

#include "platform/window.h"

namespace zelvar::platform {

// Which extensions this connection has, asked once per connection.
struct X11MonitorSource {
  bool randr_monitors = false;  // RandR 1.5 or later
  int randr_event_base = 0;     // of RandR at any version, 0 without it
  bool xinerama = false;
};
X11MonitorSource ProbeMonitorSource(Display* display);

// Xft.dpi from the RESOURCE_MANAGER property of the screen's root window as
// it is now (Xlib's XResourceManagerString() keeps the copy it read when the
// display was opened); 0 when it is unset or not a positive number, at most
// 1,000,000.
int ReadXftDpi(Display* display, int screen);

// The active monitors of `screen`, in root coordinates, without overlaps
// (see NonOverlappingMonitors), each with `scale`; the whole screen when
// none is reported.
std::vector<Monitor> ReadScreenMonitors(Display* display, int screen,
                                        const X11MonitorSource& source, int scale);

// Asks the server for the RandR events that tell of a change of the screen's
// size or outputs. The caller selects the rest on the root: StructureNotify
// (the root's ConfigureNotify also tells of `xrandr --setmonitor`), and
// PropertyChange (a new Xft.dpi is a PropertyNotify of RESOURCE_MANAGER).
void SelectMonitorChanges(Display* display, int screen, const X11MonitorSource& source);
// Takes that selection back.
void StopMonitorChanges(Display* display, int screen, const X11MonitorSource& source);

// Whether `event` (on the root) may mean that the monitors, the screen size
// or the scale changed. A RandR screen change or the root's own
// ConfigureNotify is also handed to Xlib, so that DisplayWidth() and
// DisplayHeight() report the new size.
bool IsMonitorChange(const X11MonitorSource& source, XEvent& event);

}  // namespace zelvar::platform
