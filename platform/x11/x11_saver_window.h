#pragma once
// The saver's window on X11. Its own: override-redirect, black, over the
// whole X screen and above every other window, holding the keyboard and the
// pointer while it lives; its monitors are the screen's. A host's (a window
// that xscreensaver, xsecurelock or MATE's screensaver name in
// XSCREENSAVER_WINDOW, or the root window): drawn in only, in the window's
// own visual, depth and colour map. The host owns input, the pointer and the
// screen, so this client only selects structure events on it (allowed to any
// client beside the owner's own selection), to hear of a new size and of the
// window's end. A host's window is one monitor; the root is the screen's.
//
// Either way the window turns X events into the form's events, keeps the
// form's timer, which X11Platform's loop fires, and follows the monitors:
// a RandR change of the screen (a monitor added, removed or resized), a new
// Xft.dpi in the resource database, or a host's window resized clears the
// window to black and tells the form.

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/linux_loop.h"
#include "platform/monitor_follower.h"
#include "platform/window.h"
#include "platform/x11/x11_graphics.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_platform.h"
#include "platform/x11/x11_saver_hold.h"

namespace zelvar::platform {

class X11SaverWindow final : public SaverWindow, public X11WindowHandler, public FormLoopSaver {
 public:
  // Without `host`: creates, maps and raises the saver's own window and takes
  // both grabs. With `host`: clears the host's window to black; throws
  // HostWindowError when the id names no window (0 included) or an
  // input-only one. The timer runs from here. Throws std::runtime_error
  // without a server.
  X11SaverWindow(X11Platform& platform, FormEvents& events, const std::string& caption,
                 int timer_interval_ms, const std::optional<HostWindow>& host);
  ~X11SaverWindow() override;
  X11SaverWindow(const X11SaverWindow&) = delete;
  X11SaverWindow& operator=(const X11SaverWindow&) = delete;

  // --- SaverWindow ---
  void SetTimerEnabled(bool enabled) override { SetTimer(enabled); }
  std::vector<Monitor> Monitors() override { return monitors_.monitors(); }
  DeviceContext* Surface() override { return surface_.get(); }
  bool Hosted() const override { return hosted_; }
  bool FollowsSessionLock() const override { return !hosted_; }

  // --- X11WindowHandler: the window's and the root's events ---
  void HandleEvent(const XEvent& event) override;

  // Lets go of the keyboard and the pointer (for a box that must be usable
  // meanwhile) and takes them again (what it cannot take at once, it takes
  // at a later tick). Nothing in a host's window.
  void ReleaseGrabs();
  void TakeGrabs();

 protected:
  void PointerHiddenChanged(bool hidden) override;
  // Takes what grabs it could not take before.
  void BeforeTick() override;

 private:
  void CreateOwnWindow(const std::string& caption);
  void OpenHostWindow(const HostWindow& host);
  // The monitors the window covers now, from the server.
  std::vector<Monitor> ReadMonitors();
  // Reads the monitors again; the window takes the screen's new size (its
  // own), and the monitors are followed (MonitorFollower).
  void FollowMonitors(bool resized);
  void HandleInput(const XEvent& event);
  Display* display() const;
  ::Cursor GrabCursor() const { return pointer_hidden() ? blank_cursor_ : None; }

  X11Platform& platform_;
  FormEvents& events_;
  const bool hosted_;
  Window window_ = None;
  Window root_ = None;
  long root_mask_before_ = NoEventMask;  // this client's selection on the root before ours
  bool host_is_root_ = false;
  bool gone_ = false;  // the host's window was destroyed
  ::Cursor blank_cursor_ = None;
  std::optional<X11SaverHold> hold_;  // the saver's own window only
  X11MonitorSource monitor_source_;
  int width_ = 0;
  int height_ = 0;
  MonitorFollower monitors_{events_};
  std::unique_ptr<X11DrawableDC> surface_;
};

}  // namespace zelvar::platform
