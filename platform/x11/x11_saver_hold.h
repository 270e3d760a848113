#pragma once
// Keeps the saver's window in charge while the rain covers the screen, however
// other clients behave: it holds the keyboard and the pointer, and it stays
// above every other window.
//
// A grab another client holds (an open menu) cannot be taken; it is tried
// again on every tick until it is held, and meanwhile the window holds the
// input focus, so that keys reach the saver once that client lets go, never a
// program hidden under the rain. A window mapped, raised or circulated above
// the saver's is answered by raising the saver's again at the next tick: at
// most once a tick, so that two clients that both want to be on top cannot
// keep each other and the server busy.

#include <X11/Xlib.h>

namespace zelvar::platform {

class X11SaverHold {
 public:
  // `window` must be viewable for the grabs to succeed; `pointer_events` are
  // the pointer events the window wants while it holds the pointer.
  X11SaverHold(Display* display, Window window, unsigned int pointer_events);
  // Stops watching the root window's children; lets go of what it holds.
  ~X11SaverHold();
  X11SaverHold(const X11SaverHold&) = delete;
  X11SaverHold& operator=(const X11SaverHold&) = delete;

  // One try at each grab not held; `cursor` is shown while the pointer is held.
  void TakeGrabs(::Cursor cursor);
  void ReleaseGrabs();
  bool pointer_grabbed() const { return pointer_grabbed_; }

  // Once a tick: grabs not held are tried again (the window takes the focus
  // while the keyboard is not held), and the window is raised if another one
  // may have come above it.
  void Tick(::Cursor cursor);

  // The root window, whose events the caller passes to HandleRootEvent.
  Window root() const { return root_; }
  void HandleRootEvent(const XEvent& event);
  // The saver window's VisibilityNotify.
  void HandleVisibility(const XVisibilityEvent& event);

 private:
  Display* display_;
  Window window_;
  Window root_;
  unsigned int pointer_events_;
  long root_mask_before_;  // this client's selection on the root before ours
  bool keyboard_grabbed_ = false;
  bool pointer_grabbed_ = false;
  bool raise_pending_ = false;
};

}  // namespace zelvar::platform
