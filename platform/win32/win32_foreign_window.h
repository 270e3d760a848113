#pragma once
// The screen-saver host's preview window: another program's window, tested
// and painted from outside through its handle.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/foreign_window.h"
#include "platform/win32/win32_graphics.h"

namespace zelvar::platform {

class Win32ForeignWindow final : public ForeignWindow {
 public:
  // `handle` is the 32-bit value from the command line; window handles keep
  // their meaning in 32 bits and widen by sign extension (LongToHandle).
  explicit Win32ForeignWindow(std::uint32_t handle);
  ~Win32ForeignWindow() override;
  Win32ForeignWindow(const Win32ForeignWindow&) = delete;
  Win32ForeignWindow& operator=(const Win32ForeignWindow&) = delete;

  bool IsVisible() override;
  bool Exists() override;
  int Width() override;
  int Height() override;
  // StretchBlt from a DIB section into the window's client DC, taken on the
  // first paint and kept: COLORONCOLOR (nearest pixel) above 8 bits per
  // pixel, HALFTONE at 8 or fewer.
  void StretchDraw(const Image& picture, int width, int height) override;
  // Sleeps in MsgWaitForMultipleObjects, then handles what this process's
  // queue holds. The host's window sends this process nothing, so in practice
  // this is a pause of timeout_ms.
  void WaitForChange(int timeout_ms) override;

 private:
  HWND window_;
  HDC dc_ = nullptr;
  std::unique_ptr<DibSection> picture_;
};

}  // namespace zelvar::platform
