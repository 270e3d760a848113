#pragma once
// The saver drawing in a window that a screen-saver host owns (xscreensaver,
// xsecurelock, MATE's screensaver name it in XSCREENSAVER_WINDOW), or in the
// root window. The host owns input, the pointer and the screen: this client
// only selects structure events on the window (allowed to any client beside
// the owner's own selection), to hear of a new size and of the window's end,
// and draws with copies clipped to the window, in the window's own visual,
// depth and colour map.

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/window.h"
#include "platform/x11/x11_graphics.h"
#include "platform/x11/x11_loop_saver.h"
#include "platform/x11/x11_platform.h"
#include "platform/x11/x11_tick_log.h"

namespace zelvar::platform {

class X11HostedWindow final : public SaverWindow, public X11WindowHandler, public X11LoopSaver {
 public:
  // Clears the window to black; the timer runs from here. Throws
  // HostWindowError when the id names no window (0 included) or an
  // input-only one.
  X11HostedWindow(X11Platform& platform, FormEvents& events, const HostWindow& host,
                  int timer_interval_ms);
  ~X11HostedWindow() override;
  X11HostedWindow(const X11HostedWindow&) = delete;
  X11HostedWindow& operator=(const X11HostedWindow&) = delete;

  // --- HostedSaverWindow ---
  void SetTimerEnabled(bool enabled) override;
  DeviceContext* Surface() override { return surface_.get(); }
  std::vector<Monitor> Monitors() override { return {Monitor{0, 0, width_, height_, 1}}; }
  bool Hosted() const override { return true; }
  int Width() { return width_; }
  int Height() { return height_; }

  // --- X11WindowHandler: the window's new size, or its end ---
  void HandleEvent(const XEvent& event) override;

  // --- X11LoopSaver ---
  bool TakeActivation() override;
  void Activate() override { events_.Activate(); }
  std::optional<Clock::time_point> deadline() const override { return deadline_; }
  void FireTimer() override;
  void CloseRequest() override { events_.CloseRequest(); }

 private:
  Display* display() const;

  X11Platform& platform_;
  FormEvents& events_;
  Clock::duration interval_;
  std::optional<Clock::time_point> deadline_;
  Window window_ = None;
  bool root_ = false;
  bool gone_ = false;
  int width_ = 0;
  int height_ = 0;
  bool activation_pending_ = true;
  std::unique_ptr<X11DrawableDC> surface_;
  X11TickLog tick_log_;
};

}  // namespace zelvar::platform
