#pragma once
// The saver's window: a black WS_POPUP above all others covering every
// monitor, whose messages become the form's events.

#include <windows.h>

#include <string>

#include "platform/window.h"

namespace zelvar::platform {

class Win32Platform;

class Win32SaverWindow final : public SaverWindow {
 public:
  // Creates and shows the window; the form's Activate has run by the time
  // this returns. The timer starts last, so that no tick reaches a form that
  // does not hold its window yet (an error box raised by Activate runs a
  // message loop of its own).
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
  bool foreground_ = false;    // the program has been the foreground application
  bool left_pressed_ = false;  // a left press here that no release has followed yet
  WPARAM last_key_ = 0;        // the virtual key of the last key pressed
};

}  // namespace zelvar::platform
