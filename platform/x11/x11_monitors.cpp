#include "platform/x11/x11_monitors.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/monitor_layout.h"

namespace zelvar::platform {
namespace {

// The root's RESOURCE_MANAGER text; empty when there is none.
std::string ResourceManagerText(Display* display, int screen) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // At most 4 MB (the length is in 32-bit units); a database is a few kB.
  const int status =
      XGetWindowProperty(display, RootWindow(display, screen), XA_RESOURCE_MANAGER, 0, 1L << 20,
                         False, XA_STRING, &type, &format, &count, &after, &data);
  std::string text;
  if (status == Success && data != nullptr && type == XA_STRING && format == 8) {
    text.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return text;
}

}  // namespace

X11MonitorSource ProbeMonitorSource(Display* display) {
  X11MonitorSource source;
  int event_base = 0;
  int error_base = 0;
  if (XRRQueryExtension(display, &event_base, &error_base) != 0) {
    source.randr_event_base = event_base;
    int major = 0;
    int minor = 0;
    if (XRRQueryVersion(display, &major, &minor) != 0) {
      source.randr_monitors = major > 1 || (major == 1 && minor >= 5);
    }
  }
  if (XineramaQueryExtension(display, &event_base, &error_base) != 0) {
    source.xinerama = XineramaIsActive(display) != 0;
  }
  return source;
}

int ReadXftDpi(Display* display, int screen) {
  const std::string text = ResourceManagerText(display, screen);
  if (text.empty()) return 0;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(text.c_str());
  if (database == nullptr) return 0;
  char* type = nullptr;
  XrmValue value{};
  int dpi = 0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr) {
    // Written as a whole or a decimal number ("192", "144.0").
    const std::string written(value.addr, value.size > 0 ? value.size - 1 : 0);
    char* end = nullptr;
    const double parsed = std::strtod(written.c_str(), &end);
    // Past any scale a display means (ScaleForDpi stops at 4) the number
    // only has to stay an int.
    if (end != written.c_str() && std::isfinite(parsed) && parsed > 0) {
      dpi = static_cast<int>(std::lround(std::min(parsed, 1e6)));
    }
  }
  XrmDestroyDatabase(database);
  return dpi;
}

std::vector<Monitor> ReadScreenMonitors(Display* display, int screen,
                                        const X11MonitorSource& source, int scale) {
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  std::vector<Monitor> reported;
  if (source.randr_monitors) {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    for (int i = 0; monitors != nullptr && i < count; ++i) {
      reported.push_back(
          {{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height}, scale});
    }
    if (monitors != nullptr) XRRFreeMonitors(monitors);
  }
  // Xinerama's screens are those of the display's only X screen.
  if (reported.empty() && source.xinerama && ScreenCount(display) == 1) {
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
    for (int i = 0; screens != nullptr && i < count; ++i) {
      reported.push_back(
          {{screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height}, scale});
    }
    if (screens != nullptr) XFree(screens);
  }
  std::vector<Monitor> monitors = NonOverlappingMonitors(reported, PixelRect{0, 0, width, height});
  // With nothing left, the whole screen is the one monitor.
  if (monitors.empty() && width > 0 && height > 0)
    monitors.push_back({{0, 0, width, height}, scale});
  return monitors;
}

void SelectMonitorChanges(Display* display, int screen, const X11MonitorSource& source) {
  if (source.randr_event_base == 0) return;
  // A monitor set or removed with `xrandr --setmonitor` is told by a
  // ConfigureNotify of the root alone (the caller selects it); outputs
  // switched on or off by their own notifies as well as a screen change.
  XRRSelectInput(display, RootWindow(display, screen),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

void StopMonitorChanges(Display* display, int screen, const X11MonitorSource& source) {
  if (source.randr_event_base != 0) XRRSelectInput(display, RootWindow(display, screen), 0);
}

bool IsMonitorChange(const X11MonitorSource& source, XEvent& event) {
  if (event.type == PropertyNotify) {
    return event.xproperty.atom == XA_RESOURCE_MANAGER;
  }
  if (event.type == ConfigureNotify) {
    // The root's own, not one of a child that the root's selection reports.
    if (event.xconfigure.window != event.xconfigure.event) return false;
    if (source.randr_event_base != 0) XRRUpdateConfiguration(&event);
    return true;
  }
  if (source.randr_event_base == 0) return false;
  if (event.type == source.randr_event_base + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&event);
    return true;
  }
  return event.type == source.randr_event_base + RRNotify;
}

}  // namespace zelvar::platform
