#pragma once
// Properties every top-level window of the program sets for window managers
// and other clients: its title and the close request it accepts.

#include <X11/Xlib.h>

#include <string>

namespace zelvar::platform {

// WM_NAME and _NET_WM_NAME (UTF-8).
void SetWindowTitle(Display* display, Window window, const std::string& title);

// Lists WM_DELETE_WINDOW in WM_PROTOCOLS, so that the window manager (or any
// client) asks the window to close instead of killing the connection.
void AcceptDeleteWindow(Display* display, Window window);

// Whether `event` is a WM_DELETE_WINDOW request.
bool IsDeleteWindowRequest(Display* display, const XEvent& event);

}  // namespace zelvar::platform
