/*
 * Keeps one window on top and in possession of the input through two grabs and a flag. Events from
 * the root and from the window only set the flag; Tick later acts on it with a single raise, and
 * retries whichever grab is missing. Selecting events on the root is what makes the server report
 * its other children, so the caller must pass those events on.
 */
#include "platform/x11/x11_saver_hold.h"

namespace zelvar::platform {
namespace {

// The window's own root, which need not be the default screen's; that one serves only when the
// query fails.
Window RootOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return DefaultRootWindow(display);
  return attributes.root;
}

}  // namespace

X11SaverHold::X11SaverHold(Display* display, Window window, unsigned int pointer_events)
    : display_(display),
      window_(window),
      root_(RootOf(display, window)),
      pointer_events_(pointer_events) {
  XWindowAttributes root_attributes{};
  // XSelectInput replaces this client's whole mask on a window, so the earlier mask is kept to be
  // merged now and restored in the destructor.
  root_mask_before_ = XGetWindowAttributes(display_, root_, &root_attributes) != 0
                          ? root_attributes.your_event_mask
                          : NoEventMask;
  // Any client may watch the root's children come and go (only the
  // redirection of them is a window manager's alone).
  XSelectInput(display_, root_, root_mask_before_ | SubstructureNotifyMask);
}

X11SaverHold::~X11SaverHold() {
  ReleaseGrabs();
  XSelectInput(display_, root_, root_mask_before_);
}

void X11SaverHold::TakeGrabs(::Cursor cursor) {
  if (!keyboard_grabbed_) {
    keyboard_grabbed_ = XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync,
                                      CurrentTime) == GrabSuccess;
  }
  if (!pointer_grabbed_) {
    pointer_grabbed_ = XGrabPointer(display_, window_, False, pointer_events_, GrabModeAsync,
                                    GrabModeAsync, None, cursor, CurrentTime) == GrabSuccess;
  }
}

void X11SaverHold::ReleaseGrabs() {
  if (keyboard_grabbed_) XUngrabKeyboard(display_, CurrentTime);
  if (pointer_grabbed_) XUngrabPointer(display_, CurrentTime);
  // With both flags false, the next Tick tries the grabs again.
  keyboard_grabbed_ = pointer_grabbed_ = false;
  XFlush(display_);
}

void X11SaverHold::Tick(::Cursor cursor) {
  if (!keyboard_grabbed_ || !pointer_grabbed_) TakeGrabs(cursor);
  // Whatever reaches the keyboard before the grab does goes to the focus.
  if (!keyboard_grabbed_) XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  if (raise_pending_) {
    // The raise reports a ConfigureNotify for window_ itself, which HandleRootEvent ignores, so it
    // does not set the flag again.
    raise_pending_ = false;
    XRaiseWindow(display_, window_);
  }
}

void X11SaverHold::HandleRootEvent(const XEvent& event) {
  switch (event.type) {
    case MapNotify:
      raise_pending_ = raise_pending_ || event.xmap.window != window_;
      break;
    case ConfigureNotify:
      // Restacking and moves alike; one more raise than needed costs nothing.
      raise_pending_ = raise_pending_ || event.xconfigure.window != window_;
      break;
    case CirculateNotify:
      // Another window sent to the bottom, or this one to the top, covers nothing and needs no
      // raise.
      raise_pending_ =
          raise_pending_ ||
          (event.xcirculate.window != window_ && event.xcirculate.place == PlaceOnTop) ||
          (event.xcirculate.window == window_ && event.xcirculate.place == PlaceOnBottom);
      break;
    default:
      break;
  }
}

void X11SaverHold::HandleVisibility(const XVisibilityEvent& event) {
  if (event.state != VisibilityUnobscured) raise_pending_ = true;
}

}  // namespace zelvar::platform
