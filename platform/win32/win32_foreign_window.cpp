/*
 * Draws a picture into a window known only by its handle number and reports that window's state
 * and size. StretchDraw prepares the device context and the picture's bitmap on first use and
 * keeps both, so later calls only stretch. WaitForChange serves the calling thread's messages
 * while it waits.
 */
#include "platform/win32/win32_foreign_window.h"

namespace zelvar::platform {
namespace {

RECT WindowRect(HWND window) {
  // Zeroed so that Width and Height give 0 when the window is gone and the call fails.
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

}  // namespace

// The handle is sign-extended to pointer size: in a 64-bit program 0x80000001 becomes
// 0xFFFFFFFF80000001.
Win32ForeignWindow::Win32ForeignWindow(std::uint32_t handle)
    : window_(reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(handle)))) {}

Win32ForeignWindow::~Win32ForeignWindow() {
  if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
}

bool Win32ForeignWindow::IsVisible() {
  return ::IsWindowVisible(window_) != FALSE;
}

bool Win32ForeignWindow::Exists() {
  return ::IsWindow(window_) != FALSE;
}

int Win32ForeignWindow::Width() {
  const RECT rect = WindowRect(window_);
  return rect.right - rect.left;
}

int Win32ForeignWindow::Height() {
  const RECT rect = WindowRect(window_);
  return rect.bottom - rect.top;
}

void Win32ForeignWindow::StretchDraw(const Image& picture, int width, int height) {
  if (dc_ == nullptr) {
    dc_ = ::GetDC(window_);
    const int depth = ::GetDeviceCaps(dc_, BITSPIXEL) * ::GetDeviceCaps(dc_, PLANES);
    if (depth <= 8) {
      ::SetStretchBltMode(dc_, HALFTONE);
      ::SetBrushOrgEx(dc_, 0, 0, nullptr);  // HALFTONE needs the brush origin reset
    } else {
      ::SetStretchBltMode(dc_, COLORONCOLOR);
    }
  }
  // The bitmap is filled once, so later calls must pass the same picture.
  if (!picture_) {
    picture_ = std::make_unique<DibSection>(picture.width, picture.height);
    picture_->Fill(picture);
  }
  ::StretchBlt(dc_, 0, 0, width, height, picture_->dc(), 0, 0, picture.width, picture.height,
               SRCCOPY);
}

// Returns at the timeout or after serving the messages that woke it, whichever comes first.
// Negative timeouts become 0, since -1 as a DWORD would mean INFINITE.
void Win32ForeignWindow::WaitForChange(int timeout_ms) {
  ::MsgWaitForMultipleObjects(0, nullptr, FALSE,
                              static_cast<DWORD>(timeout_ms > 0 ? timeout_ms : 0), QS_ALLINPUT);
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Leave the request for the loop that owns it.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

}  // namespace zelvar::platform
