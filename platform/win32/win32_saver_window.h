#pragma once
// The saver's window: a black WS_POPUP above all others covering the screen,
// whose messages become the form's events.

#include <windows.h>

#include <string>

#include "platform/window.h"

namespace zelvar::platform {

class Win32Platform;

class Win32SaverWindow final : public SaverWindow {
 public:
  // Creates and shows the window and starts its timer. The form's Activate
  // has run by the time this returns.
  Win32SaverWindow(Win32Platform& platform, FormEvents& events, const std::string& caption,
                   int timer_interval_ms);
  ~Win32SaverWindow() override;
  Win32SaverWindow(const Win32SaverWindow&) = delete;
  Win32SaverWindow& operator=(const Win32SaverWindow&) = delete;

  void SetTimerEnabled(bool enabled) override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // True when the message was handled here.
  bool Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void ActivateOnce();

  Win32Platform& platform_;
  FormEvents& events_;
  UINT timer_interval_ms_;
  HWND window_ = nullptr;
  bool activated_ = false;
  bool left_pressed_ = false;  // a left press here that no release has followed yet
};

}  // namespace zelvar::platform
