/*
 * Creates a hidden popup window, shows it now or later, and pumps messages until it is gone.
 * Timers and clicks both end in DestroyWindow, whose WM_DESTROY posts the quit message that stops
 * RunMessageLoop. The timers fire only while that loop runs, on the thread that created the
 * window.
 */
#include "tests/wine/popup_window.h"

namespace zelvar::winetest {
namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kGiveUpTimer = 2;
constexpr UINT kGiveUpMs = 60000;

LRESULT CALLBACK PopupProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      // A window timer repeats until killed, so the show timer is stopped at its first tick; the
      // other timer is the give-up one.
      if (wparam == kShowTimer) {
        ::KillTimer(window, kShowTimer);
        ::ShowWindow(window, SW_SHOWNOACTIVATE);
      } else {
        ::DestroyWindow(window);
      }
      return 0;
    case WM_LBUTTONDOWN:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(window, message, wparam, lparam);
  }
}

}  // namespace

HWND CreatePopupWindow(const char* class_name, const char* title, HBRUSH background, int left,
                       int top, int width, int height) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = &PopupProcedure;
  window_class.hInstance = ::GetModuleHandleA(nullptr);
  window_class.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = background;
  window_class.lpszClassName = class_name;
  ::RegisterClassA(&window_class);
  HWND window = ::CreateWindowExA(WS_EX_TOPMOST, class_name, title, WS_POPUP, left, top, width,
                                  height, nullptr, nullptr, window_class.hInstance, nullptr);
  if (window != nullptr) ::SetTimer(window, kGiveUpTimer, kGiveUpMs, nullptr);
  return window;
}

void ShowPopupWindow(HWND window, UINT delay_ms) {
  if (delay_ms > 0) {
    ::SetTimer(window, kShowTimer, delay_ms, nullptr);
  } else {
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
  }
}

void RunMessageLoop() {
  MSG message;
  // GetMessage gives 0 for the quit message and -1 for an error; both end the loop.
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

}  // namespace zelvar::winetest
