#include "platform/win32/win32_saver_window.h"

#include <windowsx.h>

#include <stdexcept>
#include <utility>

#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_window_class.h"

namespace zelvar::platform {
namespace {

constexpr const char* kClassName = "ZelvarSaverWindow";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kActivateMessage = WM_APP + 1;

}  // namespace

Win32SaverWindow::Win32SaverWindow(Win32Platform& platform, FormEvents& events,
                                   const std::string& caption, int timer_interval_ms)
    : platform_(platform),
      events_(events),
      timer_interval_ms_(static_cast<UINT>(timer_interval_ms)),
      layout_(CurrentDesktopLayout()) {
  // CS_DBLCLKS: a second press in quick succession arrives as a double click,
  // which counts as a press all the same. CS_OWNDC: the window keeps one DC
  // of its own for its whole life, which its surface draws through.
  RegisterWindowClass(kClassName, &Procedure, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)),
                      ::LoadCursorA(nullptr, IDC_ARROW), CS_DBLCLKS | CS_OWNDC);
  // The virtual screen: every monitor, from the top-left corner of the
  // rectangle around them all, so that client coordinates run from 0 across
  // the whole desktop.
  window_ = ::CreateWindowExA(WS_EX_TOPMOST, kClassName, caption.c_str(), WS_POPUP, layout_.left,
                              layout_.top, layout_.width, layout_.height, nullptr, nullptr,
                              ::GetModuleHandleA(nullptr), this);
  if (window_ == nullptr) throw std::runtime_error("Error creating window");
  surface_.set_hdc(::GetDC(window_));
  monitors_.Start(MonitorsOfWindow());
  platform_.SetErrorBoxOwner(window_);
  ::ShowWindow(window_, SW_SHOW);
  ::SetForegroundWindow(window_);
  ::UpdateWindow(window_);
  // The form hears Activate from the loop, once it holds this window: a
  // posted message comes before any input and any tick, and whether or not
  // the system let the window take the activation (another program may hold
  // the foreground), the form needs its scenes.
  ::PostMessageA(window_, kActivateMessage, 0, 0);
  SetTimerEnabled(true);
}

Win32SaverWindow::~Win32SaverWindow() {
  // Destruction sends messages of its own; none of them may reach the form.
  DetachWindowObject(window_);
  ::KillTimer(window_, kTimerId);
  platform_.SetErrorBoxOwner(nullptr);
  ::ReleaseDC(window_, surface_.hdc());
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

std::vector<Monitor> Win32SaverWindow::MonitorsOfWindow() const {
  POINT origin{0, 0};
  ::ClientToScreen(window_, &origin);
  RECT client{};
  ::GetClientRect(window_, &client);
  std::vector<Monitor> monitors = MonitorsInWindow(layout_, origin, client.right, client.bottom);
  // A window kept off every monitor still draws somewhere: across itself.
  if (monitors.empty()) {
    monitors.push_back(
        Monitor{{0, 0, client.right, client.bottom}, layout_.monitors.front().scale});
  }
  return monitors;
}

int Win32SaverWindow::ShowCursor(bool show) {
  return ::ShowCursor(show ? TRUE : FALSE);
}

void Win32SaverWindow::FollowDisplayChange() {
  DesktopLayout now = CurrentDesktopLayout();
  if (now == layout_) return;
  const POINT placed_at{layout_.left, layout_.top};
  // Recorded first: moving the window may bring a WM_DPICHANGED of its own,
  // which then finds nothing new.
  layout_ = std::move(now);
  moved_by_.x += layout_.left - placed_at.x;
  moved_by_.y += layout_.top - placed_at.y;
  ::SetWindowPos(window_, HWND_TOPMOST, layout_.left, layout_.top, layout_.width, layout_.height,
                 SWP_NOACTIVATE);
  // Moved or not, the window now lies over another desktop: what the scenes
  // drew is wiped with the change.
  monitors_.Follow(MonitorsOfWindow(), true, activated_, [this] {
    RECT client{};
    ::GetClientRect(window_, &client);
    ::FillRect(surface_.hdc(), &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  });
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
  // The pointer's place as the form has known it from the start (see
  // moved_by_).
  const int x = GET_X_LPARAM(lparam) + moved_by_.x;
  const int y = GET_Y_LPARAM(lparam) + moved_by_.y;
  switch (message) {
    case kActivateMessage:
      ActivateOnce();
      return true;
    case WM_ACTIVATEAPP:
      // Another program taking the foreground takes the keyboard with it.
      if (wparam != FALSE) {
        events_.FocusGained();
      } else {
        events_.FocusLost();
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
      // The Tab key is told by its virtual key: Ctrl+I types the same
      // character and is a letter key.
      events_.Key(
          KeyStroke{.character = static_cast<char>(static_cast<unsigned char>(wparam & 0xFF)),
                    .tab = wparam == '\t' && last_key_ == VK_TAB});
      return true;
    case WM_SYSCHAR:
      // Alt with a key: the system's keyboard handling (the window menu's
      // keys) goes on as usual.
      events_.Key(KeyStroke{
          .character = static_cast<char>(static_cast<unsigned char>(wparam & 0xFF)), .alt = true});
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      events_.ButtonDown(MouseButton::Left, x, y);
      return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      events_.ButtonDown(MouseButton::Right, x, y);
      return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      events_.ButtonDown(MouseButton::Middle, x, y);
      return true;
    case WM_LBUTTONUP:
      // Without a capture, a release is only reported over the window.
      events_.ButtonUp(MouseButton::Left, true);
      return true;
    case WM_MOUSEMOVE:
      events_.PointerMoved(x, y);
      return true;
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
      // A monitor added or removed, a resolution or a scale changed. The
      // window's own place comes from the virtual screen, not from the
      // rectangle WM_DPICHANGED suggests.
      FollowDisplayChange();
      return true;
    case WM_SETTINGCHANGE:
      // Sent, among much else, when a monitor's scale is changed while the
      // window's own monitor keeps its DPI.
      FollowDisplayChange();
      return false;
    case WM_CLOSE:
      // The form decides; the window itself stays until it is destroyed.
      events_.CloseRequest();
      return true;
    default:
      return false;
  }
}

}  // namespace zelvar::platform
