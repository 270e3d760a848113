#pragma once
// The saver's window on X11: override-redirect, black, over the whole X
// screen and above every other window, holding the keyboard and the pointer
// while it lives. Turns X events into the form's events and keeps the form's
// timer, which X11Platform's loop fires.

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"
#include "platform/x11/x11_loop_saver.h"
#include "platform/x11/x11_platform.h"
#include "platform/x11/x11_saver_hold.h"
#include "platform/x11/x11_tick_log.h"

namespace zelvar::platform {

class X11SaverWindow final : public SaverWindow, public X11WindowHandler, public X11LoopSaver {
 public:
  // Creates, maps and raises the window and takes both grabs; the timer runs
  // from here. Throws std::runtime_error without a server.
  X11SaverWindow(X11Platform& platform, FormEvents& events, const std::string& caption,
                 int timer_interval_ms, bool cursor_hidden);
  ~X11SaverWindow() override;
  X11SaverWindow(const X11SaverWindow&) = delete;
  X11SaverWindow& operator=(const X11SaverWindow&) = delete;

  void SetTimerEnabled(bool enabled) override;
  std::vector<Monitor> Monitors() override { return {Monitor{0, 0, width_, height_, 1}}; }
  DeviceContext* Surface() override { return platform_.GetScreenDC(); }
  void HandleEvent(const XEvent& event) override;

  Window window() const { return window_; }
  void Activate() override { events_.Activate(); }
  // True the first time only: the loop activates the form before anything else.
  bool TakeActivation() override;
  std::optional<Clock::time_point> deadline() const override { return deadline_; }
  void FireTimer() override;
  void CloseRequest() override { events_.CloseRequest(); }
  void SetCursorHidden(bool hidden);
  // Lets go of the keyboard and the pointer (for a box that must be usable
  // meanwhile) and takes them again (what it cannot take at once, it takes
  // at a later tick).
  void ReleaseGrabs();
  void TakeGrabs();

 protected:
  void PointerHiddenChanged(bool hidden) override { SetCursorHidden(hidden); }

 private:
  Display* display() const;
  ::Cursor GrabCursor() const { return cursor_hidden_ ? blank_cursor_ : None; }

  X11Platform& platform_;
  FormEvents& events_;
  Clock::duration interval_;
  std::optional<Clock::time_point> deadline_;
  Window window_ = None;
  ::Cursor blank_cursor_ = None;
  bool cursor_hidden_;
  std::optional<X11SaverHold> hold_;
  bool activation_pending_ = true;
  bool left_pressed_ = false;  // a left press over the window awaits its release
  int width_;
  int height_;
  X11TickLog tick_log_;
};

}  // namespace zelvar::platform
