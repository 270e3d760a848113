#include "platform/x11/x11_window_loss.h"

namespace zelvar::platform {
namespace {

// Window managers put WM_STATE on every window they manage (ICCCM 4.1.3.1);
// override-redirect windows never get one.
bool IsManaged(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  const bool found = XGetWindowProperty(display, window, wm_state, 0, 2, False, wm_state, &type,
                                        &format, &count, &after, &data) == Success &&
                     type == wm_state && count > 0;
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

bool IsWindowLost(Display* display, Window window, const XEvent& event) {
  if (event.type == DestroyNotify) return event.xdestroywindow.window == window;
  if (event.type == UnmapNotify && event.xunmap.window == window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return true;  // destroyed since
    // Reparenting a mapped window (a window manager starting) unmaps and
    // maps it again in one request: by now it shows again.
    if (attributes.map_state != IsUnmapped) return false;
    return !IsManaged(display, window);
  }
  return false;
}

}  // namespace zelvar::platform
