#pragma once
// The saver's window: a black WS_POPUP above all others covering the
// virtual screen (every monitor), whose messages become the form's events
// and which draws through a DC of its own.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/monitor_follower.h"
#include "platform/win32/win32_graphics.h"
#include "platform/win32/win32_monitors.h"
#include "platform/window.h"

namespace zelvar::platform {

class Win32Platform;

class Win32SaverWindow final : public SaverWindow {
 public:
  // Creates and shows the window and starts its timer. The form's Activate
  // comes from the message loop, before any tick or input, once the form
  // holds this window (it draws through it from Activate on).
  Win32SaverWindow(Win32Platform& platform, FormEvents& events, const std::string& caption,
                   int timer_interval_ms);
  ~Win32SaverWindow() override;
  Win32SaverWindow(const Win32SaverWindow&) = delete;
  Win32SaverWindow& operator=(const Win32SaverWindow&) = delete;

  void SetTimerEnabled(bool enabled) override;
  std::vector<Monitor> Monitors() override { return monitors_.monitors(); }
  DeviceContext* Surface() override { return &surface_; }
  // The system's own display count, which the error boxes' pointer also
  // goes by.
  int ShowCursor(bool show) override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // True when the message was handled here.
  bool Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void ActivateOnce();
  // The monitors in the window's client coordinates, as it lies now.
  std::vector<Monitor> MonitorsOfWindow() const;
  // After a change of the display settings: when the desktop's layout is not
  // what the window was placed over, it is moved over the new virtual
  // screen and the monitors are followed (MonitorFollower).
  void FollowDisplayChange();

  Win32Platform& platform_;
  FormEvents& events_;
  UINT timer_interval_ms_;
  HWND window_ = nullptr;
  Win32DC surface_{nullptr};  // over the window's own DC (CS_OWNDC)
  DesktopLayout layout_;      // what the window was last placed over
  MonitorFollower monitors_{events_};
  // How far the window's top-left corner has moved since it was created.
  // Pointer positions go to the form from where the corner was then, so
  // that a pointer left alone while a monitor appears on the left keeps
  // its place for the pointer rule instead of seeming to jump.
  POINT moved_by_{0, 0};
  bool activated_ = false;
  WPARAM last_key_ = 0;  // the virtual key of the last key pressed
};

}  // namespace zelvar::platform
