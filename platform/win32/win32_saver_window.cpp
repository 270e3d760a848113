#include "platform/win32/win32_saver_window.h"

#include <windowsx.h>

#include <stdexcept>

#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_window_class.h"

namespace zelvar::platform {
namespace {

constexpr const char* kClassName = "ZelvarSaverWindow";
constexpr UINT_PTR kTimerId = 1;

}  // namespace

Win32SaverWindow::Win32SaverWindow(Win32Platform& platform, FormEvents& events,
                                   const std::string& caption, int timer_interval_ms)
    : platform_(platform),
      events_(events),
      timer_interval_ms_(static_cast<UINT>(timer_interval_ms)) {
  // CS_DBLCLKS: a second press in quick succession arrives as a double click,
  // which counts as a press all the same. CS_OWNDC: the window keeps one DC
  // of its own for its whole life, which the screen DC draws through.
  RegisterWindowClass(kClassName, &Procedure, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)),
                      ::LoadCursorA(nullptr, IDC_ARROW), CS_DBLCLKS | CS_OWNDC);
  // The virtual screen: every monitor, from the top-left corner of the
  // rectangle around them all, so that client coordinates run from 0 across
  // the whole desktop.
  window_ = ::CreateWindowExA(
      WS_EX_TOPMOST, kClassName, caption.c_str(), WS_POPUP, ::GetSystemMetrics(SM_XVIRTUALSCREEN),
      ::GetSystemMetrics(SM_YVIRTUALSCREEN), ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
      ::GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr, nullptr, ::GetModuleHandleA(nullptr), this);
  if (window_ == nullptr) throw std::runtime_error("Error creating window");
  platform_.AttachSaverWindow(window_);
  ::ShowWindow(window_, SW_SHOW);
  ::SetForegroundWindow(window_);
  ::UpdateWindow(window_);
  // Showing a window activates it, and WM_ACTIVATE has been sent by now. Where
  // the system kept the activation from it (another program holding the
  // foreground), the form still needs its scene before the loop runs.
  if (!activated_) GuardedCall(platform_, [this] { ActivateOnce(); });
  SetTimerEnabled(true);
}

Win32SaverWindow::~Win32SaverWindow() {
  // Destruction sends messages of its own; none of them may reach the form.
  DetachWindowObject(window_);
  ::KillTimer(window_, kTimerId);
  platform_.DetachSaverWindow();
  ::DestroyWindow(window_);
}

void Win32SaverWindow::SetTimerEnabled(bool enabled) {
  // SetTimer on a running timer's id restarts its period.
  if (enabled) {
    ::SetTimer(window_, kTimerId, timer_interval_ms_, nullptr);
  } else {
    ::KillTimer(window_, kTimerId);
  }
}

void Win32SaverWindow::ActivateOnce() {
  if (activated_) return;
  activated_ = true;
  events_.Activate();
}

LRESULT CALLBACK Win32SaverWindow::Procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  auto* self = WindowObject<Win32SaverWindow>(window, message, lparam);
  if (self != nullptr && message != WM_NCCREATE) {
    bool handled = false;
    GuardedCall(self->platform_, [&] { handled = self->Handle(message, wparam, lparam); });
    if (handled) return 0;
  }
  return ::DefWindowProcA(window, message, wparam, lparam);
}

bool Win32SaverWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  const int x = GET_X_LPARAM(lparam);
  const int y = GET_Y_LPARAM(lparam);
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) ActivateOnce();
      return false;
    case WM_ACTIVATEAPP:
      // Another program took the foreground: the keyboard now goes to it, so
      // no key could end the saver any more. It ends as a key would end it.
      if (wparam != FALSE) {
        foreground_ = true;
      } else if (foreground_) {
        events_.CloseRequest();
      }
      return false;
    case WM_SYSCOMMAND:
      // The system asking to start the screen saver must not start another
      // one over this. Everything else, the monitor's power among it, goes
      // on to the default handling.
      return (wparam & 0xFFF0) == SC_SCREENSAVE;
    case WM_TIMER:
      if (wparam != kTimerId) return false;
      events_.Timer();
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      last_key_ = wparam;
      return false;
    case WM_CHAR:
      // The Tab key moves the focus between controls instead of typing a
      // character; Ctrl+I gives the same character and is a letter key.
      if (wparam == '\t' && last_key_ == VK_TAB) return true;
      events_.KeyPress(static_cast<char>(static_cast<unsigned char>(wparam & 0xFF)));
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      left_pressed_ = true;
      events_.MouseDown(MouseButton::Left, x, y);
      return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      events_.MouseDown(MouseButton::Right, x, y);
      return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      events_.MouseDown(MouseButton::Middle, x, y);
      return true;
    case WM_LBUTTONUP:
      if (!left_pressed_) return true;
      left_pressed_ = false;
      events_.Click();
      return true;
    case WM_MOUSEMOVE:
      events_.MouseMove(x, y);
      return true;
    case WM_CLOSE:
      // The form decides; the window itself stays until it is destroyed.
      events_.CloseRequest();
      return true;
    default:
      return false;
  }
}

}  // namespace zelvar::platform
