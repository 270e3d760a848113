/*
 * Sets a window's title and handles the window manager's close request, which arrives as a message
 * only after AcceptDeleteWindow.
 */
#include "platform/x11/x11_window_props.h"

#include <X11/Xatom.h>

namespace zelvar::platform {

void SetWindowTitle(Display* display, Window window, const std::string& title) {
  XStoreName(display, window, title.c_str());
  // XStoreName sets the older WM_NAME without marking it as UTF-8; this property carries the
  // encoding.
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
}

void AcceptDeleteWindow(Display* display, Window window) {
  Atom protocol = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &protocol, 1);
}

bool IsDeleteWindowRequest(Display* display, const XEvent& event) {
  // Format 32 is checked first because data.l is meaningful only then.
  return event.type == ClientMessage && event.xclient.format == 32 &&
         event.xclient.message_type == XInternAtom(display, "WM_PROTOCOLS", False) &&
         static_cast<Atom>(event.xclient.data.l[0]) ==
             XInternAtom(display, "WM_DELETE_WINDOW", False);
}

}  // namespace zelvar::platform
